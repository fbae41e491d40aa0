#pragma once

#include "platform/PropertyValue.h"

#include <set>
#include <string>
#include <vector>

namespace tovalin::platform {

/// The values to write when another process may have written the settings file since this one
/// last read it, as the platform's preferences service keeps changes key by key: each key this
/// process changed since then (`changedHere`) as this process holds it, absent when it removed
/// it; every other key as the file holds it now, absent when the file no longer has it.
PropertyValue::Dictionary mergedSettings(const PropertyValue::Dictionary& here, const PropertyValue::Dictionary& inFile,
    const std::set<std::string, std::less<>>& changedHere);

/// The keys whose values differ between `before` and `after`, added and removed ones included,
/// in key order: what a merge changed for this process's observers.
std::vector<std::string> keysThatDiffer(
    const PropertyValue::Dictionary& before, const PropertyValue::Dictionary& after);

} // namespace tovalin::platform
