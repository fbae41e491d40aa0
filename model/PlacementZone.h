#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tovalin {

/// Where a status item sits relative to the program's own three items.
enum class PlacementZone {
    /// Between the fold separator and the arrow.
    alwaysVisible,
    /// Between the divider and the fold separator.
    folded,
    /// Left of the divider.
    alwaysHidden,
    /// From the arrow's left edge rightwards: outside the program's reach.
    systemSide,
};

namespace PlacementZones {
inline constexpr std::array<PlacementZone, 4> allCases = {
    PlacementZone::alwaysVisible,
    PlacementZone::folded,
    PlacementZone::alwaysHidden,
    PlacementZone::systemSide,
};
/// Exactly the four raw values, compared case-sensitively.
std::optional<PlacementZone> fromRaw(std::string_view raw);
} // namespace PlacementZones

/// The zone's own name: "alwaysVisible", "folded", "alwaysHidden", "systemSide".
std::string_view rawValue(PlacementZone zone);
/// The tier raw value a zone is reported as ("always_visible", "hidden", "always_hidden");
/// the system side is no tier.
std::optional<std::string_view> tierRawValue(PlacementZone zone);

} // namespace tovalin
