#include "model/MenuBarWindowProbe.h"

#include "app/Environment.h"

#include <algorithm>

namespace tovalin {

namespace {

// The menu bar is at most this tall, and a status item's window fills it.
constexpr double kMaxBarHeight = 40;
// How far a window's top may sit above a screen's top, and below it beyond its own height.
constexpr double kAboveTopTolerance = 2;
constexpr double kBelowTopTolerance = 6;

} // namespace

MenuBarWindowProbe::MenuBarWindowProbe(const platform::WindowList& windowList, const platform::ScreenList& screens)
    : m_windowList(windowList)
    , m_screens(screens)
{
}

std::vector<ForeignMenuBarWindow> MenuBarWindowProbe::read() const
{
    const auto entries = m_windowList.copyWindowInfo(
        platform::WindowListOptions::onScreenOnly | platform::WindowListOptions::excludeDesktopElements,
        platform::kNullWindowID);
    return menuBarWindows(entries, m_screens.screens());
}

std::vector<ForeignMenuBarWindow> MenuBarWindowProbe::snapshot()
{
    const auto& env = Environment::current();
    return MenuBarWindowProbe(env.windowList(), env.screens()).read();
}

std::vector<ForeignMenuBarWindow> MenuBarWindowProbe::menuBarWindows(
    const std::optional<std::vector<platform::WindowInfo>>& entries, const std::vector<platform::Screen>& screens)
{
    std::vector<ForeignMenuBarWindow> windows;
    if (!entries || screens.empty())
        return windows;

    // The window list measures Y down from the top of the screen at the origin; without one,
    // from the first screen.
    auto reference = std::find_if(screens.begin(), screens.end(),
        [](const platform::Screen& s) { return s.frame.origin.x == 0 && s.frame.origin.y == 0; });
    const platform::Screen& referenceScreen = reference != screens.end() ? *reference : screens.front();
    const double referenceHeight = referenceScreen.frame.height();
    windows.reserve(entries->size());

    for (const auto& entry : *entries) {
        if (!entry.bounds)
            continue;
        const platform::Rect& bounds = *entry.bounds;
        const double width = bounds.size.width;
        const double height = bounds.size.height;
        if (!(width > 0 && height > 0 && height <= kMaxBarHeight))
            continue;
        const double top = referenceHeight - bounds.origin.y;
        const bool inSomeMenuBar = std::any_of(screens.begin(), screens.end(), [&](const platform::Screen& s) {
            const double screenTop = s.frame.maxY();
            return screenTop - height - kBelowTopTolerance <= top && top <= screenTop + kAboveTopTolerance;
        });
        if (!inSomeMenuBar)
            continue;
        windows.push_back({entry.ownerName.value_or(""), bounds.origin.x, bounds.origin.x + width, width, height});
    }
    return windows;
}

} // namespace tovalin
