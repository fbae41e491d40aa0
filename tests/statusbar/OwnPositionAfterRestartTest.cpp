// A restart over a settings file whose own fold separator position is no usable number (a hand
// edit, another program): the value is left out with a log line, and the user's tiers stay as the
// first run left them, with what the first run learnt about the fold.

#include "app/LogNumber.h"
#include "platform/StatusBar.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/ProgramLife.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovalin {
namespace {

using platform::PropertyValue;
using testing::ProgramLife;

struct BadPosition {
    const char* name;
    PropertyValue stored;
    const char* logged;
};

void PrintTo(const BadPosition& bad, std::ostream* out)
{
    *out << bad.name;
}

class OwnPositionAfterRestart : public ::testing::TestWithParam<BadPosition> { };

TEST_P(OwnPositionAfterRestart, AFoldPositionThatIsNoNumberLeavesTheTiersAsTheyWere)
{
    const auto settings = testing::firstRunSettings(sim::defaultScenario(), [](ProgramLife&) {});
    const std::string foldKey = platform::preferredPositionKey("tovalin_separator");
    std::string unchangedBar;
    {
        ProgramLife restart(settings);
        restart.launch();
        restart.program.loop.advance(10);
        unchangedBar = restart.program.desktop.menuBarText();
    }
    ASSERT_NE(unchangedBar.find("Clipboard[22 off] CloudDrive[22 off]"), std::string::npos) << unchangedBar;

    auto edited = settings;
    edited[foldKey] = GetParam().stored;
    ProgramLife restart(edited);
    restart.launch();
    restart.program.loop.advance(10);

    EXPECT_EQ(restart.program.desktop.menuBarText(), unchangedBar);
    EXPECT_EQ(restart.program.log.count("menubar",
                  std::string("own position ignored name=tovalin_separator stored=") + GetParam().logged
                      + " restored=" + LogNumber::text(*settings.at(foldKey).getIf<double>()) + " from=placement"),
        1)
        << ::testing::PrintToString(restart.program.log.lines("menubar"));
    const auto after = restart.settings();
    EXPECT_EQ(after.at(foldKey), settings.at(foldKey));
    for (const auto& [key, value] : settings)
        EXPECT_TRUE(after.count(key)) << key << " was lost";
}

INSTANTIATE_TEST_SUITE_P(Stored, OwnPositionAfterRestart,
    ::testing::Values(BadPosition{"AString", PropertyValue("right"), "string"},
        BadPosition{"NotANumber", PropertyValue(std::numeric_limits<double>::quiet_NaN()), "nan"},
        BadPosition{"ADictionary", PropertyValue(PropertyValue::Dictionary{{"x", 3.0}}), "dictionary"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovalin
