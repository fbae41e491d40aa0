#pragma once

#include "model/SavedTierIndex.h"

#include <set>
#include <string>

namespace tovalin {

/// What the Accessibility walk saw: the lower-cased bundle identifiers of the applications that
/// showed a status item, and the same read through the family rules (a helper's or parent's item
/// counts for the application, as for saved tiers). Made in one piece on any thread, so the walk's
/// worker indexes 2,000 identifiers instead of the main thread.
struct AccessibleMenuBarCatalog {
    AccessibleMenuBarCatalog() = default;
    /// Lower-cases `bundleIDs` and indexes them.
    explicit AccessibleMenuBarCatalog(const std::set<std::string>& bundleIDs);

    /// `bundleID`, or one of its family, showed a status item.
    bool lists(std::string_view bundleID) const { return index.lookupRaw(bundleID).has_value(); }

    std::set<std::string> bundleIDs;
    SavedTierIndex index;
};

} // namespace tovalin
