#pragma once

#include "platform/UserDefaults.h"

#include <map>
#include <string>
#include <string_view>

namespace tovalin::ObservedZonesStore {

/// The zone each application's icon was last seen in, kept across runs under
/// `SettingsKeys::observedZones`: a start that folds the bar at once from a stored length never
/// shows the zones to read them afresh, and icons pushed off beside long menus cannot be read at all.
using Zones = std::map<std::string, std::string>;

/// The stored zones, identifiers lower-cased. An absent key gives none; a value of another kind,
/// and entries that are not a tier raw value, are left out with a log line.
Zones load(const platform::UserDefaults& defaults);

/// Writes the zones as they are now (the defaults write only a changed value).
void store(platform::UserDefaults& defaults, const Zones& zones);

} // namespace tovalin::ObservedZonesStore
