#pragma once

#include "model/UsageBookkeepingSeam.h"

#include <string>
#include <string_view>

namespace tovalin {

/// Usage figures kept in the user defaults: the date of the first launch, the days of use and
/// the number of bar expansions. Nothing in the program reads them back. Dates are seconds
/// since 1970. Main thread.
namespace ReviewPromptCenter {

/// Stores `now` unless a date greater than 0 is already stored.
void recordInstallDateIfMissing(double now);
/// Adds `now`'s day to the stored days; writes only when the day is new.
void noteUseDay(double now);
/// Today as a day of use, and one more expansion.
void noteEngagement();

/// "%04d-%02d-%02d" of `date` in local time, `localOffset` seconds ahead of UTC.
std::string dayKey(double date, double localOffset);

} // namespace ReviewPromptCenter

/// The bookkeeping as the inventory and the bar reach it.
class ReviewPromptEngagements final : public UsageBookkeepingSeam {
public:
    void noteEngagement() override { ReviewPromptCenter::noteEngagement(); }
};

} // namespace tovalin
