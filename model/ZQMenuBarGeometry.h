#pragma once

#include "platform/Screens.h"
#include "platform/StatusBarButton.h"

namespace tovalin {

/// The menu-bar band of one screen, in points.
struct ZQMenuBarGeometry {
    /// Between the screen's top and its visible area; 0 when no menu bar is shown there.
    double menuBarHeight = 24;
    /// The band's lower edge: the visible frame's top.
    double statusBarBottomY = 0;
    /// Width of the camera notch between the two top auxiliary areas; 0 without a notch.
    double notchTopInset = 0;
    double rightSafeInset = 0;

    bool hasNotch() const { return notchTopInset > 0; }

    static ZQMenuBarGeometry capture(const platform::Screen& screen);
    /// The geometry of the screen showing the button: its window's screen, else the first
    /// screen; the fallback without a window or without screens.
    static ZQMenuBarGeometry capture(const platform::StatusBarButton& button, const platform::ScreenList& screens);
    /// The same against the current environment's screens.
    static ZQMenuBarGeometry capture(const platform::StatusBarButton& button);
    static ZQMenuBarGeometry fallback() { return {}; }

    bool operator==(const ZQMenuBarGeometry&) const = default;
};

} // namespace tovalin
