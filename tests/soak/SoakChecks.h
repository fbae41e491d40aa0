#pragma once

#include "tests/soak/SoakWorld.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovalin::soak {

/// What a check found wrong, in words; absent when all holds.
using Finding = std::optional<std::string>;

/// After every step: the main thread never stood still for long and the main queue did not run
/// away.
Finding checkNothingHung(SoakWorld& world);

/// A rest's first minute may still hold what the step before it began (a search, a recovery, a
/// discovery of the shelf's items); the quiet check counts only what is logged after it.
inline constexpr double kRestMayStillBeBusy = 60.0;

/// After a rest long enough for every short timer to have run: the own items stand in their
/// order or the program knows they do not; a folded bar keeps its promise or says why not; nothing borrowed outlives
/// its owner; an application whose items all stand in the zone the open bar last showed them in is listed under
/// that zone's tab of the Icon Shelf; the bookkeeping stays bounded; the settings file holds exactly what the program
/// holds; and the program was quiet in the log while nothing happened (`linesAfterFirstMinute`: what it logged after
/// the rest's first minute).
Finding checkAtRest(SoakWorld& world, uint64_t linesAfterFirstMinute, double restSeconds);

/// After every step (`dragged`: it ⌘-dragged an item): forgets where the bar showed an
/// application that has moved since (and everything while the own items stand out of order);
/// after a rest (`restSeconds`: how long it lasted) that follows the bar's opening whole or a
/// ⌘-drag, and outlasts the program's reading of them, also notes where the bar open whole shows
/// each application whose items are all in view and in one zone, as the program reads it then.
/// Kept in `SoakWorld::zonesSeenWhole` for the tab check at rest.
void noteZonesSeenWhole(SoakWorld& world, std::optional<double> restSeconds, bool dragged);

/// After the program was terminated: every other application's item can show again.
Finding checkAfterTerminate(SoakWorld& world);

} // namespace tovalin::soak
