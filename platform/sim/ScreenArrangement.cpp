/*
 * Computes new display layouts from old ones: each change takes the list by value and returns an
 * edited copy. New and moved displays get their frame from the rectangle around the others, and a
 * removal or move then shifts the whole list so the first frame starts at 0,0. The y axis points
 * up, so a frame's top edge is its maxY.
 */
#include "platform/sim/ScreenArrangement.h"

#include <algorithm>
#include <string>

namespace tovalin::sim {

using platform::Rect;

namespace {

/// The smallest rectangle holding every display's frame.
Rect bounds(const std::vector<ScreenSetup>& screens)
{
    // Needs at least one screen, since front() on an empty vector is undefined; placed checks for
    // that first.
    double minX = screens.front().frame.minX();
    double minY = screens.front().frame.minY();
    double maxX = screens.front().frame.maxX();
    double maxY = screens.front().frame.maxY();
    for (const auto& screen : screens) {
        minX = std::min(minX, screen.frame.minX());
        minY = std::min(minY, screen.frame.minY());
        maxX = std::max(maxX, screen.frame.maxX());
        maxY = std::max(maxY, screen.frame.maxY());
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

/// Moves every display so the primary one sits at the origin again.
void keepPrimaryAtOrigin(std::vector<ScreenSetup>& screens)
{
    if (screens.empty())
        return;
    // Copied before the loop, because the first pass already rewrites the front frame that the
    // offset comes from.
    const auto origin = screens.front().frame.origin;
    for (auto& screen : screens)
        screen.frame = screen.frame.offsetBy(-origin.x, -origin.y);
}

Rect placed(const std::vector<ScreenSetup>& others, double width, double height, ScreenSide side)
{
    if (others.empty())
        return Rect(0, 0, width, height);
    const Rect around = bounds(others);
    switch (side) {
    case ScreenSide::right:
        // Lines up the top edges: beside a 1440 by 900 display at 0,0, one of 1920 by 1080 starts
        // at 1440,-180 and both end at y 900.
        return Rect(around.maxX(), around.maxY() - height, width, height);
    case ScreenSide::left:
        return Rect(around.minX() - width, around.maxY() - height, width, height);
    case ScreenSide::above:
        return Rect(around.minX(), around.maxY(), width, height);
    case ScreenSide::below:
        return Rect(around.minX(), around.minY() - height, width, height);
    }
    return Rect(around.maxX(), around.maxY() - height, width, height);
}

std::string unusedName(const std::vector<ScreenSetup>& screens)
{
    // Starts past the count and steps over names in use: with Display 1 and Display 3 it tries 3,
    // then returns Display 4.
    for (int n = static_cast<int>(screens.size()) + 1;; ++n) {
        const std::string name = "Display " + std::to_string(n);
        if (std::none_of(screens.begin(), screens.end(), [&](const auto& s) { return s.name == name; }))
            return name;
    }
}

} // namespace

std::optional<ScreenSide> screenSideFromText(std::string_view text)
{
    if (text == "right")
        return ScreenSide::right;
    if (text == "left")
        return ScreenSide::left;
    if (text == "above")
        return ScreenSide::above;
    if (text == "below")
        return ScreenSide::below;
    return std::nullopt;
}

namespace ScreenArrangement {

std::vector<ScreenSetup> added(std::vector<ScreenSetup> screens, double width, double height, ScreenSide side)
{
    ScreenSetup screen;
    screen.name = unusedName(screens);
    screen.frame = placed(screens, width, height, side);
    screens.push_back(screen);
    return screens;
}

std::vector<ScreenSetup> removed(std::vector<ScreenSetup> screens, size_t index)
{
    if (index >= screens.size())
        return screens;
    screens.erase(screens.begin() + static_cast<std::ptrdiff_t>(index));
    keepPrimaryAtOrigin(screens);
    return screens;
}

std::vector<ScreenSetup> moved(std::vector<ScreenSetup> screens, size_t index, ScreenSide side)
{
    if (index >= screens.size() || screens.size() < 2)
        return screens;
    auto others = screens;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(index));
    auto& screen = screens[index];
    screen.frame = placed(others, screen.frame.width(), screen.frame.height(), side);
    // Moving the first display relies on this shift: with two 1000 wide ones at x 0 and 1000,
    // sending the first to the right puts it at 2000, and the shift gives 0 and -1000.
    keepPrimaryAtOrigin(screens);
    return screens;
}

} // namespace ScreenArrangement

} // namespace tovalin::sim
