#pragma once

#include "platform/PropertyValue.h"
#include "platform/UserDefaults.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tovalin {

/// A stored number of either kind (integer or real) as a double; absent for any other kind.
inline std::optional<double> storedNumber(const platform::PropertyValue& value)
{
    if (const auto* integer = value.getIf<int64_t>())
        return static_cast<double>(*integer);
    if (const auto* real = value.getIf<double>())
        return *real;
    return std::nullopt;
}

/// The number stored under `field` of a stored dictionary; absent when the field is missing or
/// holds another kind.
inline std::optional<double> storedNumberField(
    const platform::PropertyValue::Dictionary& fields, std::string_view field)
{
    const auto value = fields.find(std::string(field));
    return value == fields.end() ? std::nullopt : storedNumber(value->second);
}

/// The dictionary stored under `key`; absent when nothing is stored there, and absent after
/// `wrongKind` is told the kind of a value that is no dictionary.
inline std::optional<platform::PropertyValue::Dictionary> storedDictionary(const platform::UserDefaults& defaults,
    std::string_view key, const std::function<void(std::string_view kind)>& wrongKind)
{
    auto stored = defaults.object(key);
    if (!stored)
        return std::nullopt;
    if (auto* fields = stored->getIf<platform::PropertyValue::Dictionary>())
        return std::move(*fields);
    wrongKind(platform::kindName(*stored));
    return std::nullopt;
}

} // namespace tovalin
