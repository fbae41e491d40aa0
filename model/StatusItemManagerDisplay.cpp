/*
 * Works out what the interface shows: the tier of an item, whether it is listed under the rules,
 * whether the zones page appears, and the toast. The tier and rule questions combine the item's
 * own record with the published zones, attribution and catalog, so their answers change as those
 * are refreshed. Toasts are published at once and cleared by delayed work on the main queue.
 */
#include "model/StatusItemManager.h"

#include "app/Environment.h"
#include "app/SystemVersionGates.h"
#include "model/MenuBarCatalogPolicy.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/NativeVisibilityEngine.h"
#include "model/PlacementPolicy.h"
#include "model/TextCase.h"

namespace tovalin {

ItemCategory StatusItemManager::displayedTier(const MenuBarAppItem& item) const
{
    return displayedTier(item, NativeVisibilityEngine::shared().isAvailable());
}

ItemCategory StatusItemManager::displayedTier(const MenuBarAppItem& item, bool nativeEngineAvailable) const
{
    if (nativeEngineAvailable)
        return item.category();
    // From system version 26 on only the observation counts, not the ledger's confirmations.
    std::optional<std::string> confirmed;
    if (!SystemVersionGates::systemHidesMenuBarItems(m_env.system().osMajorVersion()))
        confirmed = MenuBarPlacementLedger::shared().confirmedCategory(item.bundleId());
    std::optional<std::string_view> saved;
    if (item.hasSavedTier())
        saved = rawValue(item.category());
    std::optional<std::string_view> observed;
    const auto& zones = m_observedZones.get();
    // Zones are keyed in lower case while the record keeps the system's spelling, so an
    // unconverted lookup could miss.
    if (auto it = zones.find(TextCase::lowercased(item.bundleId())); it != zones.end())
        observed = it->second;
    const auto raw = PlacementPolicy::displayedTier(saved, confirmed, observed);
    if (raw == "always_visible")
        return ItemCategory::alwaysVisible;
    if (raw == "always_hidden")
        return ItemCategory::alwaysHidden;
    // Any other raw value from the policy falls back to hidden.
    return ItemCategory::hidden;
}

bool StatusItemManager::includesMenuBarRule(const MenuBarAppItem& item) const
{
    return includesMenuBarRule(item, NativeVisibilityEngine::shared().isAvailable());
}

bool StatusItemManager::includesMenuBarRule(const MenuBarAppItem& item, bool nativeEngineAvailable) const
{
    return MenuBarCatalogPolicy::includesRule(item.hasSavedTier(), m_accessibleMenuBarCatalogReady.get(),
        hasAccessibleMenuBarItem(item.bundleId()), nativeEngineAvailable,
        m_attributedBundleIDs->count(TextCase::lowercased(item.bundleId())) > 0);
}

bool StatusItemManager::showsZonesPage() const
{
    if (NativeVisibilityEngine::shared().isAvailable())
        return false;
    return SystemVersionGates::systemHidesMenuBarItems(m_env.system().osMajorVersion())
        || m_attributedBundleIDs->empty();
}

void StatusItemManager::showToast(std::string text)
{
    // Without this the older toast's timer would clear the newer one early: with toasts at 0 s and
    // 2 s, the clear due at 2.5 s is dropped and the second stays until 4.5 s.
    m_toastWorkItem.cancel();
    publish(m_statusToast, std::optional<std::string>(std::move(text)));
    m_toastWorkItem.replace(m_env.mainQueue().asyncAfter(toastDuration, [this, token = m_liveness.token()] {
        // The work may outlive the manager, so the token is checked before any member is touched.
        if (!token.alive())
            return;
        m_env.animation().runAnimationGroup(toastFadeSeconds(m_env.system().reduceMotion()), true,
            [this] { publish(m_statusToast, std::optional<std::string>()); });
    }));
}

} // namespace tovalin
