#pragma once

#include "model/SavedTierIndex.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The Icon Shelf's pure rules. Stateless; safe on any thread.
namespace MenuBarAccessPolicy {

/// The waits before each of the three rescans that look for items just made visible (after a
/// reveal, a full expansion, or a recovery's reveal), seconds.
inline constexpr std::array<double, 3> discoveryScanDelays = {0.35, 0.9, 1.45};

/// The items of the previous list to keep although the new scan did not see them: those whose
/// owner still runs (`liveOwners`, taken when the scan began) but showed no item at all in the
/// new scan (`observedOwners`). An owner that shows any item keeps none of its old ones. Nothing
/// is kept when no owner is live. `knownOwners` maps each previous item id to its owner id.
std::set<std::string> retainedItemIDs(const std::map<std::string, std::string>& knownOwners,
    const std::set<std::string>& observedOwners, const std::set<std::string>& liveOwners);

/// Where the keyboard selection goes from `current` by `delta` over the ids on display: clamped
/// to the ends; from no selection (or one not on display) a step back selects the last id and
/// any other step the first. Absent when nothing is displayed.
std::optional<std::string> nextSelection(
    const std::optional<std::string>& current, const std::vector<std::string>& ids, int delta);

/// A running application with a saved tier whose item the scan did not find: neither its bundle
/// identifier nor any of its bundle family is among `observedBundleIDs` (in any letter case).
bool needsRecovery(
    std::string_view bundleID, bool isRunning, bool hasSavedTier, const std::set<std::string>& observedBundleIDs);
/// The same over `observedIndex(observedBundleIDs)`, made once for many applications.
bool needsRecovery(std::string_view bundleID, bool isRunning, bool hasSavedTier, const SavedTierIndex& observed);
SavedTierIndex observedIndex(const std::set<std::string>& observedBundleIDs);

/// Which of an application's menu-bar items is the one the scan stored, when the stored element
/// itself is gone: the one candidate with the stored identifier, else the one with the stored
/// title, else the only candidate of an owner known to have one item. Absent when the lists
/// differ in length or the match is not unique.
std::optional<size_t> matchingItemIndex(const std::optional<std::string>& originalID, std::string_view originalTitle,
    int knownOwnerCount, const std::vector<std::optional<std::string>>& identifiers,
    const std::vector<std::string>& titles);

} // namespace MenuBarAccessPolicy

} // namespace tovalin
