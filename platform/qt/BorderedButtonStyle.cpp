#include "platform/qt/BorderedButtonStyle.h"

#include <QApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

namespace tovalin::qt {

namespace {

/// The application's style, with push buttons asking for their titles' inset.
class BorderedProxyStyle final : public QProxyStyle {
public:
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& contents, const QWidget* widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_PushButton)
            size.setWidth(std::max(size.width(), contents.width() + 2 * borderedTitleInset));
        return size;
    }
};

QStyle& borderedStyle()
{
    // Made once and kept by the application, which outlives every button.
    static QStyle* style = [] {
        auto* made = new BorderedProxyStyle;
        made->setParent(qApp);
        return made;
    }();
    return *style;
}

} // namespace

void applyBorderedStyle(QPushButton& button)
{
    button.setStyle(&borderedStyle());
}

} // namespace tovalin::qt
