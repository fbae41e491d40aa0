// The cliff search on the simulated desktop, on the virtual clock: the default laptop's first
// start and the next one, and the search under what the bar and the user do to it.

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthCache.h"
#include "platform/Event.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/ScreenArrangement.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/OnboardedLaptop.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// How many lines of `category` contain `fragment`.
int lineCount(const sim::MemoryLogSink& log, std::string_view category, std::string_view fragment)
{
    const auto lines = log.lines(category);
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

/// A run of the default laptop over `settings`, counting log lines; the start-up collapse folds
/// the bar.
struct LaptopRun : ProgramRun {
    explicit LaptopRun(platform::UserDefaults& settings)
        : ProgramRun(settings, firstLaunchScenario())
    {
        bar->finishStartup();
    }

    int count(std::string_view category, std::string_view fragment) const { return lineCount(log, category, fragment); }
};

/// ⌈log2((U − 32) / 8)⌉: the probes bisection needs from the lower bound to the upper bound U.
int bisectionBound(double upper)
{
    return static_cast<int>(std::ceil(std::log2((upper - MenuBarVisibilityPolicy::collapseSearchLowerBound) / 8)));
}

} // namespace

TEST(CollapseLengthSearchOnTheDefaultLaptop, AFirstStartSearchesOnceAndTheNextStartReusesWhatItFound)
{
    platform::MemoryUserDefaults settings;
    double settled = 0;
    double folded = 0;
    {
        LaptopRun first(settings);
        const double width = 1512;
        const double upper = MenuBarVisibilityPolicy::collapseSearchUpperBound(width);
        // The simulated bar ejects an item longer than its cap: that is the true cliff.
        const double cliff = std::floor(width / 2) - first.desktop.options().lengthCapOffset;
        first.loop.advance(5);

        EXPECT_EQ(first.count("menubar", "search begin"), 1);
        EXPECT_EQ(first.count("state", "cliff probe="), bisectionBound(upper)) << "no probe wasted";
        EXPECT_EQ(first.count("menubar", "retry="), 0);
        const auto record = first.bar->calibration().cliffRecordForThisArrangement();
        ASSERT_TRUE(record);
        settled = record->length;
        const double target = std::min(cliff, upper);
        EXPECT_LE(settled, target);
        EXPECT_GT(settled, target - 8);
        // A cliff far below the bound would be stored but never trusted by the length choice:
        // the simulated laptop has to keep its cliff where a real one is.
        EXPECT_GE(settled, upper - MenuBarVisibilityPolicy::screenCliffMenuMargin);
        // The collapse folds at the found length; where the fold does not reach the menus the
        // verification lengthens it by a fold tail, never beyond floor(w / 2) − 16.
        folded = StatusBarControllerTestSeam(*first.bar).separatorStatusItem()->length();
        EXPECT_EQ(
            CollapseCalibrationTestSeam::foldTailBase(first.bar->calibration(), "com.example.files").value_or(folded),
            settled);
        EXPECT_LE(folded, MenuBarVisibilityPolicy::collapseTailCeiling(width));
        EXPECT_EQ(first.count("state", "cliff settled="), 1);
        EXPECT_GT(record->pinnedGap, 0);
    }
    LaptopRun second(settings);
    second.loop.advance(5);
    EXPECT_EQ(second.count("menubar", "search begin"), 0);
    EXPECT_EQ(StatusBarControllerTestSeam(*second.bar).separatorStatusItem()->length(), folded)
        << "the cliff and a confirmed fold tail come back";
}

namespace {

/// The default laptop with onboarding done: `start` builds the bar and lets the start-up
/// collapse run, which starts a search when nothing is remembered.
class CliffSearchOnTheDesktop : public DesktopFixture {
protected:
    StatusBarController& start(const std::function<void(sim::Scenario&)>& change = {})
    {
        bar = &startOnboardedLaptop(desktop, change);
        return *bar;
    }

    int count(std::string_view category, std::string_view fragment) const { return lineCount(log, category, fragment); }
    int searches() const { return count("menubar", "search begin"); }
    std::optional<double> cliff() const
    {
        const auto record = bar->calibration().cliffRecordForThisArrangement();
        return record ? std::optional(record->length) : std::nullopt;
    }
    double fold() const { return StatusBarControllerTestSeam(*bar).separatorStatusItem()->length(); }
    /// The length the collapse folds at before a fold tail lengthens it where the fold does not
    /// reach the menus.
    double foldBase() const
    {
        return CollapseCalibrationTestSeam::foldTailBase(
            bar->calibration(), StatusBarControllerTestSeam(*bar).frontmostBundleID())
            .value_or(fold());
    }

    StatusBarController* bar = nullptr;
};

} // namespace

TEST_F(CliffSearchOnTheDesktop, MenusThatGiveWayEndTheSearchOnceAndOnlyForTheirApplication)
{
    // Mail's menus reach so far right that the fold separator crosses them below the bound.
    start([](sim::Scenario& s) { s.frontApplication = "com.example.mail"; });
    loop.advance(10);
    EXPECT_EQ(searches(), 1) << "its own apply must not start the same search again";
    EXPECT_EQ(count("state", "verdict=menus-evicted"), 2);
    EXPECT_EQ(count("state", "cliff settled="), 1);
    EXPECT_FALSE(cliff()) << "the menus alone leave no cliff to record";
    EXPECT_EQ(count("menubar", "menuLimited=true"), 1);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << "the length the menus allowed folds Mail at once";

    bar->expandBar(false, true);
    bar->collapseBar("explicit");
    loop.advance(10);
    EXPECT_EQ(searches(), 1) << "nor does the next collapse for the same application";
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "");

    ASSERT_TRUE(desktop.activate("com.example.files"));
    loop.advance(2);
    bar->expandBar(false, true);
    bar->collapseBar("explicit");
    loop.advance(10);
    EXPECT_EQ(searches(), 2) << "another front application is still searched for";
    ASSERT_TRUE(cliff());
    EXPECT_EQ(foldBase(), *cliff());
}

TEST_F(CliffSearchOnTheDesktop, TheBoundComesFromTheScreenThatHoldsTheArrow)
{
    // A 2560-pt screen right of the laptop holds the bar: its bound is 1248, the laptop's 724. The
    // arrow is not placed yet when the search starts, so its baseline finds the arrow's screen.
    start([](sim::Scenario& s) {
        sim::ScreenSetup external;
        external.name = "External";
        external.frame = platform::Rect(s.screens.front().frame.maxX(), 0, 2560, 1440);
        s.screens.push_back(external);
        s.options.statusItemScreen = 1;
    });
    loop.advance(10);
    const double upper = MenuBarVisibilityPolicy::collapseSearchUpperBound(2560);
    EXPECT_EQ(count("menubar", "ceiling high=" + std::to_string(static_cast<int>(upper)) + " "), 1);
    ASSERT_TRUE(cliff()) << desktop.menuBarText();
    EXPECT_GT(*cliff(), MenuBarVisibilityPolicy::collapseSearchUpperBound(1512));
    EXPECT_LE(*cliff(), upper);
    EXPECT_GT(fold(), MenuBarVisibilityPolicy::collapseSearchUpperBound(1512)) << "the collapse folds at what it found";
}

TEST_F(CliffSearchOnTheDesktop, AnEjectionBelowTheBoundIsRecordedExactly)
{
    start([](sim::Scenario& s) { s.options.lengthCap = 700; });
    loop.advance(5);
    EXPECT_GT(count("state", "verdict=ejected"), 0);
    ASSERT_TRUE(cliff());
    EXPECT_LE(*cliff(), 700);
    EXPECT_GT(*cliff(), 692);
    EXPECT_EQ(fold(), *cliff());
}

TEST_F(CliffSearchOnTheDesktop, FramesThatLagTheLengthAreReadAgainAndTheSearchStillSettles)
{
    start([](sim::Scenario& s) {
        s.options.layoutLatency = 0.3;
        s.options.buttonLatency = 0.3;
    });
    loop.advance(10);
    EXPECT_EQ(searches(), 1);
    EXPECT_GT(count("menubar", "reason=unread"), 0);
    EXPECT_EQ(count("state", "cliff probe="), bisectionBound(724)) << "a re-read is no new probe";
    ASSERT_TRUE(cliff());
    EXPECT_GT(*cliff(), 724 - 8);
}

TEST_F(CliffSearchOnTheDesktop, ReadingsThatStayStaleAfterLowRoseFinishAtLow)
{
    start();
    // Two probes in, the fold separator's frames stop following the layout.
    loop.advance(0.45);
    desktop.options().staleWindowItems.insert("tovalin_separator");
    desktop.options().staleButtonItems.insert("tovalin_separator");
    loop.advance(10);
    EXPECT_EQ(count("menubar", "probe retry=7"), 1);
    EXPECT_EQ(count("menubar", "give-up"), 0);
    ASSERT_TRUE(cliff());
    EXPECT_EQ(*cliff(), 551) << "the last length read laid out";
}

TEST_F(CliffSearchOnTheDesktop, ABaselineInTheArrowsHostIsReadElevenTimesThenGivenUp)
{
    start([](sim::Scenario& s) {
        s.options.sharedButtonHosts["tovalin_separator"] = "tovalin_toggle";
        s.options.sharedWindowHosts["tovalin_separator"] = "tovalin_toggle";
    });
    loop.advance(3);
    EXPECT_EQ(count("menubar", "baseline retry=11 reason=shared-host"), 1);
    EXPECT_EQ(count("menubar", "baseline retry=12"), 0);
    EXPECT_EQ(count("menubar", "give-up reason=baseline-shared-host attempts=1 fallback=600"), 1);
    EXPECT_TRUE(bar->calibration().cliffSearchGaveUp());
    EXPECT_EQ(CollapseCalibrationTestSeam::cliffSearch(bar->calibration()).fallback(), 600);
    EXPECT_TRUE(bar->isDeepExpanded().get()) << "the bar stays fully open";
    EXPECT_FALSE(bar->foldingEffective().get());
}

TEST_F(CliffSearchOnTheDesktop, ThreeGiveUpsStopTheSearchUntilACampaignRetriesIt)
{
    start();
    // From the baseline on the fold separator's frames stop following its length, so no probe
    // can be read while nothing above 32 pt is known. (The divider the search lengthens once the
    // distance is read lays the bar out at the baseline's moment, with the first probe in it.)
    loop.advance(0.19);
    desktop.options().staleWindowItems.insert("tovalin_separator");
    desktop.options().staleButtonItems.insert("tovalin_separator");
    loop.advance(3);
    EXPECT_EQ(count("state", "cliff give-up probe-unread attempts=1"), 1);
    for (int attempt = 2; attempt <= 3; ++attempt) {
        bar->collapseBar("explicit");
        loop.advance(1.7);
    }
    EXPECT_EQ(count("state", "cliff give-up probe-unread attempts=3"), 1);
    bar->collapseBar("explicit");
    EXPECT_EQ(searches(), 3) << "three give-ups stop new searches";
    // Opened again before that collapse is verified: a verified collapse would reset the
    // give-ups itself, and this is about the campaign.
    bar->expandBar(false, true);

    // The frames follow again; a second after the third give-up a campaign collapses anew.
    desktop.options().staleWindowItems.clear();
    desktop.options().staleButtonItems.clear();
    loop.advance(5);
    EXPECT_EQ(count("menubar", "collapse reason=cliff-retry"), 1);
    EXPECT_EQ(searches(), 4);
    ASSERT_TRUE(cliff());
    EXPECT_FALSE(bar->calibration().cliffSearchGaveUp());
    EXPECT_EQ(foldBase(), *cliff());
}

TEST_F(CliffSearchOnTheDesktop, AGroupShiftMidSearchMovesTheBaseline)
{
    start();
    loop.advance(0.25);
    ASSERT_TRUE(desktop.resizeItem("Clock", 160));
    loop.advance(5);
    EXPECT_EQ(count("menubar", "probe rebaseline"), 1);
    EXPECT_EQ(count("state", "verdict=shifted"), 1);
    ASSERT_TRUE(cliff());
    EXPECT_GT(*cliff(), 724 - 8);
}

TEST_F(CliffSearchOnTheDesktop, APinnedItemQuittingMidSearchMovesTheBaselineInsteadOfReadingAsAnEjection)
{
    // Tunnel VPN stands between the fold and the arrow: its going closes the gap the probes are
    // read against. Judged against the old baseline every later probe read as ejected, and the
    // search settled far short, which left folded items in view beside short menus.
    start();
    loop.advance(0.5);
    ASSERT_TRUE(bar->calibration().cliffProbeInFlight());
    ASSERT_TRUE(desktop.quit("com.example.tunnelvpn"));
    loop.advance(10);
    EXPECT_EQ(count("menubar", "probe rebaseline"), 1);
    EXPECT_EQ(count("state", "verdict=ejected"), 0) << "the true cliff lies above the bound";
    ASSERT_TRUE(cliff());
    EXPECT_GT(*cliff(), 724 - 8);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << desktop.menuBarText();
}

TEST_F(CliffSearchOnTheDesktop, AnExpansionAbortsTheSearchWhichTheNextCollapseOwes)
{
    start();
    loop.advance(0.5);
    bar->expandBar(false, true);
    EXPECT_FALSE(bar->calibration().cliffProbeInFlight());
    EXPECT_TRUE(CollapseCalibrationTestSeam::cliffSearch(bar->calibration()).owed());
    EXPECT_EQ(fold(), 16);
    loop.advance(5);
    EXPECT_FALSE(cliff()) << "no step of the aborted search runs";

    bar->collapseBar("explicit");
    EXPECT_EQ(count("menubar", "cliff search restart reason=expand-abort frontmost=com.example.files"), 1);
    loop.advance(5);
    EXPECT_EQ(searches(), 2);
    EXPECT_TRUE(cliff());
}

namespace {

struct DeferralCase {
    const char* name;
    const char* reason;
    std::function<void(sim::SimulatedDesktop&)> hold;
    std::function<void(sim::SimulatedDesktop&)> release;
};

class CliffSearchDeferral : public CliffSearchOnTheDesktop, public ::testing::WithParamInterface<DeferralCase> { };

} // namespace

TEST_P(CliffSearchDeferral, WaitsSilentlyUntilTheUserLetsGo)
{
    const auto& c = GetParam();
    start([&](sim::Scenario&) {});
    bar->expandBar(false, true);
    c.hold(desktop);
    bar->collapseBar("explicit");
    loop.advance(3);
    EXPECT_EQ(count("menubar", std::string("cliff defer reason=") + c.reason), 1) << "logged once";
    EXPECT_EQ(searches(), 1) << "only the start-up's search, aborted by the expansion";

    c.release(desktop);
    loop.advance(0.5);
    EXPECT_EQ(searches(), 2);
    loop.advance(5);
    EXPECT_TRUE(cliff());
}

INSTANTIATE_TEST_SUITE_P(Reasons, CliffSearchDeferral,
    ::testing::Values(DeferralCase{"commandHeld", "command",
                          [](sim::SimulatedDesktop& d) { d.setModifierFlags(platform::ModifierFlags::command); },
                          [](sim::SimulatedDesktop& d) { d.setModifierFlags(0); }},
        DeferralCase{"buttonDownInTheBar", "drag",
            [](sim::SimulatedDesktop& d) {
                d.movePointer(platform::Point(900, 970));
                d.input().setPressedMouseButtons(platform::MouseButtons::left);
            },
            [](sim::SimulatedDesktop& d) { d.input().setPressedMouseButtons(0); }}),
    [](const ::testing::TestParamInfo<DeferralCase>& info) { return std::string(info.param.name); });

TEST_F(CliffSearchOnTheDesktop, AQuietWindowEndingDuringTheSearchWaitsForItsEnd)
{
    // Slow frames stretch the search past the 2 s window a quit opens.
    start([](sim::Scenario& s) {
        s.options.layoutLatency = 0.5;
        s.options.buttonLatency = 0.5;
    });
    loop.advance(0.3);
    ASSERT_TRUE(desktop.quit("com.example.weather"));
    loop.advance(1.9);
    EXPECT_TRUE(bar->calibration().cliffProbeInFlight());
    EXPECT_EQ(count("menubar", "collapse rebaseline"), 0) << "due, but parked behind the probe";

    loop.advance(10);
    const auto lines = log.lines("menubar");
    const auto settled = std::find_if(lines.begin(), lines.end(),
        [](const std::string& l) { return l.find("settled length=") != std::string::npos; });
    const auto rebaseline = std::find_if(lines.begin(), lines.end(),
        [](const std::string& l) { return l.find("collapse rebaseline") != std::string::npos; });
    ASSERT_NE(rebaseline, lines.end());
    EXPECT_LT(settled, rebaseline) << "the rebaseline runs once the search has ended";
    EXPECT_EQ(count("menubar", "collapse rebaseline"), 1);
}

TEST_F(CliffSearchOnTheDesktop, AFrontApplicationChangeWaitsForTheSearchsEnd)
{
    start();
    loop.advance(0.5);
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    loop.advance(0.5);
    EXPECT_EQ(count("menubar", "frontmost change"), 0) << "queued while a probe is in flight";
    EXPECT_TRUE(bar->calibration().cliffProbeInFlight());

    loop.advance(5);
    const auto lines = log.lines("menubar");
    const auto settled = std::find_if(lines.begin(), lines.end(),
        [](const std::string& l) { return l.find("settled length=") != std::string::npos; });
    const auto change = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("frontmost change from=com.example.files to=com.example.mail") != std::string::npos;
    });
    ASSERT_NE(change, lines.end());
    EXPECT_LT(settled, change);
}

namespace {

/// How the bar comes to stand open while a probe runs.
enum class OpenedMidProbe {
    byTheUser,
    byAGiveUp,
};

class ActivationQueuedBehindAProbe : public CliffSearchOnTheDesktop,
                                     public ::testing::WithParamInterface<OpenedMidProbe> { };

} // namespace

TEST_P(ActivationQueuedBehindAProbe, IsTakenUpWhenTheBarOpensAndTheNextFoldIsCheckedForIt)
{
    start();
    loop.advance(0.19);
    ASSERT_TRUE(bar->calibration().cliffProbeInFlight());
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    loop.runUntilIdle();
    ASSERT_EQ(count("menubar", "frontmost change"), 0) << "queued while a probe is in flight";
    if (GetParam() == OpenedMidProbe::byTheUser) {
        bar->expandBar(false, true);
    } else {
        // The fold separator's frames stop following its length: the search gives up and the
        // bar stays open.
        desktop.options().staleWindowItems.insert("tovalin_separator");
        desktop.options().staleButtonItems.insert("tovalin_separator");
        loop.advance(3);
        ASSERT_EQ(count("menubar", "give-up reason=probe-unread"), 1);
        desktop.options().staleWindowItems.clear();
        desktop.options().staleButtonItems.clear();
    }
    loop.advance(5);
    EXPECT_EQ(count("menubar", "frontmost change from=com.example.files to=com.example.mail action=debounce"), 1);

    bar->collapseBar("explicit");
    loop.advance(10);
    // The clock widens under the fold laid out beside Mail's menus: only a check for Mail sees
    // them give way.
    ASSERT_TRUE(desktop.resizeItem("Clock", 180));
    loop.advance(10);
    EXPECT_EQ(count("menubar", "collapse verify skipped"), 0);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << desktop.menuBarText();
}

INSTANTIATE_TEST_SUITE_P(Openings, ActivationQueuedBehindAProbe,
    ::testing::Values(OpenedMidProbe::byTheUser, OpenedMidProbe::byAGiveUp),
    [](const ::testing::TestParamInfo<OpenedMidProbe>& info) {
        return std::string(info.param == OpenedMidProbe::byTheUser ? "byTheUser" : "byAGiveUp");
    });

TEST_F(CliffSearchOnTheDesktop, AnApplyDuringAProbeLeavesTheFoldSeparatorAloneAndChecksNothing)
{
    start();
    loop.advance(0.26);
    ASSERT_TRUE(bar->calibration().cliffProbeInFlight());
    const double probe = fold();
    ASSERT_EQ(probe, 378);
    const int frameLogs = count("menubar", "frames apply");
    StatusBarControllerTestSeam(*bar).applyVisibilityNow();
    EXPECT_EQ(fold(), probe);
    loop.advance(0.3);
    EXPECT_EQ(count("menubar", "frames apply"), frameLogs) << "no frame log, hence no check, while probing";
    EXPECT_EQ(count("state", "cliff probe=378.0 verdict=laidOut"), 1) << "the probe is read as set";
}

TEST_F(CliffSearchOnTheDesktop, ACapFarBelowTheBoundFoldsAtTheLengthTheSearchMeasured)
{
    // An item longer than 600 pt is ejected: the cliff lies 125 pt below the laptop's bound 724,
    // further than the margin within which a remembered length is trusted.
    start([](sim::Scenario& s) { s.options.lengthCap = 600; });
    loop.advance(30);
    EXPECT_EQ(count("menubar", "settled length=599"), 1) << "measured once";
    EXPECT_EQ(fold(), 599);
    EXPECT_EQ(count("menubar", "verdict=ejected frontmost="), 0) << "never folded beyond what the search measured";
    EXPECT_EQ(count("menubar", "collapse ejected notice"), 0);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << desktop.menuBarText();
}

TEST_F(CliffSearchOnTheDesktop, AScreenAddedDuringTheSearchEndsItAndTheNewArrangementIsSearched)
{
    start();
    loop.advance(0.5);
    ASSERT_TRUE(bar->calibration().cliffProbeInFlight());
    const auto laptopKey = bar->calibration().screenConfigKey();
    // The bar moves to the new display, which the remaining probes would read.
    desktop.setScreens(sim::ScreenArrangement::added(desktop.scenario().screens, 2560, 1440, sim::ScreenSide::right));
    const auto newKey = bar->calibration().screenConfigKey();
    ASSERT_NE(newKey, laptopKey);
    loop.advance(10);

    EXPECT_EQ(count("menubar", "cliff search ended reason=screens"), 1);
    EXPECT_EQ(count("menubar", "settled length="), 1) << "the laptop's search settles nothing";
    EXPECT_EQ(count("menubar", "search begin low=32 high=724 readBack=16 screen=" + newKey), 1);
    EXPECT_EQ(count("menubar", "cliff search restart reason=screens"), 1);
    EXPECT_TRUE(cliff());
    EXPECT_EQ(defaults.readString("com.zellaklabs.tovalin.cliff.screen").optional(), newKey)
        << "nothing recorded under the laptop's key";
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << desktop.menuBarText();
}

TEST_F(CliffSearchOnTheDesktop, UnpluggingTheBarsScreenMeasuresTheLaptopWithoutPushingTheMenusAside)
{
    start([](sim::Scenario& s) {
        s.screens = sim::ScreenArrangement::added(s.screens, 2560, 1440, sim::ScreenSide::right);
        s.options.statusItemScreen = 1;
    });
    loop.advance(15);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << desktop.menuBarText();
    log.clear();

    desktop.setScreens(sim::ScreenArrangement::removed(desktop.scenario().screens, 1));
    // Every layout of the search on the laptop is looked at, as a person would see it.
    std::string gaveWay;
    for (int tick = 0; tick < 100 && gaveWay.empty(); ++tick) {
        loop.advance(0.05);
        if (desktop.statusBar().menusGaveWayTo())
            gaveWay = desktop.menuBarText();
    }
    EXPECT_EQ(gaveWay, "") << "the placeholder fitted on the wide screen stays beside the laptop's probes";
    EXPECT_EQ(count("menubar", "search begin low=32 high=724"), 1);
    loop.advance(20);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << desktop.menuBarText();
}

TEST_F(CliffSearchOnTheDesktop, ASearchOfItsOwnSettlesForTheFrontApplicationNotAnEarlierRecoverysTrigger)
{
    // Mail's menus stop the search; an earlier recovery left Files as its trigger.
    start([](sim::Scenario& s) { s.frontApplication = "com.example.mail"; });
    CollapseCalibrationTestSeam::leaveRecoveryTrigger(bar->calibration(), "com.example.files");
    loop.advance(60);
    EXPECT_EQ(searches(), 1) << "Mail's own apply would search again for ever";
    EXPECT_EQ(count("menubar", "collapse app length=") - count("menubar", "kept for menus"), 1);
    EXPECT_EQ(count("menubar", "frontmost=com.example.mail menuLimited=true"), 1);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << desktop.menuBarText();
}

TEST_F(CliffSearchOnTheDesktop, SearchesForOneApplicationOnOneArrangementAreBoundedUntilSomethingChanges)
{
    start();
    loop.advance(5);
    ASSERT_EQ(searches(), 1);
    auto& calibration = bar->calibration();
    for (int more = 0; more < 2; ++more) {
        EXPECT_TRUE(CollapseCalibrationTestSeam::beginForcedCliffSearch(calibration));
        loop.advance(5);
    }
    EXPECT_FALSE(CollapseCalibrationTestSeam::beginForcedCliffSearch(calibration)) << "the same bar, measured again";
    EXPECT_FALSE(CollapseCalibrationTestSeam::beginForcedCliffSearch(calibration));
    EXPECT_EQ(count("menubar", "cliff search refused reason=unchanged searches=3"), 1) << "said once";

    // An application launching is a change: the bar may measure differently now.
    ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
    loop.advance(5);
    EXPECT_TRUE(CollapseCalibrationTestSeam::beginForcedCliffSearch(calibration));
    loop.advance(5);
    EXPECT_EQ(searches(), 4);
}
