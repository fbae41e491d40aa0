#pragma once

#include "platform/Accessibility.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tovalin {

class Environment;

/// A left click posted at the centre of another application's status item, for items that
/// refuse both Accessibility actions. A posted click lands on whatever is on screen there, so it
/// is sent only when the item lies wholly in a menu-bar strip, clear of the camera housing, and
/// a hit test at its centre leads back to the item. Runs on the item action's thread and sleeps
/// on it: at most 0.48 s of waits before a refusal and 0.67 s after a click, Accessibility
/// timeouts aside.
namespace NativeStatusItemClick {

/// Written into the source user-data field of every event the program posts, so that the
/// program's own monitors know its clicks from the user's ("TVLN").
inline constexpr int64_t eventMarker = 0x54564C4E;

inline constexpr int maxTries = 8;
inline constexpr double retryWait = 0.06;
inline constexpr double pressDuration = 0.04;
inline constexpr double releaseSettle = 0.03;
inline constexpr int menuChecks = 10;
inline constexpr double menuCheckWait = 0.06;
/// Ancestors a hit-test result may be below the item (the result itself and 7 parents).
inline constexpr int hitAncestry = 8;
/// A cursor left this close to the click point on both axes is put back where it was.
inline constexpr double cursorReturnDistance = 3.0;
inline constexpr double messagingTimeout = 0.1;

/// The menu-bar band of one screen in global top-left coordinates (y down from the first
/// screen's top), and the part of it the camera housing covers.
struct ScreenStrip {
    platform::Rect strip;
    std::optional<platform::Rect> notchGap;
    bool operator==(const ScreenStrip&) const = default;
};

/// One strip per screen, in screen order; the band is as tall as the status bar or the screen's
/// top safe-area inset, whichever is larger.
std::vector<ScreenStrip> screenStrips(const std::vector<platform::Screen>& screens, double statusBarThickness);

/// The first strip that holds `frame` wholly (and, on a notched screen, clear of the housing);
/// absent for an empty frame or when none does.
std::optional<size_t> stripHolding(const platform::Rect& frame, const std::vector<ScreenStrip>& strips);

/// Clicks the item when it can be verified, up to 8 tries 0.06 s apart, each asking
/// `canContinue` first. True when a menu of the item or its application shows at the end,
/// whether or not a click was posted. Off the main thread; the screens are read on the main
/// thread by a synchronous hand-off.
bool perform(Environment& env, const platform::AXElement& element, const std::function<bool()>& canContinue);

/// Whether the element at `point` (global top-left) is `element` or lies below it within
/// `hitAncestry` elements.
bool hitMatches(platform::Accessibility& accessibility, const platform::AXElement& element, platform::Point point);

/// Posts a marked left click at `point` and waits up to 10 checks for a menu to show; false
/// without posting while the user holds a mouse button.
bool click(Environment& env, platform::Point point, const platform::AXElement& element,
    const platform::AXElement& application);

} // namespace NativeStatusItemClick

} // namespace tovalin
