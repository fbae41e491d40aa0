#include "model/AccessibleMenuBarCatalog.h"

#include "model/ItemCategory.h"
#include "model/TextCase.h"

namespace tovalin {

AccessibleMenuBarCatalog::AccessibleMenuBarCatalog(const std::set<std::string>& seen)
{
    for (const auto& id : seen)
        bundleIDs.insert(TextCase::lowercased(id));
    // Every identifier under one tier, so the saved-tier lookup answers for the whole family.
    MenuBarVisibilityPolicy::SavedTiers asTiers;
    for (const auto& id : bundleIDs)
        asTiers.emplace(id, rawValue(ItemCategory::hidden));
    index = SavedTierIndex(asTiers);
}

} // namespace tovalin
