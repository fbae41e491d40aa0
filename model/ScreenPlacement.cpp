/*
 * Finds the screen under a point by testing frames in order; where frames overlap the earlier one
 * wins, and a point outside them all gives absent.
 */
#include "model/ScreenPlacement.h"

namespace tovalin {

std::optional<size_t> ScreenPlacement::index(platform::Point point, const std::vector<platform::Rect>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].contains(point))
            return i;
    return std::nullopt;
}

std::optional<platform::Screen> ScreenPlacement::screen(
    platform::Point point, const std::vector<platform::Screen>& screens)
{
    std::vector<platform::Rect> frames;
    frames.reserve(screens.size());
    // Frames keep the screens' order, so an index into one list fits the other.
    for (const auto& s : screens)
        frames.push_back(s.frame);
    if (auto i = index(point, frames))
        return screens[*i];
    return std::nullopt;
}

} // namespace tovalin
