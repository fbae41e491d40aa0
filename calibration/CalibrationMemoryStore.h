#pragma once

#include "calibration/CalibrationMemory.h"

#include <string_view>

namespace tovalin {

namespace platform {
class UserDefaults;
}

/// The calibration memory in the user defaults: ten keys, three writers and the restore at
/// launch. Values are written when they change, never at exit.
namespace CalibrationMemoryStore {

/// Reads the memory back at launch: the lengths, the menu-limited keys and the fold tails that
/// still fit their screens, then writes the cleaned lengths back and adopts the stored cliff
/// record when it belongs to this configuration. A stored value of the wrong kind, a number that
/// is not finite, a negative or impossibly long length, a gap that is not positive and a key of
/// the wrong shape are each skipped with a log line; the rest is kept. `frontmost` is the front
/// application's bundle identifier, or "none", for the log.
CalibrationMemory restore(
    platform::UserDefaults& defaults, const CalibrationScreens& screens, std::string_view frontmost);

/// Drops the lengths that hide nothing, then writes the four length maps (the per-application one
/// always, the others only when not empty, else removes them) and the menu-limited keys sorted.
void persistPerAppLengths(CalibrationMemory& memory, platform::UserDefaults& defaults);
/// Writes the cliff record when there is one, then the lengths.
void persistCliffCache(CalibrationMemory& memory, platform::UserDefaults& defaults);
/// Writes the verified fold tails that hide something and their bases; removes both keys when
/// none qualifies.
void persistFoldTails(const CalibrationMemory& memory, platform::UserDefaults& defaults);

} // namespace CalibrationMemoryStore

} // namespace tovalin
