/*
 * Checks how ReviewPromptCenter records use of the app in the stored defaults: an install date, a
 * list of day keys and an engagement count. Each bookkeeping test calls the recording functions
 * and reads the result back through `defaults`. noteEngagement() takes no time argument and
 * follows the virtual clock of `loop`, so that clock has to be moved first where the day matters.
 */
#include "guidance/ReviewPromptCenter.h"
#include "app/SettingsKeys.h"
#include "tests/support/EnvironmentFixture.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

// 2027-01-01 00:00 UTC.
constexpr double kNewYear = 1'798'761'600.0;

} // namespace

class UsageBookkeeping : public EnvironmentFixture {
protected:
    std::optional<std::vector<std::string>> days() const
    {
        return defaults.readStringList(SettingsKeys::reviewUseDays.name).optional();
    }
};

TEST_F(UsageBookkeeping, InstallDateIsWrittenOnceAndRepairedWhenNotPositive)
{
    ReviewPromptCenter::recordInstallDateIfMissing(kNewYear);
    ReviewPromptCenter::recordInstallDateIfMissing(kNewYear + 86400);
    EXPECT_EQ(defaults.readNumber(SettingsKeys::installDate.name).optional(), kNewYear);

    // Zero, a negative number and text all count as no date. The stamp kNewYear + 10 differs from
    // the one written above, so finding it proves a rewrite.
    for (platform::PropertyValue bad :
        {platform::PropertyValue(0.0), platform::PropertyValue(-5), platform::PropertyValue("yesterday")}) {
        defaults.set(SettingsKeys::installDate.name, bad);
        ReviewPromptCenter::recordInstallDateIfMissing(kNewYear + 10);
        EXPECT_EQ(defaults.readNumber(SettingsKeys::installDate.name).optional(), kNewYear + 10);
    }
}

TEST_F(UsageBookkeeping, DayKeysFollowTheLocalCalendar)
{
    EXPECT_EQ(ReviewPromptCenter::dayKey(kNewYear, 0), "2027-01-01");
    EXPECT_EQ(ReviewPromptCenter::dayKey(kNewYear - 1, 0), "2026-12-31");
    // One hour ahead of UTC, 23:30 UTC is already the next day.
    EXPECT_EQ(ReviewPromptCenter::dayKey(kNewYear - 1800, 3600), "2027-01-01");
    // One hour behind, 23:30 UTC is 22:30 on the same day.
    EXPECT_EQ(ReviewPromptCenter::dayKey(kNewYear - 1800, -3600), "2026-12-31");
    EXPECT_EQ(ReviewPromptCenter::dayKey(951'782'400.0, 0), "2000-02-29");
    EXPECT_EQ(ReviewPromptCenter::dayKey(0, 0), "1970-01-01");
}

TEST_F(UsageBookkeeping, UseAtMidnightGivesTwoDaysInOrder)
{
    // The first call is given 23:59 outright; the second reads the clock, which therefore has to
    // stand at 00:01 before it runs.
    ReviewPromptCenter::noteUseDay(kNewYear - 60);
    loop.advance(kNewYear + 60 - loop.now());
    ReviewPromptCenter::noteEngagement();
    EXPECT_EQ(days(), (std::vector<std::string>{"2026-12-31", "2027-01-01"}));
}

TEST_F(UsageBookkeeping, TenExpansionsOnOneDayAddOneDayAndTen)
{
    for (int i = 0; i < 10; ++i) {
        ReviewPromptCenter::noteEngagement();
        loop.advance(60);
    }
    EXPECT_EQ(days(), std::vector<std::string>{"2027-01-01"});
    EXPECT_EQ(defaults.readInteger(SettingsKeys::reviewEngagementCount.name).optional(), 10);
}

TEST_F(UsageBookkeeping, StoredListIsLeftAloneUntilANewDay)
{
    // Out of order and with a repeat, but 2027-01-01 is already in it, so nothing is rewritten.
    // Adding 2027-01-02 then sorts the list and drops the repeat, which leaves three entries.
    const auto messy = platform::PropertyValue::stringArray({"2027-01-01", "2026-05-01", "2027-01-01"});
    defaults.set(SettingsKeys::reviewUseDays.name, messy);
    ReviewPromptCenter::noteUseDay(kNewYear);
    EXPECT_EQ(defaults.object(SettingsKeys::reviewUseDays.name), messy);

    ReviewPromptCenter::noteUseDay(kNewYear + 86400);
    EXPECT_EQ(days(), (std::vector<std::string>{"2026-05-01", "2027-01-01", "2027-01-02"}));
}

// The count is read from whatever was stored: at the largest integer it stays there.
TEST_F(UsageBookkeeping, TheEngagementCountStopsAtTheLargestInteger)
{
    // 41.9 is cut to 41 before the one is added; rounding first would give 43. Adding one to
    // INT64_MAX would overflow a signed integer, which is undefined in C++.
    const std::vector<std::pair<platform::PropertyValue, int64_t>> cases{
        {platform::PropertyValue(INT64_MAX), INT64_MAX},
        {platform::PropertyValue(INT64_MAX - 1), INT64_MAX},
        {platform::PropertyValue(INT64_MIN), INT64_MIN + 1},
        {platform::PropertyValue(41.9), 42},
    };
    for (const auto& [stored, expected] : cases) {
        defaults.set(SettingsKeys::reviewEngagementCount.name, stored);
        ReviewPromptCenter::noteEngagement();
        EXPECT_EQ(defaults.readInteger(SettingsKeys::reviewEngagementCount.name).optional(), expected) << expected;
    }
}
