#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

class LocalizedStandardCompare;
class MenuBarAppItem;

/// Whether `a` comes before `b` in the inventory's lists: pinned first, then recommended, then
/// by name in the Finder-like order. Strict; records that compare equal keep their order under
/// a stable sort. The one-argument form uses the current user's locale; sorts pass one
/// comparison for the whole run.
bool catalogOrder(const MenuBarAppItem& a, const MenuBarAppItem& b);
bool catalogOrder(const MenuBarAppItem& a, const MenuBarAppItem& b, const LocalizedStandardCompare& names);

/// The bundle of the nearest application (".app", any case) that encloses `bundlePath`; absent
/// for a top-level application or without a path. The bundle itself is not tested. The
/// inventory shows that application's icon for a nested helper.
std::optional<std::string> hostAppBundlePath(const std::optional<std::string>& bundlePath);

} // namespace tovalin
