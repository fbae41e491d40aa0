#pragma once

#include "platform/PropertyValue.h"

#include <cstdint>
#include <optional>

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

} // namespace tovalin
