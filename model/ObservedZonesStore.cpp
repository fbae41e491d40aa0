/*
 * Reads and writes the observed zones as one settings dictionary from bundle identifier to raw
 * tier string. Loading checks each entry by itself, so a malformed one is counted and skipped
 * while the rest survive.
 */
#include "model/ObservedZonesStore.h"

#include "app/Diag.h"
#include "app/SettingsKeys.h"
#include "app/StoredFields.h"
#include "model/ItemCategory.h"
#include "model/TextCase.h"

namespace tovalin::ObservedZonesStore {

Zones load(const platform::UserDefaults& defaults)
{
    const auto dictionary = storedDictionary(defaults, SettingsKeys::observedZones.name, [](std::string_view kind) {
        MenuBarLog::log("observed zones ignored stored value of type " + std::string(kind)
            + "; the zones are read again when the bar is next open");
    });
    if (!dictionary)
        return {};
    Zones zones;
    size_t skipped = 0;
    for (const auto& [bundleID, value] : *dictionary) {
        const auto* tier = value.getIf<std::string>();
        // The tier is parsed only to validate it; the map keeps the raw string.
        if (bundleID.empty() || !tier || !ItemCategories::fromRaw(*tier)) {
            ++skipped;
            continue;
        }
        // Keys that differ only in case fall together here, and the one visited later wins.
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
    defaults.set(SettingsKeys::observedZones.name, platform::PropertyValue(std::move(dictionary)));
}

} // namespace tovalin::ObservedZonesStore
