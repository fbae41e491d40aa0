#pragma once

#include "platform/PropertyValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

} // namespace tovalin
