#pragma once

#include "platform/TextMeasurer.h"

namespace tovalin::sim {

/// Fixed text metrics, the same on every machine, so that sizes in tests can be worked out by
/// hand: a narrow character (Latin, Cyrillic, digits, punctuation) is 0.5 × the point size wide,
/// a wide one (CJK, kana, hangul, emoji: code points from U+1100 on) 1.0 ×, bold and semibold
/// text 10 % wider; a line is 1.25 × the point size high.
class SimulatedTextMeasurer final : public platform::TextMeasurer {
public:
    platform::Size measure(
        std::string_view utf8, const platform::TextStyle& style, std::optional<double> maxWidth) const override;

    /// One code point's advance in this style.
    static double advance(char32_t codePoint, const platform::TextStyle& style);
    static double lineHeight(const platform::TextStyle& style);
};

} // namespace tovalin::sim
