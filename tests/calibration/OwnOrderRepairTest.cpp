/*
 * Drives the own-order repair on a simulated desktop, from a wrong order through the rewritten
 * positions and newly made items to the follow-up that reads the order again. Tests break the
 * order with stored positions or a ⌘-drag, trigger a repair by start-up, wake, collapse, menu,
 * banner, guide or console, and advance simulated time past the 0.6 s check, the 0.5 s allowed for
 * the follow-up, the 3 s limit on user repairs or the 600 s limit on offers. Repairs are counted
 * through logged lines, so a count that stays put proves that nothing ran. The last tests cover
 * the native engine's separate arrow check.
 */
#include "calibration/OwnOrderRepair.h"
#include "app/LocalizationManager.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "calibration/NativeArrowCheck.h"
#include "calibration/RepairNoticePanel.h"
#include "platform/sim/DesktopConsole.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/IdlePlacementGuide.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovalin {
namespace {

/// Stored positions (arrow, fold separator, divider): a smaller number stands further right.
constexpr std::array<double, 3> kRight = {1, 2, 3};
/// The fold separator right of the arrow; a repair moves the arrow right of it (to half its
/// number), so the separators and the tiers between them stay.
constexpr std::array<double, 3> kFoldRightOfArrow = {2, 1, 3};

/// A first-launch coach whose panel shows until the test says otherwise.
class ShowingCoach final : public FirstLaunchCoachSeam {
public:
    void present(std::shared_ptr<platform::StatusItem>) override { }
    void relayout() override { }
    // Keeps the item handed over, so a test can compare it with the bar's current arrow after a
    // repair has replaced the old one.
    void rebind(std::shared_ptr<platform::StatusItem> arrow) override { reboundTo = std::move(arrow); }
    bool isVisible() const override { return visible; }
    bool visible = true;
    std::shared_ptr<platform::StatusItem> reboundTo;
};

/// A guide that records the anchor sessions asked of it.
class RecordingGuide final : public testing::IdlePlacementGuide {
public:
    // Records only who asked, true for the user and false for the automatic repair, and opens no
    // session.
    void startAnchorRepair(bool, bool userInitiated) override { anchorStarts.push_back(userInitiated); }
    std::vector<bool> anchorStarts;
};

/// The plain machine with the bar built and the real placement guide.
class OwnOrder : public testing::GuideFixture {
protected:
    // Builds the bar with the given positions and opens it fully before returning, so that each
    // test begins with all tiers in view and a settled layout. The positions have to be passed in
    // here, before the items exist.
    StatusBarController& startWith(std::array<double, 3> positions, bool nativeEngine = false)
    {
        auto& bar = start(25, nativeEngine, true, positions);
        bar.expandBar(true, true);
        desktop.settle();
        return bar;
    }

    StatusBarController& bar() { return StatusBarController::shared(); }
    CollapseCalibration& calibration() { return bar().calibration(); }
    const OwnOrderRepair& repair() { return CollapseCalibrationTestSeam::orderRepair(calibration()); }
    RepairNoticePanel& notices() { return calibration().noticePanel(); }
    // Has three outcomes: true, false, and empty when the order cannot be read. Tests therefore
    // compare with false explicitly, since a plain negation would also accept an unread order.
    std::optional<bool> order() { return StatusBarControllerTestSeam(bar()).readAlwaysVisibleAnchor(); }

    std::optional<double> stored(std::string_view name)
    {
        return defaults.readNumber(platform::preferredPositionKey(name)).optional();
    }
    std::array<std::optional<double>, 3> storedPositions()
    {
        // The sequence is arrow, fold separator, divider, as in the constants above, so the arrays
        // can be compared directly.
        return {stored("tovalin_toggle"), stored("tovalin_separator"), stored("tovalin_always_hidden_separator")};
    }

    /// The own items in bar order, right to left.
    std::vector<std::string> ownItems()
    {
        desktop.settle();
        std::vector<std::string> names;
        // The prefix test leaves out items of other applications, whose places are not the
        // repair's concern.
        for (const auto& item : desktop.statusBar().orderedItems())
            if (item->autosaveName().rfind("tovalin_", 0) == 0)
                names.push_back(item->autosaveName());
        return names;
    }

    /// ⌘-drags one item onto another and lets the drag play out.
    void drag(std::string_view item, std::string_view onto)
    {
        // A failed assertion leaves only this helper, not the calling test, which is why tests
        // check the order again after a drag.
        ASSERT_TRUE(desktop.commandDrag(item, onto)) << item << " onto " << onto;
        desktop.advance(0.6);
        desktop.settle();
    }

    /// Drags the new arrow left of the divider while the repair's follow-up waits, then lets the
    /// follow-up and the rate limit pass.
    void failBeforeTheFollowUp()
    {
        // Must be called right after a repair, while its follow-up is still waiting. The 3.1 s
        // that follow cover both the follow-up, which then finds a wrong order and counts a
        // failure, and the 3 s in which another user repair would be ignored.
        ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_always_hidden_separator"));
        desktop.advance(3.1);
        ASSERT_EQ(order(), false);
    }

    // An empty text means that no notice is on screen, so a leftover text of a hidden notice
    // cannot satisfy a test.
    std::string noticeText() { return notices().isVisible() ? notices().notice().text : std::string(); }

    /// Right-clicks the arrow and chooses `entry` from its menu.
    void chooseFromMenu(std::string_view entry)
    {
        // The choice is scripted before the click, so that it is ready when the menu opens.
        desktop.scriptMenu({0.3, std::string(entry)});
        ASSERT_TRUE(desktop.rightClick("tovalin_toggle"));
    }

    /// Right to left (no fold placeholder before macOS 27).
    const std::vector<std::string> inOrder = {"tovalin_toggle", "tovalin_separator", "tovalin_always_hidden_separator"};
    /// The done notice in this edition's name.
    const std::string done = LocalizationManager::shared().tr("order_repair_done");
};

TEST_F(OwnOrder, TheStartUpCheckRepairsAWrongOrderOnceByItemsMadeAnewAtAscendingPositions)
{
    auto& bar = startWith(kFoldRightOfArrow);
    ASSERT_EQ(order(), false);
    // Holding the old item keeps it alive, so the new arrow cannot be given the same address and
    // the comparison below is reliable.
    const auto oldArrow = bar.statusItem();

    bar.finishStartup();
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).startupCollapsePending())
        << "the start-up collapse is withheld for the order and retried";
    // At 0.7 s the 0.6 s check is already due, so a count of 0 shows that it was held back and not
    // merely early.
    desktop.advance(0.7);
    EXPECT_EQ(count("own-order repair"), 0) << "the 0.6 s check waits while the start-up collapse retries";
    desktop.advance(3.2);
    // From the stored 2, 1, 3 the arrow gets half the fold separator's number, 0.5, and the other
    // two keep 1 and 3. The log line appears before the follow-up, so the repair is still in
    // flight here.
    EXPECT_EQ(count("own-order repair arrow=0.5 fold=1.0 hidden=3.0"), 1) << "the retries' end checks at once";
    EXPECT_TRUE(repair().inFlight());
    EXPECT_NE(bar.statusItem(), oldArrow) << "the arrow was made anew";
    EXPECT_EQ(storedPositions(), (std::array<std::optional<double>, 3>{0.5, 1.0, 3.0}));

    // Lets the follow-up read the order; only then is the repair finished and the done notice
    // shown.
    desktop.advance(0.5);
    EXPECT_FALSE(repair().inFlight());
    EXPECT_EQ(order(), true);
    EXPECT_EQ(ownItems(), inOrder);
    EXPECT_EQ(noticeText(), done);
    EXPECT_EQ(notices().kind(), RepairNoticeKind::order);
    EXPECT_TRUE(bar.isExpanded().get() && bar.isDeepExpanded().get()) << "the bar stays fully open";
    EXPECT_TRUE(bar.alwaysVisibleAnchorReady().get());
    // A pending automatic collapse would soon fold the bar that the repair has just left open.
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());

    // The new items work: a click on the new fold separator folds the bar.
    ASSERT_TRUE(desktop.click("tovalin_separator"));
    desktop.advance(0.3);
    EXPECT_FALSE(bar.isExpanded().get());

    // Broken again later in the launch: a wake or a space change checks, but the automatic repair
    // is spent.
    bar.expandBar(true, true);
    drag("tovalin_toggle", "tovalin_always_hidden_separator");
    ASSERT_EQ(order(), false) << desktop.menuBarText();
    // Two triggers in a row, and then 1 s, longer than the check's delay. The count stays at 1
    // although the order is wrong, because the automatic repair was used up at start-up.
    desktop.wake();
    desktop.switchSpace();
    desktop.advance(1);
    EXPECT_EQ(count("own-order repair"), 1);
    EXPECT_TRUE(repair().automaticRepairUsed());
}

TEST_F(OwnOrder, TheCheckWaitsForTheFirstLaunchCoachAndRunsWhenItFinishes)
{
    startWith(kFoldRightOfArrow);
    auto coach = std::make_shared<ShowingCoach>();
    // Installed before the check is scheduled, so the check already finds a visible coach and
    // leaves the repair pending.
    env.install<FirstLaunchCoachSeam>(coach);

    calibration().scheduleOrderRepairCheck();
    desktop.advance(0.7);
    EXPECT_TRUE(repair().pendingAutomaticRepair());
    EXPECT_EQ(count("own-order repair"), 0);

    bar().noteOnboardingCoachFinished();
    EXPECT_TRUE(repair().pendingAutomaticRepair()) << "the coach still shows";
    coach->visible = false;
    // The repair runs within this call: the count is read without advancing the clock. The finish
    // message alone was not enough above, because the coach still reported itself visible.
    bar().noteOnboardingCoachFinished();
    EXPECT_FALSE(repair().pendingAutomaticRepair());
    EXPECT_EQ(count("own-order repair"), 1);
    // The coach was attached to the item that the repair removed, so it has to be handed the new
    // one.
    EXPECT_EQ(coach->reboundTo, bar().statusItem()) << "the coach follows the new arrow";
    desktop.advance(0.5);
    EXPECT_EQ(order(), true);
}

TEST_F(OwnOrder, ARefusedUserCollapseOffersTheRepairAtMostEvery600Seconds)
{
    auto& bar = startWith(kFoldRightOfArrow);
    // These collapses do not come from the user. They are refused for the same wrong order, but
    // must not offer a repair or use up the 600 s interval.
    for (const auto reason :
        {CollapseReason::startup, std::string_view("onboarding"), std::string_view("cliff-retry")}) {
        bar.collapseBar(reason);
        EXPECT_EQ(count("own-order repair"), 0) << reason;
    }

    bar.collapseBar(CollapseReason::explicitToggle);
    EXPECT_EQ(count("collapse withheld reason=order trigger=explicit"), 1);
    EXPECT_EQ(count("own-order repair"), 1);
    desktop.advance(0.5);
    ASSERT_EQ(order(), true);

    drag("tovalin_toggle", "tovalin_always_hidden_separator");
    ASSERT_EQ(order(), false);
    bar.collapseBar(CollapseReason::explicitToggle);
    EXPECT_EQ(count("own-order repair"), 1) << "not again within 600 s";
    // Time has already passed since the first offer, so another 600 s is certainly enough. The
    // second repair also shows that offers on a user's collapse are not limited to one per launch.
    desktop.advance(600);
    bar.collapseBar(CollapseReason::explicitToggle);
    EXPECT_EQ(count("own-order repair"), 2);
}

TEST_F(OwnOrder, TheFoldingBannersButtonRunsTheUsersRepairWithItsRateLimit)
{
    auto& bar = startWith(kFoldRightOfArrow);
    // The refused toggle itself shows the banner; no repair has run until its button is clicked.
    bar.toggleBar(false);
    ASSERT_EQ(noticeText(), "Fold and Hide are not in effect. Every icon is still on the menu bar.");
    ASSERT_EQ(notices().notice().actionTitle, "Repair Menu Bar Order…");

    notices().actionClicked();
    EXPECT_EQ(count("own-order repair arrow=0.5 fold=1.0 hidden=3.0"), 1);
    desktop.advance(0.2);
    // This second request comes 0.2 s after the first, inside the 3 s limit. It starts nothing and
    // only shows the busy text, since the click on the banner left no notice on screen.
    bar.repairMenuBarOrder();
    EXPECT_EQ(noticeText(), "Organizing…") << "within 3 s and no notice on screen";
    // Together with the 0.2 s before, this reaches 0.5 s, when the first repair's follow-up
    // replaces the busy text with the done notice.
    desktop.advance(0.3);
    EXPECT_EQ(noticeText(), done);
    bar.repairMenuBarOrder();
    EXPECT_EQ(noticeText(), done) << "a notice on screen is kept";
    EXPECT_EQ(count("own-order repair"), 1);

    // Now 3.5 s have passed since the only repair that ran. Ignored requests do not matter here,
    // and unlike the automatic repair the user's does not ask whether the order is wrong.
    desktop.advance(3);
    bar.repairMenuBarOrder();
    EXPECT_EQ(count("own-order repair"), 2) << "3 s later a user repair runs even with the order right";
}

TEST_F(OwnOrder, TheContextMenusRepairEndsWithTheDoneNoticeAndToast)
{
    auto& bar = startWith(kFoldRightOfArrow);
    chooseFromMenu("Repair Menu Bar Order…");
    EXPECT_EQ(count("own-order repair arrow=0.5 fold=1.0 hidden=3.0"), 1);
    desktop.advance(0.5);
    EXPECT_EQ(ownItems(), inOrder);
    EXPECT_EQ(noticeText(), done);
    EXPECT_EQ(inventory().statusToast(), done);
    // Folding was suspended by the wrong order and must come back by itself once the order is
    // right.
    EXPECT_TRUE(bar.foldingEffective().get());
    EXPECT_EQ(count("own-order repair"), 1) << "the start-up check finds nothing left to do";
}

TEST_F(OwnOrder, ADraggedArrowIsFoundAfterAWakeAndPutBackBesideThePlaceholder)
{
    // macOS 27: the fold placeholder stands between the fold separator and the divider.
    auto& bar = start(27);
    desktop.advance(5);
    bar.expandBar(true, true);
    const std::vector<std::string> withPlaceholder
        = {"tovalin_toggle", "tovalin_separator", "tovalin_fold_placeholder", "tovalin_always_hidden_separator"};
    ASSERT_EQ(ownItems(), withPlaceholder);

    // The arrow dragged left of the fold separator: the separator now stands right of it.
    drag("tovalin_toggle", "tovalin_separator");
    ASSERT_EQ(order(), false) << desktop.menuBarText();
    // The automatic repair is still unspent, since the order was right at start-up, so the check
    // after the wake may use it. The 0.7 s that follow cover the check's delay.
    desktop.wake();
    desktop.advance(0.7);
    EXPECT_EQ(count("own-order repair"), 1);
    desktop.advance(0.5);
    EXPECT_EQ(ownItems(), withPlaceholder) << desktop.menuBarText();
    EXPECT_EQ(order(), true);
    // Only the ascending order is checked, not exact numbers, because this test starts from the
    // positions of a plain launch.
    const auto positions = storedPositions();
    EXPECT_LT(*positions[0], *positions[1]);
    EXPECT_LT(*positions[1], *positions[2]);
}

TEST_F(OwnOrder, AFailedUserRepairOpensTheAnchorGuideWhoseButtonRepairsAndClosesIt)
{
    startWith(kFoldRightOfArrow);
    bar().repairMenuBarOrder();
    // The fold separator is dragged back before the follow-up reads the order.
    failBeforeTheFollowUp();
    EXPECT_EQ(repair().userFailures(), 1);
    // Stops the test if no guide has opened, as the next line dereferences the session.
    ASSERT_TRUE(session());
    EXPECT_TRUE(session()->kind.isAnchor());

    // The 3.1 s spent in the helper have cleared the rate limit, so the guide's button leads to a
    // second repair at once.
    guide().repairOrderAutomatically();
    EXPECT_EQ(count("own-order repair"), 2);
    desktop.advance(0.5);
    EXPECT_EQ(order(), true);
    EXPECT_FALSE(session()) << "the repaired order closes the anchor session";
    // A success clears the count, so earlier failures do not push a later repair into the guide
    // too soon.
    EXPECT_EQ(repair().userFailures(), 0);
}

TEST_F(OwnOrder, AfterTwoFailedUserRepairsTheGuideTakesOverAtOnceAndNothingIsWritten)
{
    startWith(kFoldRightOfArrow);
    for (int failure = 1; failure <= 2; ++failure) {
        bar().repairMenuBarOrder();
        failBeforeTheFollowUp();
        EXPECT_EQ(repair().userFailures(), failure);
        // Closes the session that this failure opened. Without it, the session found at the end
        // could be a leftover and would not prove that the third request opened the guide.
        guide().cancel();
    }
    const auto before = storedPositions();
    chooseFromMenu("Repair Menu Bar Order…");
    // Still the two repairs from the loop: the third request reached the failure limit and went to
    // the guide without touching positions or items.
    EXPECT_EQ(count("own-order repair"), 2);
    EXPECT_EQ(storedPositions(), before);
    ASSERT_TRUE(session());
    EXPECT_TRUE(session()->kind.isAnchor());
}

TEST_F(OwnOrder, WithoutUsablePositionsNothingIsRemovedAndTheGuideOpens)
{
    startWith(kFoldRightOfArrow);
    auto recorder = std::make_shared<RecordingGuide>();
    env.install<PlacementGuideSeam>(recorder);
    // With all three numbers gone the repair rule returns nothing, so there is no order to write
    // and removing the items would lose them for no gain.
    for (const char* name : {"tovalin_toggle", "tovalin_separator", "tovalin_always_hidden_separator"})
        defaults.remove(platform::preferredPositionKey(name));
    const auto arrow = bar().statusItem();

    bar().repairMenuBarOrder();
    EXPECT_EQ(recorder->anchorStarts, std::vector<bool>{true});
    EXPECT_FALSE(repair().automaticRepairUsed()) << "a user repair without positions leaves the automatic one";
    // The automatic path records false and is spent by this attempt even though it repaired
    // nothing, so it will not open the guide again in this launch.
    calibration().considerOrderRepair(true);
    EXPECT_EQ(recorder->anchorStarts, (std::vector<bool>{true, false}));
    EXPECT_TRUE(repair().automaticRepairUsed());
    // The same item as before shows that positions are worked out before anything is removed.
    EXPECT_EQ(bar().statusItem(), arrow);
    EXPECT_EQ(count("own-order repair"), 0);
    EXPECT_FALSE(repair().inFlight());
}

TEST_F(OwnOrder, UnderTheNativeEngineNothingActs)
{
    auto& bar = startWith(kFoldRightOfArrow, true);
    const auto before = storedPositions();
    // The user's repair, the automatic one and the offer on a refused collapse are each asked for
    // directly. The stored order is wrong, so only the engine can be what holds them back.
    bar.repairMenuBarOrder();
    calibration().considerOrderRepair(true);
    calibration().considerRepairForUserCollapse();
    desktop.advance(1);
    EXPECT_EQ(count("own-order repair"), 0);
    EXPECT_EQ(storedPositions(), before);
    EXPECT_FALSE(notices().isVisible());
}

TEST_F(OwnOrder, TheConsoleDragsTheOwnItemsSoAPersonCanBreakTheOrderAndWatchItRepaired)
{
    startWith(kRight);
    // The start-up check finds the order right; the break comes after it.
    desktop.advance(1);
    std::vector<std::string> said;
    // The console writes into the vector declared before it, so the vector outlives the console
    // that refers to it.
    sim::DesktopConsole console{desktop, [&](std::string_view line) { said.emplace_back(line); }, [] {}};
    console.handleLine("drag tovalin_toggle tovalin_always_hidden_separator");
    desktop.advance(0.6);
    // A refused command answers with "cannot"; checking for it separates a drag that never
    // happened from one that did not break the order.
    for (const auto& line : said)
        EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
    ASSERT_EQ(order(), false);
    // Names run from right to left, so the last one is the leftmost: the arrow has landed beyond
    // the divider.
    EXPECT_EQ(ownItems().back(), "tovalin_toggle");

    // A click on the fold separator asks for a collapse, which is refused because of the order and
    // so offers the repair, just as a person would meet it.
    console.handleLine("click tovalin_separator");
    desktop.advance(0.6);
    EXPECT_EQ(order(), true);
    EXPECT_EQ(ownItems(), inOrder);
    EXPECT_EQ(noticeText(), done);
}

// --- The native engine's arrow check ------------------------------------------------------------

TEST_F(OwnOrder, AnArrowOffEveryScreenComesBackAtPositionZeroOncePerLaunch)
{
    // The own items stand left of the others; a wide item pushes them off the screen.
    auto& bar = startWith({100, 101, 102}, true);
    const auto& check = CollapseCalibrationTestSeam::nativeArrowCheck(calibration());
    EXPECT_FALSE(check.isPending()) << "the arrow is on screen";
    // Widening another application's item to 1500 takes up the room, which pushes the own items at
    // 100 to 102 off the screen.
    ASSERT_TRUE(desktop.resizeItem("App A", 1500));
    // The applies are spread over one second and the check is still waiting afterwards; it runs
    // within the 0.3 s without an apply that follow.
    for (int i = 0; i < 10; ++i) {
        StatusBarControllerTestSeam(bar).applyVisibilityNow();
        desktop.advance(0.1);
    }
    ASSERT_FALSE(StatusBarControllerTestSeam(bar).statusItemIsOnScreen(*bar.statusItem()));
    EXPECT_TRUE(check.isPending());
    const auto oldArrow = bar.statusItem();
    desktop.advance(0.3);
    EXPECT_FALSE(check.isPending());
    EXPECT_NE(bar.statusItem(), oldArrow);
    // Position 0 ranks further right than the 100 it had before, which brings the arrow back into
    // view although the wide item is still there.
    EXPECT_EQ(stored("tovalin_toggle"), 0.0);
    EXPECT_EQ(count("native toggle repair reason=offscreen position=0"), 1);
    desktop.settle();
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).statusItemIsOnScreen(*bar.statusItem()));

    // Off the screens again: not again in this launch.
    drag("tovalin_toggle", "tovalin_always_hidden_separator");
    StatusBarControllerTestSeam(bar).applyVisibilityNow();
    // Well beyond the 0.3 s that sufficed the first time, so the unchanged count shows that the
    // check is spent for this launch.
    desktop.advance(2);
    EXPECT_FALSE(check.isPending());
    EXPECT_EQ(count("native toggle repair"), 1);
}

TEST_F(OwnOrder, WithTheSeparatorEngineAnApplyNeverSchedulesTheArrowCheck)
{
    auto& bar = startWith({100, 101, 102});
    // The same crowding as in the native case, so only the engine differs and the missing check
    // cannot be put down to an arrow that stayed in view.
    ASSERT_TRUE(desktop.resizeItem("App A", 1500));
    StatusBarControllerTestSeam(bar).applyVisibilityNow();
    desktop.settle();
    EXPECT_FALSE(CollapseCalibrationTestSeam::nativeArrowCheck(calibration()).isPending());
}

} // namespace
} // namespace tovalin
