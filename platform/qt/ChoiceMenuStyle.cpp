#include "platform/qt/ChoiceMenuStyle.h"

#include "platform/qt/SymbolImages.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace tovalin::qt {

namespace {

constexpr int kMarkSize = 12;
constexpr int kMarkInset = 6;

class ChoiceMenuStyle final : public QProxyStyle {
public:
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->checkType == QStyleOptionMenuItem::NotCheckable) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The entry drawn as a plain one, in the same column as its neighbours; the mark added
        // in the room before its text when it is the chosen one.
        QStyleOptionMenuItem plain(*item);
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        plain.checked = false;
        QProxyStyle::drawControl(element, &plain, painter, widget);
        if (!item->checked)
            return;
        const bool highlighted = item->state & State_Selected && item->state & State_Enabled;
        const QColor ink = item->palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
        const QPixmap mark
            = SymbolImages::image("checkmark", kMarkSize, widget ? widget->devicePixelRatioF() : 1.0, ink);
        const QRect room(
            item->rect.left() + kMarkInset, item->rect.center().y() - kMarkSize / 2 + 1, kMarkSize, kMarkSize);
        if (!mark.isNull())
            painter->drawPixmap(room, mark);
        else {
            painter->save();
            painter->setPen(ink);
            painter->drawText(room, Qt::AlignCenter, QStringLiteral("✓"));
            painter->restore();
        }
    }
};

} // namespace

void markChoiceWithCheckMark(QMenu& menu)
{
    auto* style = new ChoiceMenuStyle;
    style->setParent(&menu);
    menu.setStyle(style);
}

} // namespace tovalin::qt
