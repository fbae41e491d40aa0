/*
 * Takes the result of an Accessibility walk into the published identifier set, the catalog behind
 * it and the readiness flag. The set and catalog change together, and a changed set ends in a
 * rescan.
 */
#include "model/StatusItemManager.h"

namespace tovalin {

void StatusItemManager::updateAccessibleMenuBarCatalog(const BundleIDSet& bundleIDs)
{
    takeAccessibleMenuBarCatalog(std::make_shared<const AccessibleMenuBarCatalog>(bundleIDs));
}

void StatusItemManager::takeAccessibleMenuBarCatalog(std::shared_ptr<const AccessibleMenuBarCatalog> catalog)
{
    const bool changed = m_accessibleMenuBarBundleIDs.get() != catalog->bundleIDs;
    if (changed) {
        // Must precede the publish, whose subscriber in the constructor moves it into m_catalog.
        m_incomingCatalog = catalog;
        publish(m_accessibleMenuBarBundleIDs, catalog->bundleIDs);
    }
    if (!m_accessibleMenuBarCatalogReady.get())
        publish(m_accessibleMenuBarCatalogReady, true);
    // Records move between the two lists as their detection changed; readiness alone moves none.
    if (changed)
        scanRunningApplications();
}

void StatusItemManager::invalidateAccessibleMenuBarCatalog()
{
    // An already empty set is not published again, so the catalog generation stays the same and
    // remembered scans remain usable.
    if (!m_accessibleMenuBarBundleIDs->empty()) {
        m_incomingCatalog = std::make_shared<const AccessibleMenuBarCatalog>();
        publish(m_accessibleMenuBarBundleIDs, BundleIDSet{});
    }
    if (m_accessibleMenuBarCatalogReady.get())
        publish(m_accessibleMenuBarCatalogReady, false);
}

bool StatusItemManager::hasAccessibleMenuBarItem(std::string_view bundleID) const
{
    return m_catalog->lists(bundleID);
}

} // namespace tovalin
