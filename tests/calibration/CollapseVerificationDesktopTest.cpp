// The collapse verification and its recovery on the simulated desktop, on the virtual clock.

#include "app/LocalizationManager.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "platform/Event.h"
#include "platform/sim/ScreenArrangement.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedInput.h"
#include "statusbar/FrontmostTracker.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/OnboardedLaptop.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// The default laptop with onboarding done; `start` lets the start-up collapse fold the bar.
class CollapseVerificationOnTheDesktop : public WindowFixture {
protected:
    StatusBarController& start(const std::function<void(sim::Scenario&)>& change = {})
    {
        bar = &startOnboardedLaptop(desktop, change);
        return *bar;
    }

    /// Lines of the "menubar" log that hold `fragment`.
    int lines(std::string_view fragment) const { return log.count("menubar", fragment); }
    /// Folds the bar again as the user does and lets everything settle.
    void collapseByHand()
    {
        bar->expandBar(false, true);
        loop.advance(1);
        bar->collapseBar("explicit");
        loop.advance(10);
    }
    /// Counts from now on only.
    void forgetLines() { log.clear(); }
    std::string barText() const
    {
        std::string all = desktop.menuBarText();
        for (const auto& l : log.lines("menubar"))
            all += "\n" + l;
        return all;
    }

    StatusBarController* bar = nullptr;
};

} // namespace

TEST_F(CollapseVerificationOnTheDesktop, AGoodCollapseIsVerifiedOnceAndRecordedAsLayoutA)
{
    start();
    loop.advance(10);
    forgetLines();
    collapseByHand();
    EXPECT_EQ(lines("collapse verify length="), 1) << barText();
    EXPECT_EQ(lines("verdict=laidOut frontmost=com.example.files edge="), 1);
    // The divider, reaching past the screen's left end and pushed off with the folded items, as
    // the shelf divider reports it.
    EXPECT_EQ(lines("phase=observing hiddenSignals screenNil=false occlusion=0 buttonW=271 length=271 stale=false"), 1)
        << barText();
    EXPECT_EQ(lines("collapse hold length="), 1);
    EXPECT_EQ(lines("shortRef=true"), 1) << "judged against the reference the collapse took";
    EXPECT_EQ(lines("collapse step-down"), 0);
    EXPECT_EQ(lines("collapse search once"), 0);
    EXPECT_EQ(lines("notice"), 0);
    EXPECT_EQ(CollapseCalibrationTestSeam::collapseRecoveryPhase(bar->calibration()),
        MenuBarVisibilityPolicy::CollapseRecoveryPhase::observing);
}

TEST_F(CollapseVerificationOnTheDesktop, TheFrontApplicationQuittingWithNoneAfterItGetsTheBarVerifiedForNoMenus)
{
    start();
    loop.advance(10);
    forgetLines();
    // Its menus go with it and leave more room left of the fold than the bar was laid out for.
    ASSERT_TRUE(desktop.quit("com.example.files"));
    loop.advance(60);
    ASSERT_FALSE(desktop.workspace().frontmostApplication()) << barText();
    EXPECT_EQ(lines("collapse verify skipped"), 0) << barText();
    EXPECT_GE(lines("collapse verify length="), 1) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, ALaunchAndAQuitInTheQuietWindowJudgeNothing)
{
    start();
    loop.advance(10);
    collapseByHand();
    forgetLines();
    ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
    loop.advance(0.5);
    bar->calibration().scheduleCollapsedCliffVerify();
    loop.advance(1.0);
    ASSERT_TRUE(desktop.quit("com.example.pomodoro"));
    bar->calibration().scheduleCollapsedCliffVerify();
    loop.advance(10);
    EXPECT_EQ(lines("collapse hold quiet-window"), 2);
    EXPECT_EQ(lines("collapse rebaseline "), 1) << "the second change restarted the window";
    EXPECT_EQ(lines("collapse step-down"), 0);
    EXPECT_EQ(lines("collapse search once"), 0);
    EXPECT_EQ(lines("notice"), 0);
}

TEST_F(CollapseVerificationOnTheDesktop, AVerificationWaitsWhileTheUserDragsAndGivesUpAfterFiveRuns)
{
    start();
    loop.advance(10);
    forgetLines();
    desktop.movePointer({700, 970});
    desktop.input().setPressedMouseButtons(platform::MouseButtons::left);
    bar->calibration().scheduleCollapsedCliffVerify();
    loop.advance(5);
    EXPECT_EQ(lines("collapse verify deferred reason=drag"), 5);
    EXPECT_EQ(lines("collapse verify length="), 0);

    desktop.input().setPressedMouseButtons(0);
    bar->calibration().scheduleCollapsedCliffVerify();
    loop.advance(1.2);
    EXPECT_EQ(lines("collapse verify deferred reason=drag"), 5);
    EXPECT_EQ(lines("collapse verify length="), 1) << "once the drag ended";
}

TEST_F(CollapseVerificationOnTheDesktop, AVerificationForAnotherFrontApplicationIsSkippedAndRescheduled)
{
    start();
    loop.advance(10);
    forgetLines();
    // A panel of another application comes to the front without taking the menu bar.
    ASSERT_TRUE(desktop.activate("com.example.tunnelvpn"));
    loop.advance(0.1);
    EXPECT_TRUE(StatusBarControllerTestSeam(*bar).frontmostTracker().collapseVerifySkipped())
        << "the tracking ignores it and skips";
    bar->calibration().scheduleCollapsedCliffVerify();
    loop.advance(0.5);
    EXPECT_EQ(lines("collapse verify skipped frontmost=com.example.tunnelvpn collapsedFor=com.example.files"), 1)
        << barText();
    EXPECT_TRUE(StatusBarControllerTestSeam(*bar).frontmostTracker().collapseVerifySkipped());

    ASSERT_TRUE(desktop.activate("com.example.files"));
    loop.advance(2);
    EXPECT_FALSE(StatusBarControllerTestSeam(*bar).frontmostTracker().collapseVerifySkipped());
    EXPECT_EQ(lines("collapse verify length="), 1) << "the tracking verified the bar again";
}

TEST_F(CollapseVerificationOnTheDesktop, OnTheDefaultLaptopEveryFoldedItemGoesOffWhileThePinnedOneAndTheMenusStay)
{
    // No calibration memory, the coach finished: the search and the verification settle.
    start();
    loop.advance(10);
    for (const char* folded : {"sync-agent", "Chat", "Password Vault", "Music Mini", "Clipboard", "CloudDrive"})
        EXPECT_EQ(desktop.statusBar().find(folded)->placement(), sim::ItemPlacement::pushedOff) << folded << barText();
    EXPECT_EQ(desktop.statusBar().find("Tunnel VPN")->placement(), sim::ItemPlacement::shown);
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << "the front application's menus stay whole";
    EXPECT_FALSE(bar->calibration().noticePanel().kind());
    EXPECT_EQ(lines("notice"), 0);
}

TEST_F(CollapseVerificationOnTheDesktop, AnArrowDraggedOntoTheDividerIsPutBackWithTheTiersAsTheyWere)
{
    start();
    loop.advance(10);
    bar->expandBar(true, true);
    loop.advance(1);
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_always_hidden_separator"));
    loop.advance(1);
    ASSERT_EQ(StatusBarControllerTestSeam(*bar).readAlwaysVisibleAnchor(), false) << barText();
    // The user's collapse is refused for the order and repairs it; the next one folds.
    bar->collapseBar("explicit");
    loop.advance(3);
    ASSERT_EQ(lines("own-order repair"), 1) << barText();
    ASSERT_EQ(StatusBarControllerTestSeam(*bar).readAlwaysVisibleAnchor(), true) << barText();
    bar->collapseBar("explicit");
    loop.advance(30);

    for (const char* folded : {"CloudDrive", "Clipboard", "Music Mini", "Password Vault", "Chat"})
        EXPECT_NE(desktop.statusBar().find(folded)->placement(), sim::ItemPlacement::shown) << folded << barText();
    EXPECT_EQ(desktop.statusBar().find("Tunnel VPN")->placement(), sim::ItemPlacement::shown) << barText();
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, LaunchesQuitsAndASystemItemChangingWidthCauseNoRecoveryAndNoNotice)
{
    start();
    loop.advance(10);
    forgetLines();
    ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
    loop.advance(5);
    ASSERT_TRUE(desktop.quit("com.example.pomodoro"));
    loop.advance(5);
    ASSERT_TRUE(desktop.resizeItem("Clock", 160));
    bar->calibration().scheduleCollapsedCliffVerify();
    loop.advance(5);
    for (const char* action : {"collapse step-down", "collapse known-good", "collapse search once", "collapse restore",
             "released for app menus", "notice"})
        EXPECT_EQ(lines(action), 0) << action << barText();
    EXPECT_FALSE(bar->calibration().noticePanel().kind());
    EXPECT_GT(lines("collapse verify length="), 0) << "the bar was judged, and judged good";
}

TEST_F(CollapseVerificationOnTheDesktop, AnEjectedFoldRevertsItsTailSearchesOnceThenTellsFoldingCannotTakeEffect)
{
    start();
    loop.advance(10);
    ASSERT_GT(StatusBarControllerTestSeam(*bar).separatorStatusItem()->length(), 718) << "a fold tail is in force";
    // The system now ejects anything longer than 600 pt, far below the bound 724: the search that
    // finds it measures the length to fold at.
    desktop.options().lengthCap = 600;
    forgetLines();
    collapseByHand();
    EXPECT_EQ(lines("collapse tail revert reason=ejected length=740"), 1) << barText();
    EXPECT_EQ(lines("collapse search once length=718"), 1);
    EXPECT_EQ(lines("collapse ejected notice"), 0);
    EXPECT_EQ(StatusBarControllerTestSeam(*bar).separatorStatusItem()->length(), 599) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // The cap drops again just as the next search settles: nothing the program has measured
    // holds, and with the search spent it says so.
    desktop.options().lengthCap = 500;
    forgetLines();
    bar->expandBar(false, true);
    loop.advance(1);
    bar->collapseBar("explicit");
    for (int tick = 0; tick < 200 && lines("settled length=") == 0; ++tick)
        loop.advance(0.05);
    ASSERT_EQ(lines("settled length=496"), 1) << barText();
    desktop.options().lengthCap = 300;
    loop.advance(10);
    EXPECT_EQ(lines("collapse ejected notice frontmost=com.example.files"), 1) << barText();
    EXPECT_EQ(CollapseCalibrationTestSeam::collapseRecoveryPhase(bar->calibration()),
        MenuBarVisibilityPolicy::CollapseRecoveryPhase::capped);

    // Once per application until a user-driven collapse empties the notice marks.
    bar->expandBar(false, true);
    loop.advance(1);
    bar->collapseBar("idle");
    loop.advance(10);
    EXPECT_EQ(lines("collapse ejected notice"), 1);
    collapseByHand();
    EXPECT_EQ(lines("collapse ejected notice"), 2);
}

TEST_F(CollapseVerificationOnTheDesktop, EvictedMenusStepDownThenSearchThenReleaseTheFoldWithTheMadeRoomNotice)
{
    start();
    loop.advance(10);
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    loop.advance(10);
    forgetLines();
    // A document window gives Mail menus that reach into the fold's room: the one step goes beside
    // their end, read from the edge the fold was pushed to, which leaves it short of them, so it
    // searches.
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 600));
    const double deadline = loop.now() + 30;
    while (lines("collapse search once") == 0 && loop.now() < deadline)
        loop.advance(0.05);
    EXPECT_EQ(lines("verdict=menus-evicted frontmost=com.example.mail"), 1) << barText();
    EXPECT_EQ(lines("collapse step-down once length=666 next=584 frontmost=com.example.mail"), 1);
    EXPECT_EQ(lines("collapse search once length=584 frontmost=com.example.mail"), 1);

    // Trust is taken back and another window adds menus as the search ends: the length it settles
    // on, chosen without their end, evicts them again, and with the step and the search spent the
    // fold makes room for the menus.
    while (lines("probe requested=") < 3 && loop.now() < deadline)
        loop.advance(0.01);
    desktop.setAccessibilityTrusted(false);
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 900));
    while (lines("collapse released for app menus") == 0 && loop.now() < deadline)
        loop.advance(0.01);
    EXPECT_EQ(lines("collapse released for app menus frontmost=com.example.mail"), 1) << barText();
    EXPECT_EQ(lines("collapse menus notice frontmost=com.example.mail shorterA=false"), 1);
    EXPECT_EQ(bar->calibration().noticePanel().kind(), RepairNoticeKind::collapseAll);
    EXPECT_EQ(bar->calibration().noticePanel().notice().text,
        LocalizationManager::shared().tr("collapse_menus_made_room_all"));
    EXPECT_FALSE(bar->calibration().noticePanel().notice().actionTitle);
    EXPECT_EQ(CollapseCalibrationTestSeam::collapseRecoveryPhase(bar->calibration()),
        MenuBarVisibilityPolicy::CollapseRecoveryPhase::capped);
    loop.advance(10);
    EXPECT_EQ(lines("collapse search once"), 1) << "one search per application";
    EXPECT_EQ(lines("collapse menus notice"), 1);
    EXPECT_EQ(desktop.statusBar().find("CloudDrive")->placement(), sim::ItemPlacement::shown)
        << "released to the shelf: the folded items show" << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, ASpentApplicationStaysExpandedUntilAUserDrivenCollapseAfterTheCooldown)
{
    // Before the status region every crossing item makes the menus give way, so Mail's wide menus
    // are evicted even by a fold too short to hide anything, the first one standing beside their
    // end read as Mail comes to the front among them.
    start([](sim::Scenario& s) { s.options.menusGiveWayMinLength = 0; });
    loop.advance(10);
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 1130));
    forgetLines();
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    const double deadline = loop.now() + 30;
    while (lines("probe requested=") < 5 && loop.now() < deadline)
        loop.advance(0.01);
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 1190));
    loop.advance(10);
    ASSERT_EQ(lines("collapse released for app menus frontmost=com.example.mail"), 1) << barText();
    // The one step below the bad bound (62 − 16) is evicted too: the budget is spent for good.
    bar->collapseBar("explicit");
    loop.advance(10);
    ASSERT_EQ(lines("collapse released for app menus frontmost=com.example.mail"), 2) << barText();
    ASSERT_EQ(lines("collapse menus notice"), 2) << "a user-driven collapse resets the notice marks";

    struct Case {
        double after;
        const char* reason;
        bool keptExpanded;
        bool notice;
    };
    const Case cases[] = {
        {100, "explicit", true, true}, // in the cooldown: kept expanded, told why
        {30, "explicit", true, false}, // told at most once a minute
        {600, "idle", true, true}, // past the cooldown, but only the user's collapse retries
        {3, "explicit", false, false}, // the user's collapse after the cooldown starts afresh
    };
    for (const auto& c : cases) {
        loop.advance(c.after);
        forgetLines();
        bar->collapseBar(c.reason);
        loop.advance(0.1);
        EXPECT_EQ(lines("collapse kept expanded frontmost=com.example.mail candidate=30"), c.keptExpanded ? 1 : 0)
            << c.reason << " after " << c.after << barText();
        EXPECT_EQ(bar->calibration().noticePanel().kind() == RepairNoticeKind::collapseAll, c.notice)
            << c.reason << " after " << c.after;
        EXPECT_EQ(lines("collapse reason="), c.keptExpanded ? 0 : 1);
    }
    loop.advance(1);
    EXPECT_EQ(lines("collapse search once length=46 frontmost=com.example.mail"), 1) << barText();
}

// Mail's collapse was verified good, which took its gap as the baseline. Its menus then grow and
// give way at the same length with Mail still in front: nothing the program did moved the gap,
// so the new gap is adopted and no recovery step is taken.
TEST_F(CollapseVerificationOnTheDesktop, AGapThatMovesAtTheSameLengthAndFrontApplicationIsAdopted)
{
    start();
    loop.advance(10);
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    loop.advance(30);
    collapseByHand();
    forgetLines();
    collapseByHand();
    ASSERT_EQ(lines("collapse hold length="), 1) << "a good collapse for Mail" << barText();
    ASSERT_EQ(lines("shortRef=true"), 1);
    const double length = StatusBarControllerTestSeam(*bar).separatorStatusItem()->length();

    forgetLines();
    // The pinned item grows: the gap moves as evicted menus would move it, while Mail's menus,
    // shorter now, stay whole (menus that really gave way are never adopted).
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 400));
    ASSERT_TRUE(desktop.resizeItem("Tunnel VPN", 52));
    bar->calibration().scheduleCollapsedCliffVerify();
    loop.advance(1);
    EXPECT_EQ(lines("verdict=menus-evicted frontmost=com.example.mail"), 1) << barText();
    EXPECT_EQ(
        lines("collapse adopt gap length=" + std::to_string(static_cast<int>(length)) + " frontmost=com.example.mail"),
        1);
    for (const char* action : {"collapse step-down", "collapse known-good", "collapse search once", "collapse restore",
             "released for app menus", "notice"})
        EXPECT_EQ(lines(action), 0) << action << barText();
    EXPECT_EQ(StatusBarControllerTestSeam(*bar).separatorStatusItem()->length(), length);
}

TEST_F(CollapseVerificationOnTheDesktop, APlaceholderDraggedBetweenTheFoldAndTheArrowIsNotGrownIntoTheFold)
{
    // A wide display above the laptop holds the bar: the fold stops at the bar's cap far right of
    // the menus, and the placeholder covers the rest.
    start([](sim::Scenario& s) {
        s.screens = sim::ScreenArrangement::added(s.screens, 3008, 1692, sim::ScreenSide::above);
        s.options.statusItemScreen = 1;
    });
    loop.advance(15);
    // Dragged while folded onto the fold separator, the placeholder lands right of it, where any
    // length it takes pushes the fold separator off its place beside the arrow.
    ASSERT_TRUE(desktop.commandDrag("tovalin_separator", "tovalin_fold_placeholder")) << desktop.menuBarText();
    // The pointer leaves the bar and the bar folds itself again.
    loop.advance(1);
    desktop.movePointer(platform::Point(500, 500));
    forgetLines();
    loop.advance(600);
    EXPECT_LE(lines("search begin"), 1) << barText();
    EXPECT_LE(lines("verdict=ejected frontmost="), 1) << barText();
    EXPECT_LT(log.lines("menubar").size(), 60u) << "a quiet bar is quiet";
    EXPECT_EQ(foldPromiseBreach(desktop, *bar).find("gave way"), std::string::npos) << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, AChangeOfScreensForgetsTheApplicationTheCollapseWasLaidOutFor)
{
    sim::ScreenSetup laptop;
    start([&](sim::Scenario& s) { laptop = s.screens.front(); });
    loop.advance(10);
    auto& tracker = StatusBarControllerTestSeam(*bar).frontmostTracker();
    ASSERT_EQ(tracker.collapseFrontmostID(), "com.example.files");
    sim::ScreenSetup external;
    external.name = "External 1920";
    external.frame = platform::Rect(laptop.frame.maxX(), 0, 1920, 1080);
    desktop.setScreens({laptop, external});
    loop.advance(0.05);
    EXPECT_EQ(tracker.collapseFrontmostID(), std::nullopt) << "the layout it named is gone";
}

TEST_F(CollapseVerificationOnTheDesktop, AnArrowDraggedOntoTheDividerWhileFoldedIsFoundByTheNextCheckAndPutBack)
{
    start();
    loop.advance(10);
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_always_hidden_separator"));
    loop.advance(10);
    // Left of the fold the arrow is pushed off with the folded items: without the check the user
    // has nothing to click until the screens change, the machine wakes or the hot key is pressed.
    EXPECT_EQ(lines("own-order repair arrow="), 1) << barText();
    EXPECT_EQ(desktop.statusBar().find("tovalin_toggle")->placement(), sim::ItemPlacement::shown) << barText();
    EXPECT_EQ(StatusBarControllerTestSeam(*bar).currentPresentation(), MenuBarPresentation::collapsed) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, APinnedItemDraggedOntoTheFoldWhileFoldedGoesOffWithTheFoldedItems)
{
    start();
    loop.advance(10);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    // The drop lands between the placeholder and the fold separator: the fold, at its longest
    // safe length, does not reach the menus, and the placeholder beside it no longer stands there.
    ASSERT_TRUE(desktop.commandDrag("Tunnel VPN", "tovalin_separator"));
    loop.advance(1);
    desktop.movePointer(platform::Point(500, 500));
    loop.advance(30);
    EXPECT_EQ(lines("placeholder reseated beside fold"), 1) << barText();
    EXPECT_NE(desktop.menuBarText().find("Tunnel VPN[22 off]"), std::string::npos) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_FALSE(bar->calibration().noticePanel().kind()) << "the bar kept its promise: nothing to tell";
    // Open, it shows among the folded items.
    bar->expandBar(false, true);
    loop.advance(2);
    EXPECT_EQ(desktop.statusBar().find("Tunnel VPN")->placement(), sim::ItemPlacement::shown) << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, AnItemLaunchedAtTheNumberFirstChosenIsPassedByASecondCloserToTheFold)
{
    // The fold separator stands at 3 and the placeholder at 3.5; the first number beside the fold
    // is 3.125, which the item launched in between already holds.
    start([](sim::Scenario& s) {
        for (auto& app : s.apps)
            if (app.bundleIdentifier == "com.example.pomodoro")
                app.items.front().position = 3.125;
    });
    loop.advance(10);
    ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
    loop.advance(30);
    EXPECT_EQ(lines("placeholder reseated beside fold position=3.125"), 1) << barText();
    EXPECT_EQ(lines("placeholder reseated beside fold position=3.03125"), 1) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_FALSE(bar->calibration().noticePanel().kind()) << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, FortyDropsOntoTheFoldWhileFoldedEachGoOff)
{
    start();
    loop.advance(10);
    // Tunnel VPN goes onto the fold while folded, again and again, and back beside the arrow in
    // between: every drop takes a number nearer the fold separator's.
    for (int drop = 1; drop <= 40; ++drop) {
        SCOPED_TRACE(drop);
        bar->collapseBar("explicit");
        loop.advance(10);
        ASSERT_TRUE(desktop.commandDrag("Tunnel VPN", "tovalin_separator")) << barText();
        loop.advance(1);
        desktop.movePointer(platform::Point(500, 500));
        loop.advance(30);
        ASSERT_NE(desktop.menuBarText().find("Tunnel VPN[22 off]"), std::string::npos) << barText();
        ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
        bar->expandBar(true, true);
        loop.advance(1);
        ASSERT_TRUE(desktop.commandDrag("Tunnel VPN", "tovalin_toggle")) << barText();
        loop.advance(1);
    }
    EXPECT_EQ(lines("placeholder reseated beside fold"), 40);
    EXPECT_GT(lines(" renumbered from="), 30) << "the room beside the fold was spent after a few drops" << barText();
    EXPECT_EQ(lines("placeholder reseat refused"), 0);
    EXPECT_FALSE(bar->calibration().noticePanel().kind()) << barText();
    const auto position
        = [&](std::string_view name) { return *defaults.readNumber(platform::preferredPositionKey(name)).optional(); };
    EXPECT_EQ(std::fmod(position("tovalin_fold_placeholder") * 64, 1), 0);
    EXPECT_LT(position("tovalin_toggle"), position("tovalin_separator"));
}

TEST_F(CollapseVerificationOnTheDesktop, APlaceholderThatCannotBeSetBesideTheFoldAgainGetsTheNoticeOnceAndNoLoop)
{
    start();
    loop.advance(10);
    // Without the fold separator's stored position no position beside it can be told.
    defaults.remove(platform::preferredPositionKey("tovalin_separator"));
    ASSERT_TRUE(desktop.commandDrag("Tunnel VPN", "tovalin_separator"));
    loop.advance(1);
    desktop.movePointer(platform::Point(500, 500));
    loop.advance(1);
    EXPECT_EQ(lines("placeholder reseat refused fold=-1.0"), 1) << barText();
    EXPECT_EQ(bar->calibration().noticePanel().kind(), RepairNoticeKind::collapseEjected) << barText();
    EXPECT_EQ(bar->calibration().noticePanel().notice().text,
        LocalizationManager::shared().tr("collapse_folding_unavailable"));
    forgetLines();
    // The clock's text widening moves the fold, and each move is verified again.
    for (int minute = 0; minute < 5; ++minute) {
        ASSERT_TRUE(desktop.resizeItem("Clock", minute % 2 ? 104 : 120));
        loop.advance(60);
    }
    EXPECT_EQ(lines("placeholder reseat"), 0) << barText();
    EXPECT_EQ(lines("apart from fold notice"), 0) << "once until the user folds the bar again";
    EXPECT_EQ(StatusBarControllerTestSeam(*bar).currentPresentation(), MenuBarPresentation::collapsed);
}

TEST_F(CollapseVerificationOnTheDesktop, OnAnUnjudgedFoldThePlaceholderIsFittedForTheMenusNowInFront)
{
    // Neither reference can judge the fold: no known-good gap and no short reference.
    start();
    loop.advance(30);
    bar->calibration().forgetKnownGoodGap();
    bar->calibration().clearCollapseReference();
    // Beside short menus the placeholder fills a wide room; beside Files' it fills a narrow one.
    ASSERT_TRUE(desktop.activate("com.example.weixin"));
    loop.advance(10);
    ASSERT_TRUE(desktop.activate("com.example.files"));
    loop.advance(10);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    forgetLines();
    // The clock narrows: the fold moves right, away from Files' menus, and the room grows.
    ASSERT_TRUE(desktop.resizeItem("Clock", 40));
    loop.advance(10);
    EXPECT_GT(lines("collapse hold unknown-gap"), 0) << "the fold was judged by neither reference\n" << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(CollapseVerificationOnTheDesktop, OnAnUnjudgedFoldAPlaceholderAnApplyFittedToLessRoomFollowsTheRoomAsItGrows)
{
    // Neither reference can judge the fold: no known-good gap and no short reference.
    start();
    loop.advance(30);
    bar->calibration().forgetKnownGoodGap();
    bar->calibration().clearCollapseReference();
    // The clock narrows: a check fits the placeholder to the wider room beside the fold.
    ASSERT_TRUE(desktop.resizeItem("Clock", 40));
    loop.advance(10);
    ASSERT_GT(lines("placeholder collapsed length="), 0) << barText();
    // It widens again and an application launches: the launch's apply fits the placeholder to
    // the narrower room.
    ASSERT_TRUE(desktop.resizeItem("Clock", 100));
    ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
    loop.advance(10);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    forgetLines();
    // The clock narrows once more, to less room than the check fitted: the placeholder follows.
    ASSERT_TRUE(desktop.resizeItem("Clock", 45));
    loop.advance(10);
    EXPECT_GT(lines("collapse hold unknown-gap"), 0) << "the fold was judged by neither reference\n" << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}
