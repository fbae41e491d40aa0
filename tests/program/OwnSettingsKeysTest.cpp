// The program's own settings keys: every key a run stores is one of them, so a file past the
// writer's bounds never loses the user's settings while another program's keys stay.

#include "program/OwnSettingsKeys.h"
#include "tests/support/ProgramLife.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

TEST(OwnSettingsKeys, EveryKeyARunStoresIsTheProgramsOwn)
{
    // A first run: the coach finished, the search, the fold, what it saw on the bar.
    const auto settings = testing::firstRunSettings(sim::defaultScenario(), [](testing::ProgramLife&) {});
    ASSERT_GT(settings.size(), 10u);
    for (const auto& [key, value] : settings)
        EXPECT_TRUE(isOwnSettingsKey(key)) << key;
}

TEST(OwnSettingsKeys, AnotherProgramsKeysAreNot)
{
    for (const char* key :
        {"org.other.program.00001", "NSWindow Frame Main", "com.zellaklabs.other.key", "language", "app_language2"})
        EXPECT_FALSE(isOwnSettingsKey(key)) << key;
}

} // namespace
} // namespace tovalin
