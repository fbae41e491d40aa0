#include "platform/qt/PopUpButton.h"

#include <QPainter>
#include <QPolygonF>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace tovalin::qt {

namespace {

constexpr int kLeadingPadding = 10;
constexpr int kTitleToIndicator = 6;
constexpr int kIndicatorWidth = 8;
constexpr int kTrailingPadding = 8;
constexpr int kVerticalPadding = 4;

} // namespace

PopUpButton::PopUpButton(QWidget* parent)
    : QPushButton(parent)
{
}

QSize PopUpButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Whole pixels up from the title's exact advance, which elision measures.
    const int title = static_cast<int>(std::ceil(metrics.horizontalAdvance(text())));
    const int width = kLeadingPadding + title + kTitleToIndicator + kIndicatorWidth + kTrailingPadding;
    // As tall as the style's button of this font.
    const int height = std::max(
        QPushButton::sizeHint().height(), static_cast<int>(std::ceil(metrics.height())) + 2 * kVerticalPadding);
    return {width, height};
}

QRect PopUpButton::titleRect() const
{
    const int right = width() - kTrailingPadding - kIndicatorWidth - kTitleToIndicator;
    return {kLeadingPadding, 0, std::max(0, right - kLeadingPadding), height()};
}

QRect PopUpButton::indicatorRect() const
{
    return {width() - kTrailingPadding - kIndicatorWidth, 0, kIndicatorWidth, height()};
}

void PopUpButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton bezel;
    initStyleOption(&bezel);
    // The style's own menu arrow and title would overlap; both are drawn here instead.
    bezel.features &= ~QStyleOptionButton::HasMenu;
    bezel.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, bezel);

    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(ink);
    const QRect title = titleRect();
    painter.drawText(
        title, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, title.width()));

    // Two small chevrons, one up and one down, about the middle.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF room = indicatorRect();
    const double middle = room.center().y();
    const double half = room.width() / 2 - 0.5;
    const double x = room.center().x();
    painter.drawPolyline(QPolygonF{{x - half, middle - 2}, {x, middle - 5.5}, {x + half, middle - 2}});
    painter.drawPolyline(QPolygonF{{x - half, middle + 2}, {x, middle + 5.5}, {x + half, middle + 2}});
}

} // namespace tovalin::qt
