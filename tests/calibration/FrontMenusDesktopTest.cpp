// The folded bar and the front application's menus on the simulated desktop, on the virtual
// clock: a menu-heavy application in front from the first start, a switch to an application with
// short menus and back, and unplugging the screen that held the bar; and without Accessibility,
// where only an end read or seen before tells where the menus end. After each settles, either the
// folded bar keeps its promise or the notice for the case shows.

#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "platform/sim/ScreenArrangement.h"
#include "platform/sim/SimulatedDesktop.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/OnboardedLaptop.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

class FrontMenusOnTheDesktop : public WindowFixture {
protected:
    StatusBarController& start(const std::function<void(sim::Scenario&)>& change = {})
    {
        bar = &startOnboardedLaptop(desktop, change);
        return *bar;
    }

    int lines(std::string_view fragment) const { return log.count("menubar", fragment); }
    std::string barText() const
    {
        std::string all = desktop.menuBarText();
        for (const auto& l : log.lines("menubar"))
            all += "\n" + l;
        return all;
    }
    /// The front application changes as the user switches to it, and everything settles.
    void switchTo(std::string_view bundleID)
    {
        ASSERT_TRUE(desktop.activate(bundleID));
        loop.advance(10);
    }

    /// Every folded application but one quits, and everything settles.
    void leaveOneFoldedItem()
    {
        for (const char* app :
            {"com.example.vault", "com.example.musicmini", "com.example.weather", "com.example.clouddrive"})
            ASSERT_TRUE(desktop.quit(app)) << app;
        loop.advance(20);
    }

    StatusBarController* bar = nullptr;
};

void giveMenusWidth(sim::Scenario& scenario, std::string_view bundleID, double width)
{
    for (auto& app : scenario.apps) {
        if (app.bundleIdentifier == bundleID)
            app.menusWidth = width;
    }
}

/// Every folded item moved left of the divider, Accessibility off and 微信's short menus in front,
/// on the second screen, which holds the bar.
void onlyHiddenItemsBesideUnreadShortMenus(sim::Scenario& scenario)
{
    scenario.options.statusItemScreen = 1;
    scenario.options.accessibilityTrusted = false;
    scenario.frontApplication = "com.example.weixin";
    const double fold = scenario.ownPreferredPositions.at("tovalin_separator");
    const double divider = scenario.ownPreferredPositions.at("tovalin_always_hidden_separator");
    for (auto& app : scenario.apps)
        for (auto& item : app.items)
            if (item.position && *item.position > fold && *item.position < divider)
                item.position = *item.position + (divider - fold);
}

} // namespace

TEST_F(FrontMenusOnTheDesktop, AMenuHeavyApplicationInFrontFromTheFirstStartKeepsItsMenusWhole)
{
    start([](sim::Scenario& s) {
        s.frontApplication = "com.example.mail";
        giveMenusWidth(s, "com.example.mail", 900);
    });
    loop.advance(15);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_EQ(lines("collapse menus end=900 from=accessibility frontmost=com.example.mail"), 1)
        << "the log tells how the menus' end was found\n"
        << barText();

    // The next collapse for the same application uses the length its menus allowed at once.
    bar->expandBar(false, true);
    loop.advance(1);
    bar->collapseBar("explicit");
    loop.advance(10);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(FrontMenusOnTheDesktop, SwitchingToShortMenusAndBackKeepsEveryApplicationsMenusWhole)
{
    start();
    loop.advance(10);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    switchTo("com.example.weixin");
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    switchTo("com.example.files");
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    switchTo("com.example.weixin");
    switchTo("com.example.files");
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(FrontMenusOnTheDesktop, UnpluggingTheScreenThatHeldTheBarSettlesWithoutLengtheningThePlaceholderInALoop)
{
    start([](sim::Scenario& s) {
        auto external = sim::ScreenArrangement::added(s.screens, 2560, 1440, sim::ScreenSide::right);
        s.screens = external;
        s.options.statusItemScreen = 1;
    });
    loop.advance(15);
    log.clear();

    desktop.setScreens(sim::ScreenArrangement::removed(desktop.scenario().screens, 1));
    loop.advance(30);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    // Held at its least length while the laptop is measured, then fitted beside the fold twice.
    EXPECT_LE(lines("placeholder collapsed length="), 3) << barText();
    // Nothing moves any more once it settled.
    log.clear();
    loop.advance(30);
    EXPECT_EQ(lines("placeholder collapsed length="), 0) << barText();
    EXPECT_EQ(lines("apply presentation="), 0) << barText();
}

TEST_F(FrontMenusOnTheDesktop, AnItemLaunchedBetweenTheFoldAndThePlaceholderLeavesThePlaceholderAtRestBesideUnreadMenus)
{
    // Without Accessibility only the divider pushed off beside the menus tells where they end.
    start([](sim::Scenario& s) {
        addExternal2560(s);
        s.options.accessibilityTrusted = false;
        for (auto& app : s.apps)
            if (app.bundleIdentifier == "com.example.pomodoro")
                app.items.front().position = 3.2;
    });
    loop.advance(30);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // Its item comes up between the fold separator and the placeholder, which the placeholder's
    // fit must leave room for rather than stand over the menus' overflow and start again.
    ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
    loop.advance(30);
    log.clear();
    loop.advance(60);
    EXPECT_EQ(lines("placeholder over menus"), 0) << barText();
    EXPECT_EQ(lines("placeholder collapsed length="), 0) << barText();
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << barText();
}

TEST_F(FrontMenusOnTheDesktop, MenusThatGaveWayWithNoReferenceToJudgeByAreStillSeenAndRecovered)
{
    start();
    loop.advance(10);
    // A collapse of the folded bar takes no short reference, and Files' menus grow under the fold
    // it laid out; with the known-good gap forgotten nothing but the menus' own end can tell.
    bar->calibration().forgetKnownGoodGap();
    log.clear();
    bar->collapseBar("explicit");
    loop.advance(0.1);
    ASSERT_TRUE(desktop.setMenusWidth("com.example.files", 520));
    loop.advance(15);
    EXPECT_GE(lines("collapse menus gave way"), 1) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << barText();
}

TEST_F(FrontMenusOnTheDesktop, ANeighbourThatGrowsWhileFoldedIsFollowedByAFoldThatKeepsTheMenusWhole)
{
    start();
    loop.advance(10);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // The clock's text widens with no apply of ours: the whole fold moves left, over the menus.
    log.clear();
    ASSERT_TRUE(desktop.resizeItem("Clock", 204));
    loop.advance(10);
    EXPECT_EQ(lines("collapse layout moved"), 1) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // Narrowing it again leaves room the fold takes up the same way.
    ASSERT_TRUE(desktop.resizeItem("Clock", 104));
    loop.advance(10);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

class MailsMenusWithoutTrust : public FrontMenusOnTheDesktop, public ::testing::WithParamInterface<bool> { };

TEST_P(MailsMenusWithoutTrust, StayWholeWhenTheClockWidensUnderTheFold)
{
    const bool readBeforeTrustWent = GetParam();
    start([&](sim::Scenario& s) {
        s.frontApplication = "com.example.mail";
        giveMenusWidth(s, "com.example.mail", 900);
        s.options.accessibilityTrusted = readBeforeTrustWent;
    });
    loop.advance(15);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // Nothing left to judge the layout by: the known-good gap is forgotten, and a collapse of the
    // folded bar takes no short reference. The clock widens, so the fold that fitted beside Mail's
    // menus now reaches into them; only their end read before, or the fold separator moved away
    // from the items on its right, tells.
    desktop.setAccessibilityTrusted(false);
    bar->calibration().forgetKnownGoodGap();
    ASSERT_TRUE(desktop.resizeItem("Clock", 154));
    bar->collapseBar("explicit");
    loop.advance(15);
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

INSTANTIATE_TEST_SUITE_P(
    ReadOrNeverRead, MailsMenusWithoutTrust, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "ReadBeforeTrustWasTakenBack" : "NeverRead");
    });

TEST_F(FrontMenusOnTheDesktop, ShortMenusTheFoldOnceReachedWithoutTrustAreReachedAgainAfterAnotherApplication)
{
    start([](sim::Scenario& s) {
        s.frontApplication = "com.example.weixin";
        s.options.accessibilityTrusted = false;
    });
    loop.advance(20);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // One folded item is left between the divider and the placeholder, and an application with
    // longer menus leaves the placeholder short: back in front, the short menus' end is only told
    // by where the divider, pushed off beside them, stood before.
    ASSERT_NO_FATAL_FAILURE(leaveOneFoldedItem());
    switchTo("com.example.files");
    loop.advance(20);
    log.clear();
    switchTo("com.example.weixin");
    loop.advance(20);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(FrontMenusOnTheDesktop, WithoutTrustLongerMenusAfterShortOnesLeaveNoFoldedItemBesideTheDividerThatCrossedThem)
{
    start([](sim::Scenario& s) {
        s.frontApplication = "com.example.weixin";
        s.options.accessibilityTrusted = false;
    });
    loop.advance(20);
    ASSERT_NO_FATAL_FAILURE(leaveOneFoldedItem());
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // Files comes to the front while the bar is open and folds with the placeholder fitted to the
    // short menus before: it stands over Files' menus and drops to its least length. The divider
    // then crosses the menus' end beside the one folded item and keeps its frame there, which
    // tells only that the menus end left of that item's place.
    bar->expandBar(true, true);
    loop.advance(1);
    ASSERT_TRUE(desktop.activate("com.example.files"));
    loop.advance(1);
    log.clear();
    bar->collapseBar("idle");
    loop.advance(30);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(FrontMenusOnTheDesktop, MenusThatChangeWhileTheirApplicationStaysInFrontLeaveNoFoldedItemInView)
{
    start([](sim::Scenario& s) {
        s.frontApplication = "com.example.mail";
        giveMenusWidth(s, "com.example.mail", 900);
    });
    loop.advance(15);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // A document window closes and takes its menus along: the change is seen within about a
    // second, and the fold and the placeholder take the room the menus left.
    log.clear();
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 500));
    loop.advance(1.1);
    EXPECT_EQ(lines("collapse menus moved end=500 was=900 frontmost=com.example.mail"), 1) << barText();
    loop.advance(10);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // Windows open and close while Mail stays in front: menus that grow back into the fold or the
    // placeholder do not stay given way, and shrinking ones leave no folded item in view.
    for (const double width : {900.0, 700.0, 380.0, 450.0, 900.0}) {
        ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", width));
        loop.advance(10);
        EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << "menus ending at " << width << "\n" << barText();
        log.clear();
    }
}

TEST_F(FrontMenusOnTheDesktop, TheLookAtTheMenusWaitsForNoTimerOfItsOwn)
{
    // The most main-queue work waiting at any moment over two seconds of the settled, folded bar.
    const auto mostPending = [&] {
        size_t most = 0;
        for (int i = 0; i < 20; ++i) {
            loop.advance(0.1);
            most = std::max(most, loop.pendingCount());
        }
        return most;
    };
    start();
    loop.advance(30);
    const size_t looking = mostPending();
    // Without trust the menus cannot be read and nothing looks at them: the tick alone remains.
    desktop.setAccessibilityTrusted(false);
    loop.advance(30);
    EXPECT_EQ(mostPending(), looking);
}

class AVerifiedFoldTheClockPushes : public FrontMenusOnTheDesktop, public ::testing::WithParamInterface<bool> { };

TEST_P(AVerifiedFoldTheClockPushes, IntoMenusNeverReadIsSeenByItsMoveFromItsNeighbours)
{
    const bool anApplicationQuits = GetParam();
    start([](sim::Scenario& s) {
        s.screens = sim::ScreenArrangement::added(s.screens, 1920, 1080, sim::ScreenSide::left);
        s.options.statusItemScreen = 1;
        s.frontApplication = "com.example.mail";
        giveMenusWidth(s, "com.example.mail", 873);
        s.options.accessibilityTrusted = false;
    });
    loop.advance(15);
    // Collapsed again with the fold verified good, which holds a short reference and takes the
    // fold's gap to the arrow as the baseline for this length and application.
    for (int i = 0; i < 2; ++i) {
        bar->expandBar(false, true);
        loop.advance(1);
        bar->collapseBar("explicit");
        loop.advance(10);
    }
    ASSERT_GE(lines("shortRef=true"), 1) << barText();
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();

    // The clock widens by a few points with no apply of ours: the fold, a search step from the
    // menus, now reaches into them. The gap grew at the same length and application, which alone
    // would read as the bar settling into another gap; with an application quitting at that
    // moment, the quiet window's end would take it for Mail's gap on this screen.
    log.clear();
    ASSERT_TRUE(desktop.resizeItem("Clock", 114));
    if (anApplicationQuits) {
        ASSERT_TRUE(desktop.quit("com.example.vault"));
    }
    loop.advance(60);
    EXPECT_EQ(lines("adopt"), 0) << barText();
    EXPECT_GE(lines("collapse fold apart"), 1) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

INSTANTIATE_TEST_SUITE_P(
    Widening, AVerifiedFoldTheClockPushes, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "AsAnApplicationQuits" : "Alone");
    });

TEST_F(FrontMenusOnTheDesktop, TrustTakenBackWhileOpenTheFoldOnAWideDisplayPushesTheDividerOffBesideTheMenus)
{
    start([](sim::Scenario& s) {
        s.screens = sim::ScreenArrangement::added(s.screens, 3008, 1692, sim::ScreenSide::above);
        s.options.statusItemScreen = 1;
    });
    loop.advance(30);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    // One narrow folded item is left to stand between the divider and the placeholder.
    ASSERT_NO_FATAL_FAILURE(leaveOneFoldedItem());

    // Open, the bar leaves the divider far right of the menus. Folded again with Accessibility
    // gone and short menus never read in front, only the divider in view, then pushed off beside
    // them, tells where they end.
    bar->expandBar(true, true);
    loop.advance(1);
    desktop.setAccessibilityTrusted(false);
    ASSERT_TRUE(desktop.activate("com.example.weixin"));
    loop.advance(1);
    log.clear();
    bar->collapseBar("explicit");
    loop.advance(30);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << barText();
    // Settled: the placeholder is fitted no more.
    log.clear();
    loop.advance(30);
    EXPECT_EQ(lines("placeholder collapsed length="), 0) << barText();
}

class NothingFoldedBesideShortUnreadMenus : public FrontMenusOnTheDesktop,
                                            public ::testing::WithParamInterface<bool> { };

TEST_P(NothingFoldedBesideShortUnreadMenus, OnAWideDisplayAreReachedWithinAFewChecks)
{
    // Only hidden items, short menus that cannot be read and a fold that reaches half the wide
    // display: the placeholder takes the rest. Fitted each check to the divider beside it alone,
    // it grew by the divider's width and spacing, and left the hidden items in view for minutes.
    // The display on the left may show a bar of the same height in the same row: its windows are
    // no items of this bar, and the placeholder never takes room beyond this display.
    const bool leftBarLikeThis = GetParam();
    start([&](sim::Scenario& s) {
        if (leftBarLikeThis) {
            s.screens[0].notchWidth = s.screens[0].notchHeight = 0;
            s.screens[0].menuBarHeight = sim::ScreenSetup{}.menuBarHeight;
        }
        s.screens = sim::ScreenArrangement::added(s.screens, 2560, 1440, sim::ScreenSide::right);
        onlyHiddenItemsBesideUnreadShortMenus(s);
    });
    loop.advance(30);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << barText();
    // Each fit moves every item left of the placeholder: a few reach the menus, not one a check.
    EXPECT_LE(lines("placeholder collapsed length="), 4) << barText();
    EXPECT_EQ(lines("menusRight=-"), 0) << barText();
}

INSTANTIATE_TEST_SUITE_P(LeftDisplay, NothingFoldedBesideShortUnreadMenus, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BarLikeThis" : "NotchedLaptop"; });

TEST_F(FrontMenusOnTheDesktop, WithNothingFoldedTheDividerPushedOffBesideThePlaceholderLeavesItAtRestOnAWideDisplay)
{
    // Only hidden items, short menus that cannot be read and a fold too short to reach them: the
    // placeholder grows until the divider right beside it crosses the menus' end, which keeps its
    // frame there.
    start([](sim::Scenario& s) {
        s.screens = sim::ScreenArrangement::added(s.screens, 3008, 1692, sim::ScreenSide::above);
        onlyHiddenItemsBesideUnreadShortMenus(s);
    });
    loop.advance(30);
    log.clear();
    loop.advance(60);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_EQ(lines("placeholder over menus"), 0) << barText();
    EXPECT_EQ(lines("placeholder collapsed length="), 0) << barText();
}

class ShortUnreadMenusOnAWideDisplay : public FrontMenusOnTheDesktop, public ::testing::WithParamInterface<double> { };

TEST_P(ShortUnreadMenusOnAWideDisplay, LeaveTheBarAtRestFoldedOrOpenWithItsNotice)
{
    // Without Accessibility, a wide display added above takes the menu bar from the folded laptop
    // and short menus come to the front, never read or seen there. The divider, pushed off while
    // the one folded item beside it stays in view, keeps its frame right of the menus' end.
    // Wherever they end, the bar comes to rest, folded with its promise kept or opened with the
    // notice, instead of fitting the placeholder toward the divider and back for good.
    start([&](sim::Scenario& s) {
        s.options.accessibilityTrusted = false;
        giveMenusWidth(s, "com.example.files", GetParam());
    });
    loop.advance(30);
    ASSERT_NO_FATAL_FAILURE(leaveOneFoldedItem());
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    log.clear();
    desktop.setScreens(sim::ScreenArrangement::added(desktop.scenario().screens, 3008, 1692, sim::ScreenSide::above));
    desktop.setMenuBarScreen(1);
    ASSERT_TRUE(desktop.activate("com.example.files"));
    loop.advance(300);
    if (StatusBarControllerTestSeam(*bar).currentPresentation() == MenuBarPresentation::collapsed)
        EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    else
        EXPECT_EQ(lines("collapse placeholder cannot reach menus frontmost=com.example.files"), 1) << barText();
    EXPECT_FALSE(desktop.statusBar().menusGaveWayTo()) << barText();
    log.clear();
    loop.advance(60);
    EXPECT_EQ(lines("placeholder collapsed length="), 0) << barText();
}

INSTANTIATE_TEST_SUITE_P(MenusEndingAt, ShortUnreadMenusOnAWideDisplay, ::testing::Values(383.0, 410.0, 425.0),
    [](const ::testing::TestParamInfo<double>& info) { return std::to_string(static_cast<int>(info.param)); });

TEST_F(FrontMenusOnTheDesktop, ThePlaceholderHeldShortByAScreenChangeIsFittedAgainToTheRoomItHadBefore)
{
    // Without Accessibility, on a wide display above that holds the menu bar, the placeholder is
    // fitted on layouts neither reference can judge, once per room. The displays reconfigure
    // without moving the bar, which holds the placeholder at its least length: the room beside the
    // fold is the same as before, and fitted no more, it left every folded item in view.
    start([](sim::Scenario& s) {
        s.screens = sim::ScreenArrangement::added(s.screens, 3008, 1692, sim::ScreenSide::above);
        s.options.statusItemScreen = 1;
        s.options.accessibilityTrusted = false;
        giveMenusWidth(s, "com.example.mail", 900);
    });
    loop.advance(30);
    switchTo("com.example.mail");
    // A quit while folded leaves the gap beside the fold unknown for an application never verified.
    ASSERT_TRUE(desktop.quit("com.example.weather"));
    loop.advance(30);
    ASSERT_GE(lines("collapse hold unknown-gap frontmost=com.example.mail"), 1) << barText();
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    log.clear();
    desktop.setScreens(desktop.scenario().screens);
    loop.advance(60);
    EXPECT_GE(lines("placeholder collapsed length=4.0 edge=0 menusRight=0"), 1) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
}

TEST_F(FrontMenusOnTheDesktop, MenusThatGaveWayToAFoldLearntBesideShortOnesAreGivenTheirRoomInOneStep)
{
    // Mail folds beside its short menus; a document window then gives it menus ending at 900,
    // which that fold cuts. Their end is read, so the one step goes to a length beside them: a
    // 16-pt step left them cut for another check, and once its search was cut short, until the
    // notice released the bar.
    start();
    loop.advance(15);
    switchTo("com.example.mail");
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    log.clear();
    ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 900));
    loop.advance(10);
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_EQ(lines("collapse menus gave way"), 1) << barText();
    EXPECT_EQ(lines("collapse menus notice"), 0) << barText();
}

/// How an application comes back to a fold learnt beside its shorter menus.
enum class BackInFront { foldedFromTheOpenBar, switchedToWhileFolded };

class LongerMenusThanTheFoldWasLearntBeside : public FrontMenusOnTheDesktop,
                                              public ::testing::WithParamInterface<BackInFront> { };

TEST_P(LongerMenusThanTheFoldWasLearntBeside, AreNotCutFromTheFirstApplyOn)
{
    // Mail folds beside its short menus and the length is learnt for it; then a document window
    // adds menus ending at 900 while the bar is open, or while another application is in front.
    start([](sim::Scenario& s) { s.frontApplication = "com.example.mail"; });
    loop.advance(15);
    ASSERT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    const auto& calibration = bar->calibration();
    const auto mailLength
        = [&] { return calibration.collapseLength("com.example.mail", calibration.lastMenusRoom("com.example.mail")); };
    const double learnt = mailLength();
    if (GetParam() == BackInFront::foldedFromTheOpenBar) {
        bar->expandBar(false, true);
        loop.advance(1);
        ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 900));
    } else {
        switchTo("com.example.files");
        ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 900));
        // The system lays the bar out for Mail's menus with the fold Files had before the program
        // hears of the change; they give way to it, so the change is committed at once.
        ASSERT_TRUE(desktop.activate("com.example.mail"));
    }
    loop.advance(0.5);
    if (GetParam() == BackInFront::switchedToWhileFolded) {
        EXPECT_EQ(lines("to=com.example.mail action=apply"), 1) << barText();
    }
    log.clear();
    EveryLayoutJudge judge(desktop);
    if (GetParam() == BackInFront::foldedFromTheOpenBar)
        bar->collapseBar("explicit");
    loop.advance(15);
    if (GetParam() == BackInFront::foldedFromTheOpenBar) {
        EXPECT_GT(judge.judged(), 0);
    }
    EXPECT_EQ(judge.breaches(), "") << barText();
    EXPECT_EQ(lines("collapse menus gave way"), 0) << barText();
    EXPECT_EQ(foldPromiseBreach(desktop, *bar), "") << barText();
    EXPECT_LT(mailLength(), learnt) << barText();
}

INSTANTIATE_TEST_SUITE_P(BackInFront, LongerMenusThanTheFoldWasLearntBeside,
    ::testing::Values(BackInFront::foldedFromTheOpenBar, BackInFront::switchedToWhileFolded),
    [](const ::testing::TestParamInfo<BackInFront>& info) {
        return std::string(
            info.param == BackInFront::foldedFromTheOpenBar ? "FoldedFromTheOpenBar" : "SwitchedToWhileFolded");
    });
