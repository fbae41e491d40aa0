#include "calibration/DividerDistanceStore.h"

#include "app/Diag.h"
#include "app/LogNumber.h"
#include "calibration/CollapseLengthCache.h"
#include "calibration/StoredFields.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace tovalin::DividerDistanceStore {

using platform::PropertyValue;

namespace {

std::optional<KeptDistance> ignored(const std::string& what)
{
    MenuBarLog::log("divider distance ignored stored " + what + "; it is measured again when the bar is next open");
    return std::nullopt;
}

} // namespace

std::optional<KeptDistance> load(const platform::UserDefaults& defaults)
{
    const auto fields
        = storedDictionary(defaults, key, [](std::string_view kind) { ignored("value of type " + std::string(kind)); });
    if (!fields)
        return std::nullopt;
    const auto distance = storedNumberField(*fields, distanceField);
    // No bar is wider than the longest length a separator may take.
    if (!distance || !std::isfinite(*distance) || !(*distance > 0)
        || *distance > MenuBarVisibilityPolicy::collapseLengthCeiling)
        return ignored("distance=" + (distance ? LogNumber::text(*distance) : std::string("none")));
    KeptDistance kept{*distance, {}};
    const auto applications = fields->find(std::string(applicationsField));
    const auto* list = applications == fields->end() ? nullptr : applications->second.getIf<PropertyValue::Array>();
    if (!list)
        return ignored("applications");
    for (const auto& application : *list) {
        const auto* text = application.getIf<std::string>();
        if (!text)
            return ignored("applications");
        kept.applications.push_back(*text);
    }
    return kept;
}

void store(platform::UserDefaults& defaults, const KeptDistance& kept)
{
    defaults.set(key,
        PropertyValue(PropertyValue::Dictionary{{std::string(distanceField), PropertyValue(kept.distance)},
            {std::string(applicationsField), PropertyValue::stringArray(kept.applications)}}));
}

} // namespace tovalin::DividerDistanceStore
