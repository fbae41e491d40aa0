#pragma once

#include "iconshelf/AccessibleStatusItem.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The Accessibility walk over other applications' menu-bar items, as the shelf's scan queue
/// runs it. It reads only what it is given and the Accessibility API, so it runs on any thread.
namespace MenuBarAccessScan {

/// How long one read may wait for an application; a hung one costs this per element.
inline constexpr double messagingTimeout = 0.12;
/// Items read per application at most.
inline constexpr size_t maxItemsPerApplication = 80;
/// The icon shown for an application that has none of its own.
inline constexpr std::string_view genericApplicationIcon = "NSApplicationIcon";

/// Every menu-bar item of `apps`, in their order, each element once. `isLive` is asked before
/// anything, before each application and before each item: once it answers false the walk
/// stops and gives nothing. With `diagnostics`, two lines per application are logged.
std::optional<std::vector<AccessibleStatusItem>> readItems(platform::Accessibility& accessibility,
    const std::vector<platform::RunningApplication>& apps, bool diagnostics, const std::function<bool()>& isLive);

/// An attribute read as text; absent when it cannot be read or holds something else.
std::optional<std::string> readText(
    platform::Accessibility& accessibility, const platform::AXElement& element, std::string_view attribute);
/// An item's name: the first of its title, description and help that is not blank, as the
/// application gave it; empty when none is.
std::string itemTitle(platform::Accessibility& accessibility, const platform::AXElement& element);

} // namespace MenuBarAccessScan

} // namespace tovalin
