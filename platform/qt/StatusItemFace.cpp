/*
 * Works out what a status bar button shows from its title, tint, image and image position. The
 * order matters: the title sets text and colour, a tint then replaces the colour, and the image
 * position may drop the text. The symbol is rendered after that, because its picture is made in
 * the final colour.
 */
#include "platform/qt/StatusItemFace.h"

#include "platform/qt/SymbolImages.h"
#include "platform/qt/SystemLooks.h"

#include <algorithm>
#include <cmath>

namespace tovalin::qt {

namespace {

const QColor kBarText(20, 20, 20);
/// A symbol configured at a font size stands a little taller than the font's capitals.
constexpr double kSymbolOverFontSize = 3;
constexpr double kDefaultSymbolPoints = 13;

QColor namedColor(const std::string& name)
{
    // A name the system looks do not know falls back to the bar's dark text colour.
    return SystemLooks::color(name).value_or(kBarText);
}

/// How wide a vertical line of `weight` stands at 13 px, in pixels.
double ruleWidthAt13(const std::string& weight)
{
    if (weight == "ultraLight" || weight == "thin" || weight == "light")
        return 1;
    if (weight == "semibold" || weight == "bold")
        return 2;
    if (weight == "heavy" || weight == "black")
        return 2.6;
    // Any other weight name, "regular" and "medium" among them, gets this width.
    return 1.5;
}

bool isVerticalLine(const QString& text)
{
    return text == QStringLiteral("\uFF5C") || text == QStringLiteral("|");
}

} // namespace

StatusItemFace statusItemFace(const platform::StatusBarButton& button, qreal devicePixelRatio)
{
    StatusItemFace face;
    face.color = kBarText;
    if (auto attributed = button.attributedTitle()) {
        face.text = QString::fromStdString(attributed->text);
        face.color = namedColor(attributed->colorName);
        face.pixels = std::max(1, static_cast<int>(std::lround(attributed->fontSize)));
        face.bold = attributed->fontWeight == "bold" || attributed->fontWeight == "heavy"
            || attributed->fontWeight == "black";
        // The width scales with the font size, is rounded to whole device pixels with a minimum of
        // one, then is turned back. At size 13, "regular" gives 2 at a ratio of 1, and 3 device
        // pixels, so 1.5, at a ratio of 2.
        if (isVerticalLine(face.text))
            face.ruleWidth
                = std::max(1.0,
                      std::round(ruleWidthAt13(attributed->fontWeight) * attributed->fontSize / 13 * devicePixelRatio))
                / devicePixelRatio;
    } else {
        face.text = QString::fromStdString(button.title());
    }
    if (auto tint = button.contentTintColor())
        face.color = namedColor(*tint);
    const auto image = button.image();
    // An image is shown even under noImage when there is no text, so the button does not end up
    // blank.
    const bool showsImage
        = image && (button.imagePosition() != platform::ImagePosition::noImage || face.text.isEmpty());
    // This applies without an image too, which leaves the face empty.
    if (button.imagePosition() == platform::ImagePosition::imageOnly)
        face.text.clear();
    if (!showsImage || image->symbolName.empty())
        return face;
    face.symbol = image->symbolName;
    // A size of 0 or less means the default, so such a symbol is rendered at 13 + 3 = 16.
    const double points = image->pointSize > 0 ? image->pointSize : kDefaultSymbolPoints;
    face.picture = SymbolImages::image(
        face.symbol, static_cast<int>(std::lround(points + kSymbolOverFontSize)), devicePixelRatio, face.color);
    if (face.picture.isNull()) {
        const QString glyph = SystemLooks::symbolGlyph(face.symbol);
        // The glyph goes before the title with a space between, or stands alone when there is no
        // text.
        face.text = face.text.isEmpty() ? glyph : glyph + QStringLiteral(" ") + face.text;
    }
    return face;
}

} // namespace tovalin::qt
