#pragma once

#include "model/MenuBarCatalogDecision.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tovalin {

/// Whether and where a scanned application is listed, and when the rules list is empty.
namespace MenuBarCatalogPolicy {

using BundleIDSet = std::unordered_set<std::string>;

/// Ordinary applications listed (and marked recommended) even without a saved tier or a
/// detected status item. All lower case.
const BundleIDSet& recommendedRegularBundleIDs();

/// Absent means the application is not listed at all. `recommended` holds lower-cased
/// identifiers; the bundle identifier is lower-cased before the lookup.
std::optional<MenuBarCatalogDecision> decide(MenuBarActivationKind kind, std::string_view bundleID, bool hasSavedTier,
    bool hasDetectedStatusItem, const BundleIDSet& recommended);
/// The same verdict for a caller that already looked the lower-cased identifier up in the
/// recommended set.
std::optional<MenuBarCatalogDecision> decide(
    MenuBarActivationKind kind, bool isRecommended, bool hasSavedTier, bool hasDetectedStatusItem);

/// A saved tier always counts; otherwise a valid catalog decides alone, and without one the
/// native engine or a menu-bar window attributed to the application does.
bool includesRule(bool hasSavedTier, bool catalogReady, bool detected, bool nativeAvailable, bool attributed);

bool showsItemsEmptyState(int64_t primaryCount, int64_t otherCount, bool canRevealOthers);

} // namespace MenuBarCatalogPolicy

} // namespace tovalin
