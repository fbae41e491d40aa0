#include "platform/sim/SimulatedTextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovalin::sim {

namespace {

/// Decodes UTF-8 leniently: a broken sequence counts as one narrow character per byte.
std::vector<char32_t> codePoints(std::string_view utf8)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        out.push_back(value);
        i += length;
    }
    return out;
}

bool isWide(char32_t c)
{
    return c >= 0x1100;
}

} // namespace

double SimulatedTextMeasurer::advance(char32_t codePoint, const platform::TextStyle& style)
{
    const bool heavy = style.weight == platform::FontWeight::semibold || style.weight == platform::FontWeight::bold;
    return style.pointSize * (isWide(codePoint) ? 1.0 : 0.5) * (heavy ? 1.1 : 1.0);
}

double SimulatedTextMeasurer::lineHeight(const platform::TextStyle& style)
{
    return style.pointSize * 1.25;
}

platform::Size SimulatedTextMeasurer::measure(
    std::string_view utf8, const platform::TextStyle& style, std::optional<double> maxWidth) const
{
    const auto text = codePoints(utf8);
    double widest = 0.0;
    int lines = 1;
    // The line so far, and its width without the blanks at its end (which take no room when
    // the line breaks there).
    double line = 0.0;
    double inked = 0.0;
    auto newLine = [&] {
        widest = std::max(widest, inked);
        line = 0.0;
        inked = 0.0;
        ++lines;
    };
    // Greedy wrapping: a word that does not fit moves to the next line; a word wider than the
    // whole line breaks between characters. Wide characters each count as a word.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U'\n') {
            newLine();
            ++i;
            continue;
        }
        if (text[i] == U' ') {
            line += advance(text[i], style);
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (!isWide(text[i])) {
            while (end < text.size() && text[end] != U' ' && text[end] != U'\n' && !isWide(text[end]))
                ++end;
        }
        double word = 0.0;
        for (size_t k = i; k < end; ++k)
            word += advance(text[k], style);
        if (maxWidth && inked > 0.0 && line + word > *maxWidth)
            newLine();
        if (maxWidth && word > *maxWidth) {
            for (size_t k = i; k < end; ++k) {
                const double a = advance(text[k], style);
                if (inked > 0.0 && line + a > *maxWidth)
                    newLine();
                line += a;
                inked = line;
            }
        } else {
            line += word;
            inked = line;
        }
        i = end;
    }
    widest = std::max(widest, inked);
    return platform::Size{std::ceil(widest), std::ceil(lines * lineHeight(style))};
}

} // namespace tovalin::sim
