/*
 * Keeps usage figures in the user defaults: a first date, a set of day strings and a counter. An
 * engagement records its day first and then raises the counter, so two on one day add one day and
 * two counts. Days go through `dayKey`, which shifts the time to local and turns whole days into a
 * calendar date.
 */
#include "guidance/ReviewPromptCenter.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/SettingsKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>

namespace tovalin {

namespace {

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

// Gregorian date of a day count since 1970-01-01 (H. Hinnant's days-to-civil).
CivilDate civilFromDays(int64_t z)
{
    // Shifts the count so that 0 is 0000-03-01. With years starting in March the leap day comes
    // last, so month lengths follow one formula. Day 0 becomes 719468: era 4, year of era 369, day
    // of year 306, which gives 1 January, and the year moves on from 1969 to 1970.
    z += 719468;
    // Integer division truncates toward zero, so a negative count is lowered first to round down;
    // -1 belongs to era -1, not 0.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2 ? 1 : 0), m, d};
}

// The count as the platform's integer read gives it: a real is truncated, anything else is 0.
int64_t storedCount(const platform::UserDefaults& defaults)
{
    if (auto integer = defaults.readInteger(SettingsKeys::reviewEngagementCount.name); integer.ok())
        return integer.value;
    const auto real = defaults.readNumber(SettingsKeys::reviewEngagementCount.name);
    // The bound keeps the cast below within the range of int64_t, where a larger or non-finite
    // value would be undefined.
    if (!real.ok() || !std::isfinite(real.value) || std::fabs(real.value) > 9e15)
        return SettingsKeys::reviewEngagementCount.fallback;
    return static_cast<int64_t>(real.value);
}

} // namespace

std::string ReviewPromptCenter::dayKey(double date, double localOffset)
{
    const double local = date + localOffset;
    // A date the calendar cannot place gives zero components, as the format asks.
    if (!std::isfinite(local) || std::fabs(local) > 1e15)
        return "0000-00-00";
    // Rounding down matters before 1970: -1 s is day -1, 1969-12-31, where truncation would give
    // 1970-01-01.
    const auto days = static_cast<int64_t>(std::floor(local / 86400.0));
    const CivilDate civil = civilFromDays(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(civil.year), civil.month, civil.day);
    return text;
}

void ReviewPromptCenter::recordInstallDateIfMissing(double now)
{
    auto& defaults = Environment::current().defaults();
    const double stored
        = defaults.readNumber(SettingsKeys::installDate.name).valueOr(SettingsKeys::installDate.fallback);
    if (stored > 0)
        return;
    defaults.set(SettingsKeys::installDate.name, now);
}

void ReviewPromptCenter::noteUseDay(double now)
{
    auto& env = Environment::current();
    auto& defaults = env.defaults();
    const std::string today = dayKey(now, env.clock().localOffset(now));

    std::set<std::string> days;
    if (auto stored = defaults.object(SettingsKeys::reviewUseDays.name)) {
        if (const auto* array = stored->getIf<platform::PropertyValue::Array>()) {
            size_t skipped = 0;
            for (const auto& element : *array) {
                if (const auto* day = element.getIf<std::string>())
                    days.insert(*day);
                else
                    ++skipped;
            }
            // Skipped entries leave the store only when a new day is written below; otherwise the
            // stored array stays as it is.
            if (skipped)
                Diag::log("review use days skipped malformed entries count=" + std::to_string(skipped));
        } else {
            Diag::log("review use days ignored stored value of type " + std::string(platform::kindName(*stored)));
        }
    }
    if (!days.insert(today).second)
        return;
    // The set hands the days over sorted and without duplicates; zero-padded keys with four-digit
    // years sort by date.
    defaults.set(SettingsKeys::reviewUseDays.name,
        platform::PropertyValue::stringArray(std::vector<std::string>(days.begin(), days.end())));
}

void ReviewPromptCenter::noteEngagement()
{
    auto& env = Environment::current();
    noteUseDay(env.clock().now());
    auto& defaults = env.defaults();
    const int64_t count = storedCount(defaults);
    // A count at the largest integer stays there rather than wrap to a negative one.
    defaults.set(
        SettingsKeys::reviewEngagementCount.name, count < std::numeric_limits<int64_t>::max() ? count + 1 : count);
}

} // namespace tovalin
