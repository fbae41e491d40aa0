#include "model/StatusItemManager.h"

#include "model/MenuBarVisibilityPolicy.h"
#include "model/TextCase.h"

namespace tovalin {

void StatusItemManager::updateAccessibleMenuBarCatalog(const BundleIDSet& bundleIDs)
{
    BundleIDSet lowered;
    for (const auto& id : bundleIDs)
        lowered.insert(TextCase::lowercased(id));
    const bool changed = publishIfChanged(m_accessibleMenuBarBundleIDs, lowered);
    if (!m_accessibleMenuBarCatalogReady.get())
        publish(m_accessibleMenuBarCatalogReady, true);
    // Records move between the two lists as their detection changed; readiness alone moves none.
    if (changed)
        scanRunningApplications();
}

void StatusItemManager::invalidateAccessibleMenuBarCatalog()
{
    if (!m_accessibleMenuBarBundleIDs->empty())
        publish(m_accessibleMenuBarBundleIDs, BundleIDSet{});
    if (m_accessibleMenuBarCatalogReady.get())
        publish(m_accessibleMenuBarCatalogReady, false);
}

bool StatusItemManager::hasAccessibleMenuBarItem(std::string_view bundleID) const
{
    return m_catalogIndex.lookupRaw(bundleID).has_value();
}

SavedTierIndex StatusItemManager::indexCatalog(const BundleIDSet& bundleIDs)
{
    // The family rules resolve a helper's or parent's item to the application, as they do for
    // saved tiers.
    MenuBarVisibilityPolicy::SavedTiers asTiers;
    for (const auto& id : bundleIDs)
        asTiers.emplace(id, "hidden");
    return SavedTierIndex(asTiers);
}

} // namespace tovalin
