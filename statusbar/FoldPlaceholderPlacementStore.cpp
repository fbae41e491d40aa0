/*
 * Saves the own items' positions as one dictionary under a single defaults key and reads them back
 * all or nothing, so a damaged entry never yields a partial set. Loading leaves a bad entry in
 * place; it stays until a store replaces it or a forget removes it.
 */
#include "statusbar/FoldPlaceholderPlacementStore.h"

#include "app/Diag.h"
#include "app/SettingsKeys.h"
#include "app/StoredFields.h"
#include "platform/UserDefaults.h"

#include <cmath>
#include <string>

namespace tovalin::FoldPlaceholderPlacementStore {

using platform::PropertyValue;

namespace {

std::optional<OwnPositions> ignored(const std::string& what)
{
    MenuBarLog::log("placeholder placement ignored stored " + what + "; it is read again at the next fold");
    return std::nullopt;
}

/// The field's number; absent when the field is missing or not a finite number.
std::optional<double> position(const PropertyValue::Dictionary& fields, std::string_view field)
{
    const auto number = storedNumberField(fields, field);
    // NaN is refused too: it compares unequal to itself, so positions holding it would never equal
    // another set.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

} // namespace

std::optional<OwnPositions> load(const platform::UserDefaults& defaults)
{
    // The callback only logs, its result being dropped; the empty return comes from the check
    // below.
    const auto fields = storedDictionary(defaults, SettingsKeys::placeholderBesideFold.name,
        [](std::string_view kind) { ignored("value of type " + std::string(kind)); });
    if (!fields)
        return std::nullopt;
    const auto fold = position(*fields, foldField);
    const auto placeholder = position(*fields, placeholderField);
    // A missing hidden field is valid, but an unreadable one rejects the whole set: fold 300,
    // placeholder 301 and hidden "x" give nothing, not a set without a divider position.
    if (!fold || !placeholder || (fields->contains(std::string(hiddenField)) && !position(*fields, hiddenField)))
        return ignored("positions");
    return OwnPositions{*fold, *placeholder, position(*fields, hiddenField)};
}

void store(platform::UserDefaults& defaults, const OwnPositions& positions)
{
    PropertyValue::Dictionary fields{{std::string(foldField), PropertyValue(positions.fold)},
        {std::string(placeholderField), PropertyValue(positions.placeholder)}};
    // Left out when absent, which is how load recognises a divider without a position.
    if (positions.hidden)
        fields.emplace(std::string(hiddenField), PropertyValue(*positions.hidden));
    defaults.set(SettingsKeys::placeholderBesideFold.name, PropertyValue(std::move(fields)));
}

void forget(platform::UserDefaults& defaults)
{
    if (defaults.has(SettingsKeys::placeholderBesideFold.name))
        defaults.remove(SettingsKeys::placeholderBesideFold.name);
}

} // namespace tovalin::FoldPlaceholderPlacementStore
