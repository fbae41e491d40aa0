/*
 * Turns a text style into a Qt font and works out how much room a string takes in that font, on
 * unwrapped lines or wrapped to a maximum width.
 */
#include "platform/qt/QtTextMeasurer.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>

namespace tovalin::qt {

QFont QtTextMeasurer::font(const platform::TextStyle& style)
{
    QFont font = QGuiApplication::font();
    // Qt accepts only pixel sizes above zero, so 12.5 becomes 13 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.pointSize))));
    switch (style.weight) {
    case platform::FontWeight::regular:
        font.setWeight(QFont::Normal);
        break;
    case platform::FontWeight::medium:
        font.setWeight(QFont::Medium);
        break;
    case platform::FontWeight::semibold:
        font.setWeight(QFont::DemiBold);
        break;
    case platform::FontWeight::bold:
        font.setWeight(QFont::Bold);
        break;
    }
    return font;
}

platform::Size QtTextMeasurer::measure(
    std::string_view utf8, const platform::TextStyle& style, std::optional<double> maxWidth) const
{
    const QFontMetricsF metrics(font(style));
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Without a maximum the box is too wide to matter; a zero or negative maximum counts as 1.
    const double width = maxWidth ? std::max(1.0, *maxWidth) : 1e7;
    const int flags = maxWidth ? Qt::TextWordWrap : 0;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e7), flags, text);
    // Empty text is 0 wide but still one line high, and fractions round up.
    return platform::Size{
        std::ceil(text.isEmpty() ? 0.0 : bounds.width()), std::ceil(std::max(bounds.height(), metrics.height()))};
}

} // namespace tovalin::qt
