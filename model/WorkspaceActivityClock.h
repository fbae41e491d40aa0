#pragma once

#include <optional>

namespace tovalin {

/// When an application last launched or quit, as the inventory saw it: the gap tracker holds
/// back for a moment after each. Dates are seconds since 1970 (the platform clock's `now`).
/// Kept per environment, so each test starts without a change; main thread only.
namespace WorkspaceActivityClock {

/// Absent until the first launch or quit after start.
std::optional<double> lastChange();
void setLastChange(std::optional<double> date);
void note(double date);
/// Seconds from the last change to `now`; absent before the first change.
std::optional<double> age(double now);

} // namespace WorkspaceActivityClock

} // namespace tovalin
