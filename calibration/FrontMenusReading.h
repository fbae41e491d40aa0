#pragma once

#include "platform/Accessibility.h"
#include "platform/Geometry.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tovalin {

/// Where the front application's menus end, read as any process may read it: the application's
/// menu bar ("AXMenuBar" among its Accessibility children) lists the system menu and every menu
/// title with its frame, including titles that gave way to a status item. Main thread.
namespace FrontMenusReading {

/// How long one Accessibility call may wait for the application, seconds: a hung application
/// must not hold the bar.
inline constexpr double messagingTimeout = 0.25;

/// What one reading of an application's menu bar tells, carried over to the arrow's screen.
struct MenusEndRead {
    /// The right end (global x) of the application's menus.
    double end = 0;
    /// The right end of the system menu, the first title: all the bar shows when no application
    /// owns it.
    double systemMenuEnd = 0;
};

/// Where the menus of the application with process `pid` end, carried over to the arrow's
/// screen: the menus start at the left edge of the screen their first title stands on, and on the
/// arrow's screen they start at its left edge. Absent when Accessibility lists no menu bar or no
/// title with a frame.
std::optional<MenusEndRead> menusEnd(platform::Accessibility& accessibility, int pid,
    const std::vector<platform::Rect>& screenFrames, const platform::Rect& arrowScreen);

/// The same from the last title alone, which ends the menus as they stand left to right: a
/// cheaper look that tells whether the end moved, with a fraction of the messages.
std::optional<double> lastTitleEnd(platform::Accessibility& accessibility, int pid,
    const std::vector<platform::Rect>& screenFrames, const platform::Rect& arrowScreen);

/// The end of titles given by their frames, carried over to the arrow's screen as above. Pure.
std::optional<double> endOnArrowScreen(std::span<const platform::Rect> titleFrames,
    const std::vector<platform::Rect>& screenFrames, const platform::Rect& arrowScreen);

} // namespace FrontMenusReading

} // namespace tovalin
