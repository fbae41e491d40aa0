#pragma once

#include "platform/Screens.h"
#include "platform/UserDefaults.h"
#include "platform/WindowList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The stored place of one of the program's own items, as the start-up reads it before the item
/// is created: the platform places a new item by that number, so a value that names no place on
/// the bar would carry applications across the item and re-tier them.
namespace StoredOwnPosition {

/// How large a stored position may be and still name a place on the bar: how far the farthest
/// status item on a screen stands from that screen's right edge, with room for the own items
/// beside it; a whole screen's width while the window list shows no status item.
double reach(
    const std::optional<std::vector<platform::WindowInfo>>& windows, const std::vector<platform::Screen>& screens);
/// The same for the environment's window list and screens, read now.
double reachNow();

/// What is stored under the item's key.
struct Reading {
    /// The number, when it names a place within `reach`.
    std::optional<double> usable;
    /// What the value was, for the log, when something is stored that names no place: the
    /// number, or the kind of value.
    std::optional<std::string> ignored;
};
Reading read(const platform::UserDefaults& defaults, std::string_view autosaveName, double reach);

/// The log line of a value left out, with the position that takes its place and where that came
/// from, when there is one.
void logIgnored(std::string_view autosaveName, const std::string& stored, std::optional<double> restored,
    std::string_view restoredFrom);

} // namespace StoredOwnPosition

} // namespace tovalin
