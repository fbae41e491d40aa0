/*
 * Builds text keys from screen frames and reads a width back out of such a key. `screenKey` writes
 * the single-screen form that the other key functions reuse, so a change to its format alters all
 * of them and must keep the width first, followed by "x", for `screenWidth`.
 */
#include "calibration/ScreenKeys.h"

#include "app/LogNumber.h"
#include "model/TextCase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tovalin {

namespace ScreenKeys {

std::string screenKey(const platform::Rect& frame)
{
    // Written into one buffer: every apply asks for the keys of every screen.
    std::array<char, 4 * 21 + 3> text{};
    // The buffer holds four numbers of 21 characters and three separators, 87 in all.
    char* at = text.data();
    char* const end = text.data() + text.size();
    auto whole = [&](double value, std::optional<char> separator) {
        // `to_chars` returns the place after the last character it wrote, where the separator or
        // the next number goes.
        at = std::to_chars(at, end, LogNumber::truncated(value)).ptr;
        if (separator)
            *at++ = *separator;
    };
    whole(frame.width(), 'x');
    whole(frame.height(), '@');
    whole(frame.minX(), ',');
    whole(frame.minY(), std::nullopt);
    // No terminating null was written, so the string is built from the range.
    return std::string(text.data(), at);
}

std::string screenConfigKey(const std::vector<platform::Rect>& frames)
{
    // The order of the frames is part of the key: the same screens listed differently give a
    // different one.
    std::string key;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i)
            key.push_back('|');
        key += screenKey(frames[i]);
    }
    return key;
}

std::string collapseScreenKey(
    const std::optional<platform::Rect>& arrowScreenFrame, const std::vector<platform::Rect>& frames)
{
    return arrowScreenFrame ? screenKey(*arrowScreenFrame) : screenConfigKey(frames);
}

std::set<std::string> connectedScreenKeys(const std::vector<platform::Rect>& frames)
{
    // Screens with equal truncated frames share one entry.
    std::set<std::string> keys;
    for (const auto& frame : frames)
        keys.insert(screenKey(frame));
    return keys;
}

double widestScreenWidth(const std::vector<platform::Rect>& frames)
{
    // Also guards `front()` below, which needs at least one frame.
    if (frames.empty())
        return fallbackScreenWidth;
    double widest = frames.front().width();
    for (const auto& frame : frames)
        widest = std::max(widest, frame.width());
    return widest;
}

} // namespace ScreenKeys

namespace MenuBarVisibilityPolicy {

std::optional<double> screenWidth(std::string_view fromCollapseKey)
{
    const auto pieces = TextCase::splitDroppingEmpty(fromCollapseKey, 'x');
    if (pieces.empty())
        return std::nullopt;
    std::string_view number = pieces.front();
    // A leading plus sign reads as a number too, as the platform's decimal parse takes it; a
    // second sign does not.
    if (number.starts_with('+') && number.size() > 1 && number[1] != '-' && number[1] != '+')
        number.remove_prefix(1);
    double width = 0;
    // `from_chars` takes no plus sign, so "+-5", whose plus was kept above, fails here.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), width);
    // The whole piece must be a number: "1920pt" stops at the "p" and is refused.
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    // Written as a negation so that "nan", which `from_chars` accepts, is refused along with 0 and
    // negative widths.
    if (!(width > 0))
        return std::nullopt;
    return width;
}

} // namespace MenuBarVisibilityPolicy

} // namespace tovalin
