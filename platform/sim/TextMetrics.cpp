/*
 * Estimates widths from character counts and the scenario's options instead of a real font, so the
 * same input gives the same layout. Menu titles and status items both build on `textWidth`; a
 * status item then adds its image and padding.
 */
#include "platform/sim/TextMetrics.h"

#include "platform/sim/SimulatedStatusItem.h"

#include <cmath>

namespace tovalin::sim {

size_t characterCount(std::string_view utf8)
{
    size_t count = 0;
    for (unsigned char c : utf8) {
        // Continuation bytes have the form 10xxxxxx, so a two-byte "é" counts once.
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

double textWidth(std::string_view utf8, double fontSize, const ScenarioOptions& options)
{
    // The option is the width at 13 points: with 7 per character, three characters at 26 points
    // give 3 * 7 * 2 = 42.
    const double scale = fontSize > 0 ? fontSize / 13.0 : 1.0;
    return static_cast<double>(characterCount(utf8)) * options.textWidthPerCharacter * scale;
}

double menusWidth(const std::vector<std::string>& titles, const ScenarioOptions& options)
{
    double width = 0.0;
    for (const auto& title : titles)
        width += textWidth(title, 13.0, options) + 2.0 * options.menuTitlePadding;
    return width;
}

double variableItemWidth(const SimulatedStatusBarButton& button, const ScenarioOptions& options)
{
    double imageWidth = 0.0;
    if (auto image = button.image()) {
        if (!image->symbolName.empty())
            imageWidth = (image->pointSize > 0 ? image->pointSize : 13.0) * options.symbolWidthFactor;
        else
            imageWidth = image->size.width;
    }
    const auto attributed = button.attributedTitle();
    const std::string text = attributed ? attributed->text : button.title();
    const double titleWidth = textWidth(text, attributed ? attributed->fontSize : 13.0, options);

    double content = 0.0;
    switch (button.imagePosition()) {
    case platform::ImagePosition::noImage:
        content = titleWidth;
        break;
    case platform::ImagePosition::imageOnly:
        content = imageWidth;
        break;
    case platform::ImagePosition::imageLeft:
    case platform::ImagePosition::imageRight:
        // The gap of 2 applies only when both parts have a width.
        content = imageWidth + (imageWidth > 0 && titleWidth > 0 ? 2.0 : 0.0) + titleWidth;
        break;
    }
    // A button with an image but the default position shows the image alone when it has no
    // title, as the platform's buttons do.
    if (button.imagePosition() == platform::ImagePosition::noImage && titleWidth <= 0.0)
        content = imageWidth;
    // Rounded up after padding: content 20.2 with padding 4 gives 28.2, so 29.
    return std::ceil(content + 2.0 * options.variableItemPadding);
}

} // namespace tovalin::sim
