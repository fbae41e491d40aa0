// The always-hidden divider while the shelf is expanded, on the simulated desktop and the
// virtual clock: its length from the cliff and the folded items' width, and its checks.

#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "platform/sim/SimulatedDesktop.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/OnboardedLaptop.h"
#include "tests/support/ProgramLife.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// The plain screen with the own items right of A and B (folded) and C (always hidden), Files
/// in front, and Mail, whose menus reach far right, not in front. The start-up collapse's search
/// finds the screen's cliff.
class ShelfDividerOnTheDesktop : public DesktopFixture {
protected:
    StatusBarController& start(const std::function<void(sim::Scenario&)>& change = {})
    {
        auto scenario = plainScenario(27);
        sim::AppSetup mail;
        mail.bundleIdentifier = "com.example.mail";
        mail.name = "Mail";
        mail.menusWidth = 700;
        scenario.apps.push_back(mail);
        if (change)
            change(scenario);
        desktop.load(scenario);
        defaults.set(platform::preferredPositionKey("tovalin_toggle"), platform::PropertyValue(1.0));
        defaults.set(platform::preferredPositionKey("tovalin_separator"), platform::PropertyValue(2.0));
        defaults.set(platform::preferredPositionKey("tovalin_always_hidden_separator"), platform::PropertyValue(25.0));
        // The longest shelf timer, so the checks run before the bar folds again.
        defaults.set("autoCollapseDelay", platform::PropertyValue(30.0));
        OnboardingStore::finish();
        bar = &StatusBarController::shared();
        bar->finishStartup();
        loop.advance(10);
        return *bar;
    }

    /// Opens the shelf (the folded items) and lets its checks run.
    void openShelf(double seconds = 5)
    {
        bar->expandBar(false, true);
        loop.advance(seconds);
    }

    double divider() const { return StatusBarControllerTestSeam(*bar).alwaysHiddenSeparatorStatusItem()->length(); }
    double planned()
    {
        auto& shelf = bar->calibration().shelfDivider();
        return shelf.plannedLength(StatusBarControllerTestSeam(*bar).frontmostBundleID());
    }

    /// The lengths the checks read, in order, with their verdicts.
    std::vector<std::pair<int, std::string>> checks() const
    {
        std::vector<std::pair<int, std::string>> out;
        const std::regex pattern("shelf verify length=(-?[0-9]+) verdict=([a-zA-Z-]+)");
        for (const auto& line : log.lines("menubar")) {
            std::smatch match;
            if (std::regex_search(line, match, pattern))
                out.emplace_back(std::stoi(match[1]), match[2]);
        }
        return out;
    }
    int count(std::string_view fragment) const { return log.count("menubar", fragment); }
    std::string menubarLog() const
    {
        std::string text;
        for (const auto& line : log.lines("menubar"))
            text += line + "\n";
        return text;
    }

    StatusBarController* bar = nullptr;
};

} // namespace

TEST_F(ShelfDividerOnTheDesktop, ARoomyBarAcceptsThePlannedLengthAtOnce)
{
    start();
    ASSERT_TRUE(bar->calibration().dividerDistance());
    EXPECT_GT(*bar->calibration().dividerDistance(), 0);
    openShelf();
    const double length = planned();
    EXPECT_GT(length, 100) << "the divider pushes the always-hidden item off";
    EXPECT_EQ(divider(), length);
    const auto seen = checks();
    ASSERT_EQ(seen.size(), 1u) << menubarLog();
    EXPECT_EQ(seen[0], std::make_pair(static_cast<int>(length), std::string("laidOut")));
    EXPECT_EQ(count("shelf held length=" + std::to_string(static_cast<int>(length))), 1);
    EXPECT_FALSE(bar->calibration().shelfDivider().cap());
    const std::string shown = std::to_string(static_cast<int>(length));
    EXPECT_EQ(bar->calibration().shelfDivider().signalText(),
        "hiddenSignals screenNil=false occlusion=2 buttonW=" + shown + " length=" + shown + " stale=false");
}

TEST_F(ShelfDividerOnTheDesktop, AnEjectedDividerStepsDownToTheLongestLengthThatStays)
{
    start();
    // From now on the bar ejects any item longer than 300 pt.
    desktop.options().lengthCap = 300;
    openShelf(15);
    EXPECT_GT(count("verdict=ejected"), 0);
    EXPECT_LE(divider(), 300);
    EXPECT_GT(divider(), 300 - 8) << "bisection stops within 8 pt of the cliff";
    const auto seen = checks();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(static_cast<int>(divider()), std::string("laidOut")));
    EXPECT_LE(seen.size(), 12u);
}

TEST_F(ShelfDividerOnTheDesktop, ALengthAcceptedForAnotherApplicationDoesNotHoldTheDividerAtARejectedOne)
{
    // Mail answers no Accessibility message, so its divider is planned from its fold length, not
    // fitted to where its menus end.
    start([](sim::Scenario& s) { s.apps.back().accessibility.hung = true; });
    openShelf();
    const int accepted = static_cast<int>(divider());
    ASSERT_EQ(count("shelf held length=" + std::to_string(accepted)), 1);

    // Mail comes to the front while the shelf shows; its menus reach into the room the divider
    // takes for Files. The divider is planned for Mail at once and checked.
    const auto before = checks().size();
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    loop.advance(2);
    ASSERT_LE(planned(), accepted);
    openShelf(15);
    const auto seen = checks();
    ASSERT_GT(seen.size(), before);
    EXPECT_EQ(seen[before].second, "menus-evicted") << menubarLog();
    EXPECT_EQ(count("shelf accepted stale length=" + std::to_string(accepted)), 1);
    // No check reads a length the one before it rejected, and the search ends on a laid-out
    // length well within the bound.
    for (auto i = before + 1; i < seen.size(); ++i) {
        if (seen[i - 1].second == "menus-evicted" || seen[i - 1].second == "ejected") {
            EXPECT_LT(seen[i].first, seen[i - 1].first) << i;
        }
    }
    EXPECT_LE(seen.size() - before, 12u);
    EXPECT_EQ(seen.back().second, "laidOut");
    const auto settled = seen.size();
    loop.advance(5);
    EXPECT_EQ(checks().size(), settled) << "the divider stays checked and still";
}

// A cap belongs to the room it was found in. Found while Notes, whose menus keep the fold
// shorter, is in front, it stays through Notes's collapse; Files's room is more than 8 pt
// larger, so the next collapse with Files in front drops it and the shelf opens at the whole
// planned length again.
TEST_F(ShelfDividerOnTheDesktop, ACollapseReleasesTheCapOnceTheRoomGrewBeyondTheRoomItWasFoundIn)
{
    start([](sim::Scenario& s) {
        sim::AppSetup notes;
        notes.bundleIdentifier = "com.example.notes";
        notes.name = "Notes";
        notes.menusWidth = 640;
        s.apps.push_back(notes);
    });
    // A first opening settles the divider distance the room is computed from.
    openShelf();
    bar->collapseBar("explicit");
    loop.advance(2);
    ASSERT_TRUE(desktop.activate("com.example.notes"));
    loop.advance(5);
    // Only while the shelf is open the bar ejects anything longer than 300 pt, so the collapsed
    // fold keeps its length.
    bar->expandBar(false, true);
    desktop.options().lengthCap = 300;
    loop.advance(15);
    desktop.options().lengthCap.reset();
    ASSERT_TRUE(bar->calibration().shelfDivider().cap()) << menubarLog();
    const double notesRoom = planned();

    bar->collapseBar("explicit");
    loop.advance(2);
    EXPECT_EQ(count("shelf cap cleared"), 0) << "the room is the one the cap was found in" << menubarLog();
    EXPECT_TRUE(bar->calibration().shelfDivider().cap());

    ASSERT_TRUE(desktop.activate("com.example.files"));
    loop.advance(2);
    ASSERT_GT(planned(), notesRoom + 8) << menubarLog();
    EXPECT_EQ(count("shelf cap cleared"), 0) << "only a collapse releases it";
    bar->expandBar(true, true);
    loop.advance(1);
    bar->collapseBar("explicit");
    loop.advance(2);
    EXPECT_EQ(count("shelf cap cleared room=" + std::to_string(static_cast<int>(planned()))), 1) << menubarLog();
    EXPECT_FALSE(bar->calibration().shelfDivider().cap());
    openShelf();
    EXPECT_EQ(divider(), planned()) << "no longer held at the cap";
}

// While the user presses in the menu bar the check waits half a second at a time: it runs once
// the button is up, and after nine waits it gives up until the next shelf opening.
TEST_F(ShelfDividerOnTheDesktop, TheCheckWaitsWhileTheUserDragsAndGivesUpAfterNineTries)
{
    start();
    const auto pressInTheBar = [&](bool down) {
        desktop.movePointer({700, 970});
        desktop.input().setPressedMouseButtons(down ? platform::MouseButtons::left : 0);
    };

    pressInTheBar(true);
    bar->expandBar(false, true);
    loop.advance(1.5);
    EXPECT_EQ(count("shelf verify deferred reason=drag"), 3) << menubarLog();
    EXPECT_EQ(checks().size(), 0u);
    pressInTheBar(false);
    loop.advance(1);
    EXPECT_EQ(checks().size(), 1u) << "the next try runs once the button is up";

    bar->collapseBar("explicit");
    loop.advance(2);
    log.clear();
    pressInTheBar(true);
    bar->expandBar(false, true);
    loop.advance(10);
    EXPECT_EQ(count("shelf verify deferred reason=drag"), 9) << menubarLog();
    pressInTheBar(false);
    loop.advance(5);
    EXPECT_EQ(checks().size(), 0u) << "given up: nothing checks the divider until the shelf opens again";
}

// Every apply of an open shelf checks the divider again; a shelf kept open while an application
// comes and goes forty times stops checking after 32 checks, and the next opening checks afresh.
TEST_F(ShelfDividerOnTheDesktop, OneShelfOpeningRunsAtMost32Checks)
{
    start([](sim::Scenario& s) {
        sim::AppSetup timer;
        timer.bundleIdentifier = "com.example.timer";
        timer.name = "Timer";
        timer.activationPolicy = platform::ActivationPolicy::accessory;
        timer.running = false;
        sim::ItemSetup item;
        item.autosaveName = "Timer";
        item.width = 30;
        timer.items = {item};
        s.apps.push_back(timer);
    });
    openShelf();
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(i % 2 == 0 ? desktop.launch("com.example.timer") : desktop.quit("com.example.timer"));
        loop.advance(0.5);
    }
    // A check a newer apply superseded before it ran counts as well.
    const auto checked = checks().size();
    EXPECT_LE(checked, 32u);
    EXPECT_GE(checked, 24u) << "the applies did check";
    EXPECT_GT(count("shelf verify limit checks=32"), 0);

    bar->collapseBar("explicit");
    loop.advance(2);
    openShelf();
    EXPECT_EQ(checks().size(), checked + 1) << "a new opening checks again";
}

namespace {

/// The onboarded laptop with Files' short menus in front, the bar on the laptop or on a 2560-pt
/// display to its right.
class ShelfDividerBesideShortMenus : public DesktopFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        const bool external = GetParam();
        bar = &startOnboardedLaptop(desktop, [this, external](sim::Scenario& s) {
            s.frontApplication = "com.example.files";
            if (external)
                addExternal2560(s);
            screens = s.screens;
        });
        loop.advance(30);
    }

    /// The items left of the divider that the bar shows.
    std::vector<std::string> hiddenInView() const
    {
        // Right to left: what follows the divider stands left of it.
        std::vector<std::string> shown;
        bool leftOfDivider = false;
        for (const auto& item : desktop.statusBar().orderedItems()) {
            leftOfDivider = leftOfDivider || item->autosaveName() == "tovalin_always_hidden_separator";
            if (leftOfDivider && !item->owner().ownProcess && item->placement() == sim::ItemPlacement::shown)
                shown.push_back(item->owner().label);
        }
        return shown;
    }

    /// Where the per-item cap leaves the divider no length that reaches the menus, the program
    /// says so and the items between them stay in view.
    bool stoppedShortLogged() const { return log.count("menubar", "shelf hidden short of menus room=") > 0; }

    /// The menubar lines holding both fragments.
    std::vector<std::string> lines(std::string_view fragment, std::string_view also = "") const
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines("menubar"))
            if (line.find(fragment) != std::string::npos && line.find(also) != std::string::npos)
                out.push_back(line);
        return out;
    }

    /// Hidden items in view without a word why, a divider pushed out of its place or menus that
    /// gave way.
    std::string shelfFault() const
    {
        std::string fault;
        if (!stoppedShortLogged())
            for (const auto& label : hiddenInView())
                fault += label + " in view; ";
        const auto divider = desktop.statusBar().find("tovalin_always_hidden_separator")->placement();
        if (divider != sim::ItemPlacement::shown && divider != sim::ItemPlacement::behindNotch)
            fault += "the divider is out of its place; ";
        if (desktop.statusBar().menusGaveWayTo())
            fault += "the menus gave way; ";
        return fault;
    }

    std::vector<sim::ScreenSetup> screens;
    StatusBarController* bar = nullptr;
};

} // namespace

TEST_P(ShelfDividerBesideShortMenus, TheShelfShowsNoHiddenItemOrSaysWhyTheDividerStopsShort)
{
    bar->expandBar(false, true);
    loop.advance(5);
    const bool stoppedShort = log.count("menubar", "shelf hidden short of menus room=") > 0;
    if (!stoppedShort) {
        EXPECT_EQ(hiddenInView(), std::vector<std::string>{}) << desktop.menuBarText();
    }
    // Only a bar wider than twice the longest item can leave no length that reaches the menus.
    EXPECT_EQ(stoppedShort, GetParam()) << desktop.menuBarText();
    EXPECT_EQ(desktop.statusBar().menusGaveWayTo(), std::nullopt) << desktop.menuBarText();
    const auto divider = desktop.statusBar().find("tovalin_always_hidden_separator")->placement();
    EXPECT_TRUE(divider == sim::ItemPlacement::shown || divider == sim::ItemPlacement::behindNotch)
        << "the divider itself stays in its place: " << desktop.menuBarText();
}

TEST_P(ShelfDividerBesideShortMenus, AFrontSwitchWhileTheShelfShowsFitsTheDividerToTheNewMenus)
{
    // Through the full bar to the shelf, as the hot key pressed twice goes.
    bar->expandBar(true, true);
    loop.advance(1);
    bar->expandBar(false, true);
    loop.advance(2);
    ASSERT_EQ(shelfFault(), "") << desktop.menuBarText();

    // Mail's menus reach far further right than the divider planned beside Files' leaves room for.
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 700));
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    loop.advance(2);
    EXPECT_EQ(shelfFault(), "") << desktop.menuBarText();
    EXPECT_FALSE(lines("apply presentation=shelfExpanded", "frontmost=com.example.mail").empty());
    loop.advance(3);
    EXPECT_EQ(lines("shelf verify length=", "frontmost=com.example.mail").size(), 1u)
        << "the new length is checked once";
    EXPECT_EQ(shelfFault(), "") << desktop.menuBarText();
}

TEST_P(ShelfDividerBesideShortMenus, TheFirstShelfAfterAScreenChangeShowsNoHiddenItemEvenForAMoment)
{
    // A display added on the far left: the screens' key changes and the fold is found anew.
    sim::ScreenSetup left;
    left.name = "Display 1920";
    left.frame = platform::Rect(-1920, 0, 1920, 1080);
    screens.push_back(left);
    desktop.setScreens(screens);
    loop.advance(30);
    log.clear();

    bar->expandBar(false, true);
    loop.advance(0.05);
    const auto first = lines("shelf hidden distance=");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().find("distance=-1"), std::string::npos) << first.front();
    EXPECT_EQ(shelfFault(), "") << desktop.menuBarText();
    loop.advance(5);
    EXPECT_EQ(shelfFault(), "") << desktop.menuBarText();
}

INSTANTIATE_TEST_SUITE_P(Screens, ShelfDividerBesideShortMenus, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "External2560" : "Laptop"; });

namespace {

/// A restart on the onboarded laptop: the first run searches, folds and quits; the second folds
/// at once from what the first stored and never lays both separators out short, and every layout
/// the bar shows from its launch on is judged as it is shown.
class DividerAfterRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = firstRunSettings(sim::defaultScenario(), [](ProgramLife& first) {
            ASSERT_EQ(foldPromiseBreach(first.program.desktop, StatusBarController::shared()), "")
                << first.program.desktop.menuBarText();
        });
    }

    platform::PropertyValue::Dictionary settings;
};

} // namespace

TEST_F(DividerAfterRestart, TheFirstShelfIsPlannedFromAKnownDistanceAndNoLayoutShowsAHiddenItem)
{
    ProgramLife run(settings);
    EveryLayoutJudge judge(run.program.desktop);
    run.launch();
    run.program.loop.advance(10);
    const auto& log = run.program.log;
    EXPECT_EQ(log.count("menubar", "search begin"), 0) << "the restart folds from the stored length";

    // "Show Folded in Menu Bar" in the arrow's menu.
    StatusBarController::shared().expandBar(false, true);
    run.program.loop.advance(5);
    EXPECT_EQ(StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation(),
        MenuBarPresentation::shelfExpanded);
    const auto lines = log.lines("menubar");
    const auto first = std::find_if(lines.begin(), lines.end(),
        [](const std::string& line) { return line.find("shelf hidden distance=") != std::string::npos; });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(first->find("distance=-1"), std::string::npos) << *first;
    EXPECT_EQ(log.count("menubar", "shelf hidden short of menus"), 0);
    EXPECT_EQ(judge.breaches(), "");
}

namespace {

/// A restart with the bar on the 2560 display, where the per-item cap stops the fold and the
/// divider short of Files' menus. The start folds in the turn its items are made, before the bar
/// has laid them out, so nothing tells yet where the divider goes beside the fold: from the length
/// the first run stored there, or with a search where the first run measured the laptop alone.
struct WideScreenRestart {
    const char* name;
    bool measuredThere;
};

void PrintTo(const WideScreenRestart& restart, std::ostream* out)
{
    *out << restart.name;
}

class DividerAfterRestartOnAWideScreen : public ::testing::TestWithParam<WideScreenRestart> { };

} // namespace

TEST_P(DividerAfterRestartOnAWideScreen, NoLayoutFromTheFirstShowsAHiddenItem)
{
    auto wide = sim::defaultScenario();
    addExternal2560(wide);
    const auto settings
        = firstRunSettings(GetParam().measuredThere ? wide : sim::defaultScenario(), [](ProgramLife&) {});
    ProgramLife run(settings, wide);
    // A search at start may show the folded items while it measures, never a hidden one.
    EveryLayoutJudge judge(run.program.desktop, [](const sim::SimulatedDesktop& desktop, StatusBarController& bar) {
        return hiddenItemInViewBreach(desktop, bar);
    });
    run.launch();
    run.program.loop.advance(10);
    EXPECT_EQ(run.program.log.count("menubar", "search begin"), GetParam().measuredThere ? 0 : 1);
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "");
}

INSTANTIATE_TEST_SUITE_P(Arrangements, DividerAfterRestartOnAWideScreen,
    ::testing::Values(WideScreenRestart{"FoldsFromTheStoredLength", true},
        WideScreenRestart{"SearchesAnArrangementNeverMeasured", false}),
    [](const ::testing::TestParamInfo<WideScreenRestart>& info) { return std::string(info.param.name); });

namespace {

/// A restart beside other items than the first run measured the distance beside. CloudDrive and
/// Clipboard are folded items, each taking 30 pt of the 200 the first run measures; Weather, a
/// folded item 36 pt wide, may have grown or shrunk between the runs; Pomodoro, never seen before,
/// may start with its item left of all the others. The rows with a stored value start from a file
/// an earlier version wrote with the distance kept in it: whatever it says is not taken.
struct ChangedRestart {
    const char* name;
    /// Quits while the first run's bar is folded, before that run quits.
    const char* quitsInTheFirstRun = nullptr;
    /// Not running when the second run starts.
    const char* notRunningAtRestart = nullptr;
    /// Starts with the second run.
    const char* launchesAtRestart = nullptr;
    /// Weather's width changes by this between the runs.
    double weatherGrowth = 0;
    /// Stored by an earlier version under the divider distance's old key.
    std::optional<platform::PropertyValue> storedByAnEarlierVersion = std::nullopt;
    int distance = 200;
};

void PrintTo(const ChangedRestart& change, std::ostream* out)
{
    *out << change.name;
}

/// The laptop's folded applications with their parts of the distance, and the rest, as an earlier
/// version kept them beside `distance`, with `more` parts.
platform::PropertyValue keptByAnEarlierVersion(double distance, platform::PropertyValue::Dictionary more = {})
{
    platform::PropertyValue::Dictionary spans{{"com.example.clouddrive", platform::PropertyValue(30.0)},
        {"com.example.clipboard", platform::PropertyValue(30.0)},
        {"com.example.weather", platform::PropertyValue(44.0)},
        {"com.example.musicmini", platform::PropertyValue(30.0)}, {"com.example.vault", platform::PropertyValue(30.0)},
        {"com.example.chat", platform::PropertyValue(0.0)}, {"com.example.tunnelvpn", platform::PropertyValue(0.0)}};
    spans.merge(more);
    return platform::PropertyValue(platform::PropertyValue::Dictionary{{"distance", platform::PropertyValue(distance)},
        {"applications", platform::PropertyValue::stringArray({"com.example.clouddrive"})},
        {"spans", platform::PropertyValue(std::move(spans))},
        {"departedSpans", platform::PropertyValue(platform::PropertyValue::Dictionary{})}});
}

class DividerAfterAChangedRestart : public ::testing::TestWithParam<ChangedRestart> {
protected:
    static platform::PropertyValue::Dictionary settingsOfAFirstRun(const char* quits)
    {
        return firstRunSettings(sim::defaultScenario(), [quits](ProgramLife& first) {
            if (quits) {
                ASSERT_TRUE(first.program.desktop.quit(quits));
                first.program.loop.advance(5);
            }
            ASSERT_EQ(foldPromiseBreach(first.program.desktop, StatusBarController::shared()), "")
                << first.program.desktop.menuBarText();
        });
    }

    static sim::Scenario scenarioOfTheSecondRun(double weatherGrowth)
    {
        auto scenario = sim::defaultScenario();
        for (auto& app : scenario.apps)
            if (app.bundleIdentifier == "com.example.weather")
                app.items.at(0).width += weatherGrowth;
        return scenario;
    }
};

} // namespace

// Nothing of the distance outlives the run that read it: the folded bar keeps the folded items'
// windows at their widths, and the distance is worked out from them before the first shelf, so
// no layout from the launch on shows a hidden item or makes the menus give way, and no check
// steps the divider down.
TEST_P(DividerAfterAChangedRestart, TheDistanceIsWorkedOutFromTheFoldedItemsAndNoLayoutShowsAHiddenItem)
{
    const auto& change = GetParam();
    auto settings = settingsOfAFirstRun(change.quitsInTheFirstRun);
    if (change.storedByAnEarlierVersion)
        settings["com.zellaklabs.tovalin.divider_distance"] = *change.storedByAnEarlierVersion;
    ProgramLife run(settings, scenarioOfTheSecondRun(change.weatherGrowth));
    auto& desktop = run.program.desktop;
    if (change.notRunningAtRestart) {
        ASSERT_TRUE(desktop.quit(change.notRunningAtRestart));
    }
    if (change.launchesAtRestart) {
        ASSERT_TRUE(desktop.launch(change.launchesAtRestart));
    }
    EveryLayoutJudge judge(desktop);
    run.launch();
    run.program.loop.advance(10);
    const auto& log = run.program.log;
    EXPECT_EQ(log.count("menubar", "search begin"), 0) << "the restart folds from the stored length";

    // "Show Folded in Menu Bar" in the arrow's menu.
    StatusBarController::shared().expandBar(false, true);
    run.program.loop.advance(5);
    const auto distance = "shelf hidden distance=" + std::to_string(change.distance) + " ";
    EXPECT_GT(log.count("menubar", distance), 0);
    EXPECT_EQ(log.count("menubar", distance), log.count("menubar", "shelf hidden "))
        << "every shelf apply is planned from the distance the items take now";
    EXPECT_EQ(log.count("menubar", "shelf ejected"), 0);
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "");
}

INSTANTIATE_TEST_SUITE_P(FoldedItems, DividerAfterAChangedRestart,
    ::testing::Values(ChangedRestart{.name = "NothingChanged"},
        ChangedRestart{.name = "WeatherGrewBy18", .weatherGrowth = 18, .distance = 218},
        ChangedRestart{.name = "WeatherGrewBy24", .weatherGrowth = 24, .distance = 224},
        ChangedRestart{.name = "WeatherShrankBy20", .weatherGrowth = -20, .distance = 180},
        ChangedRestart{.name = "OneDoesNotRunAgain", .notRunningAtRestart = "com.example.clouddrive", .distance = 170},
        ChangedRestart{.name = "OneRunsAgain", .quitsInTheFirstRun = "com.example.clouddrive"},
        ChangedRestart{.name = "OneRunsAgainAnotherNot",
            .quitsInTheFirstRun = "com.example.clouddrive",
            .notRunningAtRestart = "com.example.clipboard",
            .distance = 170},
        ChangedRestart{.name = "OneNeverSeenStartsLeftOfAllTheOthers", .launchesAtRestart = "com.example.pomodoro"},
        ChangedRestart{.name = "StoredDistanceOf1", .storedByAnEarlierVersion = keptByAnEarlierVersion(1)},
        ChangedRestart{.name = "StoredDistanceOf30", .storedByAnEarlierVersion = keptByAnEarlierVersion(30)},
        ChangedRestart{.name = "StoredSpanOfAnApplicationThatDoesNotRun",
            .storedByAnEarlierVersion
            = keptByAnEarlierVersion(200, {{"com.example.recorder", platform::PropertyValue(30.0)}})}),
    [](const ::testing::TestParamInfo<ChangedRestart>& info) { return info.param.name; });

namespace {

/// While the bar stays folded on the onboarded laptop, CloudDrive (a folded item, 22 pt) quits,
/// and in the second case starts again; the shelf opens after.
struct MembershipChange {
    const char* name;
    bool startsAgain;
    double distance;
};

void PrintTo(const MembershipChange& change, std::ostream* out)
{
    *out << change.name;
}

class DividerAfterAMembershipChange : public ::testing::TestWithParam<MembershipChange> { };

} // namespace

// The distance measured before spans the items as they stood then: planned from it, the first
// shelf's divider would stand 30 pt off its place, show a hidden item beside the menus and read
// as ejected down to its floor. It follows the application without laying the separators out
// short, and no layout of the shelf shows a hidden item.
TEST_P(DividerAfterAMembershipChange, TheDistanceFollowsAndTheFirstShelfShowsNoHiddenItem)
{
    ProgramLife run({});
    auto& desktop = run.program.desktop;
    run.launch();
    run.program.loop.advance(30);
    ASSERT_EQ(foldPromiseBreach(desktop, StatusBarController::shared()), "") << desktop.menuBarText();
    ASSERT_TRUE(desktop.quit("com.example.clouddrive"));
    run.program.loop.advance(5);
    if (GetParam().startsAgain) {
        ASSERT_TRUE(desktop.launch("com.example.clouddrive"));
        run.program.loop.advance(5);
    }
    ASSERT_EQ(foldPromiseBreach(desktop, StatusBarController::shared()), "") << desktop.menuBarText();

    EveryLayoutJudge judge(desktop);
    // "Show Folded in Menu Bar" in the arrow's menu.
    StatusBarController::shared().expandBar(false, true);
    run.program.loop.advance(5);
    const auto& log = run.program.log;
    const auto distance = std::to_string(static_cast<int>(GetParam().distance));
    EXPECT_GT(log.count("menubar", "shelf hidden distance=" + distance + " "), 0);
    EXPECT_EQ(log.count("menubar", "shelf hidden distance=" + distance + " "), log.count("menubar", "shelf hidden "))
        << "every shelf apply is planned from the distance the items take now";
    EXPECT_EQ(log.count("menubar", "shelf ejected"), 0);
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "");
}

INSTANTIATE_TEST_SUITE_P(FoldedItem, DividerAfterAMembershipChange,
    ::testing::Values(MembershipChange{"Quits", false, 170}, MembershipChange{"QuitsAndStartsAgain", true, 200}),
    [](const ::testing::TestParamInfo<MembershipChange>& info) { return info.param.name; });

namespace {

/// What the folded bar of the onboarded laptop holds that the distance worked out from it does not
/// count as it stands: new applications with one item each, left of the fold (position 4.5,
/// between CloudDrive and Clipboard) or among the hidden ones (12.5), at a restart or launched
/// while folded, or Weather with a second item, "Rain", beside its first among the folded ones
/// (6.5) or among the hidden ones (12.5).
struct UncountedByTheGuess {
    struct Item {
        double width = 0;
        double position = 4.5;
    };
    const char* name;
    /// One new application for each.
    std::vector<Item> newItems = {};
    /// The new applications start with the second run, rather than while its bar is folded.
    bool newAtRestart = true;
    std::optional<Item> weatherRain = std::nullopt;
    /// The shelves open in the run that searched for the fold, rather than after a restart.
    bool withinTheFirstRun = false;
};

void PrintTo(const UncountedByTheGuess& row, std::ostream* out)
{
    *out << row.name;
}

std::string newApplication(std::size_t index)
{
    return "com.example.newfolded" + std::to_string(index);
}

sim::Scenario withWhatTheGuessMisses(const UncountedByTheGuess& row, bool secondRun)
{
    auto scenario = sim::defaultScenario();
    if (row.weatherRain)
        for (auto& app : scenario.apps)
            if (app.bundleIdentifier == "com.example.weather") {
                sim::ItemSetup rain;
                rain.autosaveName = "Rain";
                rain.width = row.weatherRain->width;
                rain.position = row.weatherRain->position;
                app.items.push_back(rain);
            }
    for (std::size_t index = 0; index < row.newItems.size(); ++index) {
        sim::AppSetup app;
        app.bundleIdentifier = newApplication(index);
        app.name = "New Folded " + std::to_string(index);
        app.activationPolicy = platform::ActivationPolicy::accessory;
        app.running = secondRun && row.newAtRestart;
        sim::ItemSetup item;
        item.width = row.newItems[index].width;
        item.position = row.newItems[index].position;
        app.items.push_back(item);
        scenario.apps.push_back(app);
    }
    return scenario;
}

class ShelfBesideWhatTheGuessMisses : public ::testing::TestWithParam<UncountedByTheGuess> { };

} // namespace

// A distance worked out from the folded bar is a guess: where it is wrong, the first reading of
// the shelf says by how much, and the divider is corrected once, with no layout of either opening
// showing a hidden item or making the menus give way, and no step-down.
TEST_P(ShelfBesideWhatTheGuessMisses, EveryLayoutOfTheFirstTwoShelvesKeepsTheHiddenItemsOff)
{
    const auto& row = GetParam();
    const auto settings = row.withinTheFirstRun
        ? platform::PropertyValue::Dictionary{}
        : firstRunSettings(withWhatTheGuessMisses(row, false), [](ProgramLife& first) {
              ASSERT_EQ(foldPromiseBreach(first.program.desktop, StatusBarController::shared()), "")
                  << first.program.desktop.menuBarText();
          });
    ProgramLife run(settings, withWhatTheGuessMisses(row, true));
    auto& desktop = run.program.desktop;
    run.launch();
    run.program.loop.advance(30);
    if (!row.newAtRestart)
        for (std::size_t index = 0; index < row.newItems.size(); ++index) {
            ASSERT_TRUE(desktop.launch(newApplication(index)));
            run.program.loop.advance(5);
        }
    ASSERT_EQ(foldPromiseBreach(desktop, StatusBarController::shared()), "") << desktop.menuBarText();

    EveryLayoutJudge judge(desktop);
    for (int opening = 0; opening < 2; ++opening) {
        // "Show Folded in Menu Bar" in the arrow's menu, then folded again.
        StatusBarController::shared().expandBar(false, true);
        run.program.loop.advance(5);
        judge.judge();
        StatusBarController::shared().collapseBar("explicit");
        run.program.loop.advance(5);
    }
    const auto& log = run.program.log;
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "");
    EXPECT_EQ(log.count("menubar", "shelf ejected"), 0);
    EXPECT_EQ(log.count("menubar", "verdict=menus-evicted"), 0);
    EXPECT_LE(log.count("menubar", "read on the shelf"), 1) << "corrected once, and known at the second opening";
}

INSTANTIATE_TEST_SUITE_P(Rows, ShelfBesideWhatTheGuessMisses,
    ::testing::Values(UncountedByTheGuess{.name = "NewLeftOfTheFoldAtRestart22", .newItems = {{22}}},
        UncountedByTheGuess{.name = "NewLeftOfTheFoldAtRestart60", .newItems = {{60}}},
        UncountedByTheGuess{.name = "NewOnBothSidesOfTheDividerAtRestart", .newItems = {{60}, {90, 12.5}}},
        UncountedByTheGuess{.name = "OneApplicationInTwoZones", .weatherRain = {{40, 12.5}}},
        UncountedByTheGuess{
            .name = "OneApplicationInTwoZonesInTheRunThatRead", .weatherRain = {{40, 12.5}}, .withinTheFirstRun = true},
        UncountedByTheGuess{.name = "TwoFoldedItemsOfOneApplication", .weatherRain = {{60, 6.5}}},
        UncountedByTheGuess{.name = "NeverReadLaunchedWhileFolded", .newItems = {{22}}, .newAtRestart = false}),
    [](const ::testing::TestParamInfo<UncountedByTheGuess>& info) { return info.param.name; });

// A guess that held while it had shortened the divider for items it could not place: they stand
// among the hidden ones, and the room kept for them beside the menus would show those. The first
// check lays the divider out at its full length, so the shelf at rest shows none of them.
TEST(ShelfBesideWhatTheGuessMisses, AConfirmedGuessGivesBackTheRoomItKeptForUnplacedItems)
{
    const UncountedByTheGuess row{.name = "NewAmongTheHiddenAtRestart90", .newItems = {{90, 12.5}}};
    ProgramLife run(
        firstRunSettings(withWhatTheGuessMisses(row, false), [](ProgramLife&) {}), withWhatTheGuessMisses(row, true));
    auto& desktop = run.program.desktop;
    run.launch();
    run.program.loop.advance(30);

    StatusBarController::shared().expandBar(false, true);
    run.program.loop.advance(5);
    EXPECT_EQ(shownLayoutBreach(desktop, StatusBarController::shared()), "") << desktop.menuBarText();
    EXPECT_EQ(run.program.log.count("menubar", "confirmed on the shelf"), 1);

    StatusBarController::shared().collapseBar("explicit");
    run.program.loop.advance(5);
    EveryLayoutJudge judge(desktop);
    StatusBarController::shared().expandBar(false, true);
    run.program.loop.advance(5);
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "") << "the second opening is laid out from the confirmed distance";
}

namespace {

/// The onboarded laptop with sync-agent's item, whose process has no bundle identifier, 60 pt wide
/// among the folded ones (position 4.5, between CloudDrive and Clipboard): nothing the folded bar
/// tells places it, so the distance worked out from it leaves the item out.
sim::Scenario withAnOwnerlessFoldedItem()
{
    auto scenario = sim::defaultScenario();
    for (auto& app : scenario.apps)
        if (app.name == "sync-agent") {
            app.items.at(0).width = 60;
            app.items.at(0).position = 4.5;
        }
    return scenario;
}

/// A later start beside that item, folded and at rest; the shelf's layouts are judged from the
/// start on: nothing left of the divider in view at any of them, and, once `judgeMenus` is set, the
/// shelf's promise in full, menus whole included.
class ShelfBesideAnOwnerlessItem : public ::testing::Test {
protected:
    ShelfBesideAnOwnerlessItem()
        : run(firstRunSettings(withAnOwnerlessFoldedItem(), [](ProgramLife&) {}), withAnOwnerlessFoldedItem())
    {
        run.launch();
        run.program.loop.advance(30);
    }

    /// "Show Folded in Menu Bar" with `front` in front, a rest on the shelf, and folded again.
    void openAndFold(const char* front)
    {
        if (StatusBarControllerTestSeam(StatusBarController::shared()).frontmostBundleID() != front) {
            ASSERT_TRUE(desktop.activate(front));
            run.program.loop.advance(5);
        }
        StatusBarController::shared().expandBar(false, true);
        run.program.loop.advance(5);
        judge.judge();
        StatusBarController::shared().collapseBar("explicit");
        run.program.loop.advance(5);
    }

    int count(std::string_view fragment) const { return run.program.log.count("menubar", fragment); }

    /// Nothing left of the divider in view; the shelf's whole promise once `judgeMenus` is set.
    std::string breach(const sim::SimulatedDesktop& shown, StatusBarController& bar) const
    {
        if (judgeMenus && StatusBarControllerTestSeam(bar).currentPresentation() == MenuBarPresentation::shelfExpanded)
            return shelfPromiseBreach(shown, bar, false);
        return hiddenItemInViewBreach(shown, bar);
    }

    ProgramLife run;
    sim::SimulatedDesktop& desktop = run.program.desktop;
    bool judgeMenus = false;
    EveryLayoutJudge judge{desktop, [this](const auto& shown, auto& bar) { return breach(shown, bar); }};
};

} // namespace

// The first shelf reads the distance the guess missed; a change of front application moves nothing
// on the bar, so that reading holds through every later opening: none guesses again, and none makes
// the menus give way.
TEST_F(ShelfBesideAnOwnerlessItem, AReadingHoldsThroughOpeningsWithTheFrontApplicationChanging)
{
    openAndFold("com.example.files");
    judgeMenus = true;
    for (const char* front : {"com.example.mail", "com.example.chat", "com.example.vault", "com.example.files"})
        openAndFold(front);
    EXPECT_GT(judge.judged(), 0);
    EXPECT_EQ(judge.breaches(), "");
    EXPECT_LE(count("read on the shelf"), 1);
    EXPECT_EQ(count("worked out"), count("read on the shelf")) << "a guess only before the reading";
}

// A reading holds only while the bar does not change: the item growing while folded moves the
// divider's place, so the next opening reads it again, and no layout shows a hidden item.
TEST_F(ShelfBesideAnOwnerlessItem, AReadingGivesWayToAnItemThatChangedWidth)
{
    openAndFold("com.example.files");
    openAndFold("com.example.mail");
    const int readings = count("read on the shelf");
    ASSERT_TRUE(desktop.resizeItem("sync-agent", 90));
    run.program.loop.advance(5);
    openAndFold("com.example.mail");
    EXPECT_EQ(count("read on the shelf"), readings + 1);
    EXPECT_EQ(judge.breaches(), "");
    StatusBarController::shared().expandBar(false, true);
    run.program.loop.advance(5);
    EXPECT_EQ(shelfPromiseBreach(desktop, StatusBarController::shared(), false), "") << desktop.menuBarText();
}
