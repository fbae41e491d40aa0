/*
 * Derives the menu-bar band from the differences between a screen's full frame, its visible frame
 * and its top auxiliary areas. A button is first resolved to a screen, and the screen overload
 * does the measuring.
 */
#include "model/ZQMenuBarGeometry.h"

#include "app/Environment.h"

#include <algorithm>

namespace tovalin {

ZQMenuBarGeometry ZQMenuBarGeometry::capture(const platform::Screen& screen)
{
    ZQMenuBarGeometry geometry;
    // With y growing upwards, a frame top of 900 and a visible top of 876 give 24; a negative
    // difference becomes 0.
    geometry.menuBarHeight = std::max(screen.frame.maxY() - screen.visibleFrame.maxY(), 0.0);
    geometry.statusBarBottomY = screen.visibleFrame.maxY();
    geometry.notchTopInset = 0;
    // The notch is the gap between the two areas, so both are needed: 860 - 660 gives 200.
    if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea)
        geometry.notchTopInset
            = std::max(screen.auxiliaryTopRightArea->minX() - screen.auxiliaryTopLeftArea->maxX(), 0.0);
    geometry.rightSafeInset = std::max(screen.frame.maxX() - screen.visibleFrame.maxX(), 0.0);
    return geometry;
}

ZQMenuBarGeometry ZQMenuBarGeometry::capture(
    const platform::StatusBarButton& button, const platform::ScreenList& screens)
{
    const platform::StatusBarWindow* window = button.window();
    if (!window)
        return fallback();
    auto screen = window->screen();
    if (!screen) {
        const auto& all = screens.screens();
        if (all.empty())
            return fallback();
        screen = all.front();
    }
    return capture(*screen);
}

ZQMenuBarGeometry ZQMenuBarGeometry::capture(const platform::StatusBarButton& button)
{
    return capture(button, Environment::current().screens());
}

} // namespace tovalin
