#pragma once

#include "platform/PropertyValue.h"

#include <set>
#include <string>

namespace tovalin::platform {

/// The values to write when another process may have written the settings file since this one
/// last read it, as the platform's preferences service keeps changes key by key: each key this
/// process changed since then (`changedHere`) as this process holds it, absent when it removed
/// it; every other key as the file holds it now, absent when the file no longer has it.
PropertyValue::Dictionary mergedSettings(const PropertyValue::Dictionary& here, const PropertyValue::Dictionary& inFile,
    const std::set<std::string, std::less<>>& changedHere);

} // namespace tovalin::platform
