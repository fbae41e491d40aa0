// A restart over a settings file whose own item positions are no usable number or name no place on
// the bar (a hand edit, another program): the value is left out with a log line, and the user's
// tiers stay as the first run left them, with what the first run learnt about the fold. Positions
// that put the own items out of order keep the bar open whole rather than fold it wrong.

#include "app/LogNumber.h"
#include "app/SettingsKeys.h"
#include "model/StatusItemManager.h"
#include "platform/StatusBar.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/ProgramLife.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// What a restart over the first run's settings shows and keeps.
struct RestartReading {
    std::string bar;
    std::map<std::string, std::string> displayedTiers;
    std::optional<PropertyValue> storedZones;
    std::optional<PropertyValue> storedTiers;
};

RestartReading readRestart(ProgramLife& restart)
{
    restart.launch();
    restart.program.loop.advance(10);
    const auto settings = restart.settings();
    auto stored = [&](std::string_view key) {
        const auto it = settings.find(std::string(key));
        return it == settings.end() ? std::nullopt : std::optional<PropertyValue>(it->second);
    };
    return {restart.program.desktop.menuBarText(), StatusItemManager::shared().menuBarAssignments(),
        stored(SettingsKeys::observedZones.name), stored(SettingsKeys::tiers.name)};
}

std::string caseName(std::string_view item, double position)
{
    const std::string number = position < 0 ? "Minus" + LogNumber::text(-position) : LogNumber::text(position);
    std::string name(item);
    name += "_";
    for (const char c : number)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : 'x';
    return name;
}

// A number that names no place among the items: beyond every item on the bar, or 0 and below.
class OwnPositionOffTheBar : public ::testing::TestWithParam<std::tuple<const char*, double>> {
protected:
    static void SetUpTestSuite()
    {
        settings = testing::firstRunSettings(sim::defaultScenario(), [](ProgramLife&) {});
        ProgramLife restart(settings);
        unchanged = readRestart(restart);
    }

    /// A restart with `stored` under the item's position shows and keeps what a restart without
    /// the edit does, and names the value once.
    static void expectNothingMoves(const std::string& name, const PropertyValue& stored, const std::string& logged)
    {
        ASSERT_NE(unchanged.bar.find("Clipboard[22 off] CloudDrive[22 off]"), std::string::npos) << unchanged.bar;
        ASSERT_TRUE(unchanged.storedZones);

        auto edited = settings;
        edited[platform::preferredPositionKey(name)] = stored;
        ProgramLife restart(edited);
        const auto reading = readRestart(restart);

        EXPECT_EQ(reading.bar, unchanged.bar);
        EXPECT_EQ(reading.displayedTiers, unchanged.displayedTiers);
        EXPECT_EQ(reading.storedZones, unchanged.storedZones);
        EXPECT_EQ(reading.storedTiers, unchanged.storedTiers);
        EXPECT_EQ(restart.program.log.count("menubar", "own position ignored name=" + name + " stored=" + logged), 1)
            << ::testing::PrintToString(restart.program.log.lines("menubar"));
    }

    static inline PropertyValue::Dictionary settings;
    static inline RestartReading unchanged;
};

TEST_P(OwnPositionOffTheBar, MovesNoApplicationAndIsNamedInTheLog)
{
    const auto [name, position] = GetParam();
    expectNothingMoves(name, PropertyValue(position), LogNumber::text(position));
}

TEST_F(OwnPositionOffTheBar, APlaceholderPositionOfAnotherKindIsNamedAndTakesItsKeptPlace)
{
    expectNothingMoves("tovalin_fold_placeholder", PropertyValue("left"), "string");
}

INSTANTIATE_TEST_SUITE_P(Stored, OwnPositionOffTheBar,
    ::testing::Combine(::testing::Values("tovalin_toggle", "tovalin_separator", "tovalin_always_hidden_separator",
                           "tovalin_fold_placeholder"),
        ::testing::Values(1400.0, 5000.0, 1e308, -1.0, 0.0)),
    [](const auto& info) { return caseName(std::get<0>(info.param), std::get<1>(info.param)); });

// Out of order, the separators cannot hide: the restart's first fold would show the hidden items,
// and a lengthened separator leaves the order unreadable from then on.
TEST(OwnOrderAfterRestart, PositionsOutOfOrderKeepTheBarOpenWholeFromTheStart)
{
    const auto settings = testing::firstRunSettings(sim::defaultScenario(), [](ProgramLife&) {});
    const std::vector<std::pair<const char*, const char*>> swaps{
        {"tovalin_separator", "tovalin_always_hidden_separator"},
        {"tovalin_toggle", "tovalin_separator"},
        {"tovalin_toggle", "tovalin_always_hidden_separator"},
    };
    for (const auto& [right, left] : swaps) {
        SCOPED_TRACE(std::string(right) + " left of " + left);
        auto edited = settings;
        std::swap(edited.at(platform::preferredPositionKey(right)), edited.at(platform::preferredPositionKey(left)));
        ProgramLife restart(edited);
        testing::EveryLayoutJudge judge(restart.program.desktop, testing::hiddenItemInViewBreach);
        restart.launch();
        // Through the start-up's retries and what follows them.
        restart.program.loop.advance(10);
        judge.judge();
        EXPECT_EQ(judge.breaches(), "");
        EXPECT_EQ(restart.program.log.count("menubar", "collapse withheld reason=order trigger=startup"), 1)
            << restart.program.desktop.menuBarText();
    }
}

// A repair made while the folded items are shown remakes the items the shelf's divider length was
// worked out from: laid out as the shelf again, the remade divider would leave hidden items in view.
TEST(OwnOrderAfterRestart, ARepairWhileTheFoldedItemsAreShownOpensTheBarWhole)
{
    const auto settings = testing::firstRunSettings(sim::defaultScenario(), [](ProgramLife&) {});
    ProgramLife restart(settings);
    restart.launch();
    restart.program.loop.advance(10);
    auto& bar = StatusBarController::shared();
    bar.expandBar(false, true);
    restart.program.loop.advance(1);
    ASSERT_TRUE(bar.isExpanded().get() && !bar.isDeepExpanded().get()) << restart.program.desktop.menuBarText();

    testing::EveryLayoutJudge judge(restart.program.desktop, testing::hiddenItemInViewBreach);
    bar.repairMenuBarOrder();
    ASSERT_EQ(restart.program.log.count("menubar", "own-order repair"), 1);
    EXPECT_TRUE(bar.isDeepExpanded().get());
    restart.program.loop.advance(1);
    judge.judge();
    EXPECT_EQ(judge.breaches(), "");
}

} // namespace
} // namespace tovalin
