#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The text keys that name a screen arrangement or one screen in the calibration memory, built
/// from screen frames given in the system's order. Pure; the controller reads the screens and
/// hands their frames in.
namespace ScreenKeys {

/// The width taken when there is no screen at all.
inline constexpr double fallbackScreenWidth = 1728;

/// One screen: "<width>x<height>@<x>,<y>", each number truncated toward zero
/// ("1920x1080@-1920,0").
std::string screenKey(const platform::Rect& frame);
/// Every screen's key in the given order, joined by "|"; empty without screens.
std::string screenConfigKey(const std::vector<platform::Rect>& frames);
/// The key of the arrow's screen alone; the configuration key when the arrow's screen is not
/// known (which, with screens present, the controller's lookup never leaves it).
std::string collapseScreenKey(
    const std::optional<platform::Rect>& arrowScreenFrame, const std::vector<platform::Rect>& frames);
/// The single-screen keys of all screens (never a joined configuration key).
std::set<std::string> connectedScreenKeys(const std::vector<platform::Rect>& frames);
/// The widest frame; `fallbackScreenWidth` without screens.
double widestScreenWidth(const std::vector<platform::Rect>& frames);

} // namespace ScreenKeys

namespace MenuBarVisibilityPolicy {
/// The width a screen or configuration key starts with (the text before the first "x"); absent
/// when that is no number or not greater than 0. A configuration key gives its first screen's.
std::optional<double> screenWidth(std::string_view fromCollapseKey);
} // namespace MenuBarVisibilityPolicy

} // namespace tovalin
