#include "platform/qt/ChoiceMenuStyle.h"

#include "platform/qt/SymbolImages.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace tovalin::qt {

namespace {

constexpr int kMarkSize = 12;
constexpr int kMarkInset = 6;
constexpr int kShadow = 10;
/// The shadow falls a little below the panel, as from a light above.
constexpr int kShadowDrop = 3;
constexpr double kCornerRadius = 6;
constexpr int kVerticalMargin = 5;

class PlatformMenuStyle final : public QProxyStyle {
public:
    explicit PlatformMenuStyle(bool marksChoice)
        : m_marksChoice(marksChoice)
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The entries stand inside the panel; the frame's room holds the shadow.
        if (metric == PM_MenuPanelWidth)
            return kShadow;
        if (metric == PM_MenuVMargin)
            return kVerticalMargin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        if (element == PE_PanelMenu) {
            paintPanel(*painter, option->rect, option->palette);
            return;
        }
        if (element == PE_FrameMenu)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        // The panel already covers the room between the entries; the shadow stays translucent.
        if (element == CE_MenuEmptyArea)
            return;
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!m_marksChoice || element != CE_MenuItem || !item
            || item->checkType == QStyleOptionMenuItem::NotCheckable) {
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

    static void paintPanel(QPainter& painter, const QRect& whole, const QPalette& palette)
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF panel = QRectF(whole).adjusted(kShadow, kShadow, -kShadow, -kShadow);
        // Layers from the widest in: each adds a little dark, so the shadow fades outwards.
        for (int spread = kShadow; spread > 0; --spread) {
            const QRectF layer
                = panel.adjusted(-spread, -spread + kShadowDrop, spread, spread).intersected(QRectF(whole));
            painter.setBrush(QColor(0, 0, 0, 5));
            painter.drawRoundedRect(layer, kCornerRadius + spread, kCornerRadius + spread);
        }
        painter.setBrush(palette.color(QPalette::Window).lighter(104));
        painter.setPen(QPen(QColor(0, 0, 0, 46), 1));
        painter.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
        painter.restore();
    }

private:
    bool m_marksChoice;
};

void applyLook(QMenu& menu, bool marksChoice)
{
    // The corners and the shadow show what lies behind the menu.
    menu.setAttribute(Qt::WA_TranslucentBackground);
    auto* style = new PlatformMenuStyle(marksChoice);
    style->setParent(&menu);
    menu.setStyle(style);
}

} // namespace

void drawAsPlatformMenu(QMenu& menu)
{
    applyLook(menu, false);
}

void markChoiceWithCheckMark(QMenu& menu)
{
    applyLook(menu, true);
}

int shadowMargin(const QMenu& menu)
{
    return dynamic_cast<const PlatformMenuStyle*>(menu.style()) ? kShadow : 0;
}

} // namespace tovalin::qt
