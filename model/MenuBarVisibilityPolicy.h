#pragma once

#include "model/ItemCategory.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// How bundle identifiers of one product relate (helpers, agents, editions, login items, input
/// method agents): which saved tier applies to an identifier, and which identifiers the native
/// engine must allow along with an allowed one. Pure; safe on any thread.
namespace MenuBarVisibilityPolicy {

/// The saved tiers as stored: bundle identifier as it was saved → tier raw value.
using SavedTiers = std::map<std::string, std::string>;

inline constexpr std::array<std::string_view, 3> glimwortFamily = {
    "com.zellaklabs.zq-glimwort",
    "com.zellaklabs.zq-glimwort-pro",
    "com.zellaklabs.zq-glimwort-swift",
};
inline constexpr std::array<std::string_view, 2> iShotFamily = {
    "cn.better365.iShotPro",
    "cn.better365.iShotProHelper",
};
inline constexpr std::array<std::string_view, 3> inputMethodCompanions = {
    "com.apple.TextInputMenuAgent",
    "com.apple.TextInputSwitcher",
    "com.apple.HIToolbox",
};
/// System items the native engine never hides.
inline constexpr std::array<std::string_view, 2> alwaysOnSystemBundleIDs = {
    "com.apple.Spotlight",
    "com.apple.controlcenter",
};
/// Endings that mark a helper, tried in this order ("HelperApp" before "Helper"); matched
/// case-sensitively, hence both spellings of "Helper".
inline constexpr std::array<std::string_view, 7> roleSuffixes = {
    "HelperApp",
    "SmartDelete",
    "Extension",
    "Helper",
    "helper",
    "status",
    "agent",
};
inline constexpr std::string_view ownProductBundleID = "com.zellaklabs.tovalin";

/// Identifiers of the same product family, in table order; may be empty, may include `bundleID`.
std::vector<std::string> relatedBundleIDs(std::string_view bundleID);
/// The application a helper belongs to: a role suffix stripped, else the last of four or more
/// dot-separated pieces dropped.
std::optional<std::string> immediateParent(std::string_view bundleID);
/// `child` lies below `parent` ("parent." or "parent-" prefix, ignoring case); an identifier is
/// not its own child.
bool isChildBundle(std::string_view child, std::string_view parent);

/// The stored tier string that applies to `bundleID`: its own entry, then one differing only in
/// case, then its family, then its parent, then its children when they agree. Where several keys
/// differ from the wanted one only in case, the first in the map's order wins: ascending by UTF-8
/// bytes, which is Unicode code-point order. The value comes back unchecked. Each call indexes
/// the whole dictionary: for many lookups over one dictionary, build a `SavedTierIndex` once.
std::optional<std::string> lookupRaw(std::string_view bundleID, const SavedTiers& saved);
/// `lookupRaw` read as a tier; a stored string that is no tier gives absent.
std::optional<ItemCategory> resolveTier(std::string_view bundleID, const SavedTiers& saved);

/// The native allow-list for `allowed`: trimmed, first spelling wins among case variants, plus
/// the program's own identifiers, the always-on system items, each entry's family, and the
/// running helpers and parents of each entry.
std::vector<std::string> expandAllowedBundleIDs(const std::vector<std::string>& allowed,
    const std::vector<std::string>& ownBundleIDs, const std::vector<std::string>& runningBundleIDs);

} // namespace MenuBarVisibilityPolicy

} // namespace tovalin
