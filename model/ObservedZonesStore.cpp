#include "model/ObservedZonesStore.h"

#include "app/Diag.h"
#include "model/ItemCategory.h"
#include "model/TextCase.h"

namespace tovalin::ObservedZonesStore {

Zones load(const platform::UserDefaults& defaults)
{
    const auto stored = defaults.object(key);
    if (!stored)
        return {};
    const auto* dictionary = stored->getIf<platform::PropertyValue::Dictionary>();
    if (!dictionary) {
        MenuBarLog::log("observed zones ignored stored value of type " + std::string(platform::kindName(*stored))
            + "; the zones are read again when the bar is next open");
        return {};
    }
    Zones zones;
    size_t skipped = 0;
    for (const auto& [bundleID, value] : *dictionary) {
        const auto* tier = value.getIf<std::string>();
        if (bundleID.empty() || !tier || !ItemCategories::fromRaw(*tier)) {
            ++skipped;
            continue;
        }
        zones[TextCase::lowercased(bundleID)] = *tier;
    }
    if (skipped)
        MenuBarLog::log("observed zones skipped malformed entries count=" + std::to_string(skipped));
    return zones;
}

void store(platform::UserDefaults& defaults, const Zones& zones)
{
    platform::PropertyValue::Dictionary dictionary;
    for (const auto& [bundleID, tier] : zones)
        dictionary.emplace(bundleID, tier);
    defaults.set(key, platform::PropertyValue(std::move(dictionary)));
}

} // namespace tovalin::ObservedZonesStore
