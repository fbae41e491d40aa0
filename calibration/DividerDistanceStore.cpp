/*
 * Reads and writes one dictionary in the user defaults that holds a measured distance, the
 * applications it was measured beside and, optionally, their spans. Loading checks every field
 * before use and works in two grades: a bad distance or application list rejects the whole record,
 * while bad spans are dropped alone and the rest is still returned. Each rejection is logged, and
 * the caller sees only an absent value. Storing does no checks of its own, so an unusable number
 * is caught at the next load.
 */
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

// Logs and returns the absent value in one step, so that a failing check in `load` can leave with
// a single return.
std::optional<KeptDistance> ignored(const std::string& what)
{
    MenuBarLog::log("divider distance ignored stored " + what + "; it is measured again when the bar is next open");
    return std::nullopt;
}

/// A span no bar could hold.
bool unusableSpan(std::optional<double> span)
{
    // Zero is usable here, unlike for the distance itself: an application may take no room. The
    // finite test is needed because NaN passes both comparisons.
    return !span || !std::isfinite(*span) || *span < 0 || *span > MenuBarVisibilityPolicy::collapseLengthCeiling;
}

/// The spans: absent when none were stored, and absent with a log line when any of them is
/// unusable, as an application left without its span would be taken for one without folded items.
std::optional<KeptSpans> spansOf(const PropertyValue::Dictionary& fields)
{
    // Without the taken spans the departed ones are not looked at either. A stored but empty
    // dictionary is different: it gives spans that are present and empty.
    if (!fields.contains(spansField))
        return std::nullopt;
    auto ignoredSpans = [](const std::string& what) -> std::optional<KeptSpans> {
        MenuBarLog::log("divider distance ignored stored " + what
            + "; the distance is kept only beside the applications it was measured beside");
        return std::nullopt;
    };
    KeptSpans kept;
    for (const auto& [field, into] : {std::pair{spansField, &kept.taken}, {departedSpansField, &kept.departed}}) {
        const auto stored = fields.find(field);
        // Only the departed field can be missing at this point; its map then stays empty.
        if (stored == fields.end())
            continue;
        const auto* entries = stored->second.getIf<PropertyValue::Dictionary>();
        if (!entries)
            return ignoredSpans(std::string(field) + " of type " + platform::kindName(stored->second));
        for (const auto& [bundle, value] : *entries) {
            const auto span = storedNumber(value);
            // One bad entry drops both maps, including the entries already copied into `kept`.
            if (unusableSpan(span))
                return ignoredSpans(
                    std::string(field) + " " + bundle + "=" + (span ? LogNumber::text(*span) : std::string("none")));
            into->emplace(bundle, *span);
        }
    }
    return kept;
}

} // namespace

std::optional<KeptDistance> load(const platform::UserDefaults& defaults)
{
    // The callback is there for its log line; its return value is dropped, and the absent `fields`
    // ends the load.
    const auto fields
        = storedDictionary(defaults, key, [](std::string_view kind) { ignored("value of type " + std::string(kind)); });
    if (!fields)
        return std::nullopt;
    const auto distance = storedNumberField(*fields, distanceField);
    // No bar is wider than the longest length a separator may take.
    if (!distance || !std::isfinite(*distance) || !(*distance > 0)
        || *distance > MenuBarVisibilityPolicy::collapseLengthCeiling)
        return ignored("distance=" + (distance ? LogNumber::text(*distance) : std::string("none")));
    KeptDistance kept{*distance, {}, std::nullopt};
    const auto applications = fields->find(std::string(applicationsField));
    // A missing field and one of another kind both give null here and are rejected alike; an empty
    // list is accepted.
    const auto* list = applications == fields->end() ? nullptr : applications->second.getIf<PropertyValue::Array>();
    if (!list)
        return ignored("applications");
    for (const auto& application : *list) {
        const auto* text = application.getIf<std::string>();
        if (!text)
            return ignored("applications");
        kept.applications.push_back(*text);
    }
    // Read last and without a check: an absent result leaves the distance usable under the
    // stricter rule of the same applications.
    kept.spans = spansOf(*fields);
    return kept;
}

void store(platform::UserDefaults& defaults, const KeptDistance& kept)
{
    // The dictionary is built anew and replaces the stored value whole, so spans absent from
    // `kept` do not survive from an earlier write.
    PropertyValue::Dictionary fields{{std::string(distanceField), PropertyValue(kept.distance)},
        {std::string(applicationsField), PropertyValue::stringArray(kept.applications)}};
    auto dictionary = [](const std::map<std::string, double>& spans) {
        PropertyValue::Dictionary entries;
        for (const auto& [bundle, span] : spans)
            entries.emplace(bundle, PropertyValue(span));
        return PropertyValue(std::move(entries));
    };
    // Both fields are written even when their maps are empty, so that spans that are known but
    // empty load as present again rather than as never kept.
    if (kept.spans) {
        fields.emplace(std::string(spansField), dictionary(kept.spans->taken));
        fields.emplace(std::string(departedSpansField), dictionary(kept.spans->departed));
    }
    defaults.set(key, PropertyValue(std::move(fields)));
}

} // namespace tovalin::DividerDistanceStore
