#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <string_view>

namespace tovalin::platform {

enum class FontWeight {
    regular,
    medium,
    semibold,
    bold,
};

/// The system font at a size and weight.
struct TextStyle {
    double pointSize = 13.0;
    FontWeight weight = FontWeight::regular;
    bool operator==(const TextStyle&) const = default;
};

/// How much room a text takes (NSString's boundingRect). Tests use fixed metrics so geometry
/// stays the same on every machine; the running program measures with the real font.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    /// The size of `utf8` on one line, or wrapped at word boundaries into `maxWidth` when given
    /// (a word longer than the width breaks between characters). Both dimensions are rounded up
    /// to whole points; an empty text is one line high and 0 wide.
    virtual Size measure(std::string_view utf8, const TextStyle& style, std::optional<double> maxWidth) const = 0;
};

} // namespace tovalin::platform
