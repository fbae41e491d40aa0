#pragma once

#include "platform/Geometry.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovalin::testing {

/// The part of a window that draws something a person sees.
using DrawnPart = std::function<platform::Rect(const platform::Window&)>;

/// What a person would see wrong among the program's panels on screen: two that lie over each
/// other ("A over B", where one's text would show through the other) and one that reaches out
/// of `visibleFrame` ("A outside"). Empty when every panel stands clear and whole. The marks
/// drawn over the menu bar, which let the pointer through and reach up into it, do not count; a
/// toast that lets the pointer through under the menu bar does. Two panels overlap where what
/// they draw (`drawn`, by default their frames) does.
inline std::vector<std::string> panelClashes(
    const platform::WindowSystem& windows, const platform::Rect& visibleFrame,
    const DrawnPart& drawn = [](const platform::Window& window) { return window.frame(); })
{
    std::vector<std::shared_ptr<platform::Window>> shown;
    for (const auto& window : windows.windows()) {
        const bool mark = window->ignoresMouseEvents() && window->frame().maxY() > visibleFrame.maxY();
        if (window->isPanel() && window->isVisible() && !mark)
            shown.push_back(window);
    }
    std::vector<std::string> clashes;
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto frame = shown[i]->frame();
        if (frame.intersection(visibleFrame) != frame)
            clashes.push_back(shown[i]->identifier() + " outside");
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (drawn(*shown[i]).intersects(drawn(*shown[j])))
                clashes.push_back(shown[i]->identifier() + " over " + shown[j]->identifier());
    }
    return clashes;
}

} // namespace tovalin::testing
