/*
 * Maps zones to two sets of strings that must not be mixed: a zone's own name, which `fromRaw`
 * reads back, and the tier it is reported as. The folded zone is "folded" in the first and
 * "hidden" in the second.
 */
#include "model/PlacementZone.h"

namespace tovalin {

std::string_view rawValue(PlacementZone zone)
{
    switch (zone) {
    case PlacementZone::alwaysVisible:
        return "alwaysVisible";
    case PlacementZone::folded:
        return "folded";
    case PlacementZone::alwaysHidden:
        return "alwaysHidden";
    case PlacementZone::systemSide:
        return "systemSide";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// Searches through `rawValue`, so the spellings stand in one place; a tier value such as
// "always_visible" gives absent.
std::optional<PlacementZone> PlacementZones::fromRaw(std::string_view raw)
{
    for (PlacementZone zone : allCases)
        if (rawValue(zone) == raw)
            return zone;
    return std::nullopt;
}

std::optional<std::string_view> tierRawValue(PlacementZone zone)
{
    switch (zone) {
    case PlacementZone::alwaysVisible:
        return "always_visible";
    case PlacementZone::folded:
        return "hidden";
    case PlacementZone::alwaysHidden:
        return "always_hidden";
    case PlacementZone::systemSide:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tovalin
