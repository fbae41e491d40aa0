/*
 * Runs whole guide sessions on a simulated desktop: a tier choice or a direct call starts one,
 * icons are dragged, and time is moved forward by hand. A session holds the bar open and polls the
 * icon order; once the order is right it commits the staged tier change, shows a done line for 0.7
 * s and then folds the bar. Cancelling or collapsing the bar earlier undoes the staged preview
 * instead. The tests follow the state shared by guide, bar, inventory and ledger, and count log
 * lines to tell which path closed the bar. Since time moves only through advance, the order of
 * drags, calls and waits is part of each test.
 */
#include "model/MenuBarPlacementLedger.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using Kind = PlacementGuideSessionKind;

class PlacementGuide : public testing::GuideFixture { };

// The complete path, in order: preview, drag, detection, commit, done line, collapse. The commit
// belongs to detection and not to the close, so ledger and tier are checked while the session is
// still open.
TEST_F(PlacementGuide, PinningAnAppCoachesTheDragDetectsItConfirmsItAndCollapsesLater)
{
    auto& bar = start();
    chooseTier(A, ItemCategory::alwaysVisible);

    ASSERT_TRUE(session());
    EXPECT_EQ(session()->kind, Kind::app("always_visible"));
    // Deep expansion reveals the always hidden icons too, and manual placement marks that the user
    // is arranging them. Both have to hold during the session, or the icon to be dragged could be
    // out of reach.
    EXPECT_TRUE(bar.isDeepExpanded().get());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_EQ(bar.placementZoneHighlight(), PlacementZone::alwaysVisible);
    EXPECT_TRUE(guide().isPolling());

    // The coach hangs 8 pt under the bar, inside the visible frame, under the fold separator.
    const auto panel = guide().panel();
    ASSERT_TRUE(panel && panel->isVisible());
    const auto visible = bar.screenForStatusItem()->visibleFrame;
    EXPECT_EQ(panel->frame().maxY(), visible.maxY() - 8);
    EXPECT_GE(panel->frame().minX(), visible.minX() + 8);
    EXPECT_LE(panel->frame().maxX(), visible.maxX() - 8);
    // 196 is the lower limit of the coach height, so this short text does not stretch the panel.
    EXPECT_EQ(panel->frame().size, (platform::Size{380, 196}));
    EXPECT_EQ(panel->level(), platform::WindowLevel::statusBar);

    // A sits left of the divider: seen, ringed, not yet in place.
    EXPECT_TRUE(session()->sawForeignIcon);
    EXPECT_FALSE(session()->detected);
    const auto ring = guide().ring();
    ASSERT_TRUE(ring && ring->isVisible());
    // The ring lies over the icon that is to be dragged. If it took mouse events, the drag would
    // land on the ring and never reach the icon.
    EXPECT_TRUE(ring->ignoresMouseEvents());

    ASSERT_TRUE(desktop.commandDrag("App A", "tovalin_separator")) << desktop.menuBarText();
    ASSERT_TRUE(advanceUntilDetected()) << desktop.menuBarText();

    EXPECT_EQ(MenuBarPlacementLedger::shared().confirmedCategory(A), "always_visible");
    EXPECT_EQ(item(A)->category(), ItemCategory::alwaysVisible);
    EXPECT_TRUE(item(A)->hasSavedTier());
    EXPECT_FALSE(inventory().stagedTierChange()) << "committed";
    EXPECT_TRUE(guide().detectedClosePending());

    // 0.6 s is short of the 0.7 s done line and the further 0.15 s brings the total to 0.75 s, so
    // the two checks sit on either side of the close.
    desktop.advance(0.6);
    EXPECT_TRUE(session()) << "the done line shows for 0.7 s";
    EXPECT_TRUE(panel->isVisible());
    desktop.advance(0.15);
    EXPECT_FALSE(session());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(guide().isPolling());
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
    EXPECT_FALSE(bar.isExpanded().get());
    EXPECT_FALSE(bar.placementZoneHighlight());
}

// Choosing a tier changes the category at once, but only as a staged preview. Cancel puts the
// earlier category back and leaves the ledger without an entry.
TEST_F(PlacementGuide, CancelRevertsTheStagedPreviewAndCollapses)
{
    auto& bar = start();
    const auto before = item(A)->category();
    chooseTier(A, ItemCategory::hidden);
    ASSERT_TRUE(session());
    EXPECT_EQ(item(A)->category(), ItemCategory::hidden) << "previewed";

    guide().cancel();
    EXPECT_FALSE(session());
    EXPECT_EQ(item(A)->category(), before);
    EXPECT_FALSE(inventory().stagedTierChange());
    EXPECT_FALSE(guide().panel()->isVisible());
    EXPECT_EQ(count("collapse reason=guide-cancel"), 1);
    EXPECT_FALSE(bar.isExpanded().get());
    EXPECT_FALSE(MenuBarPlacementLedger::shared().confirmedCategory(A));
}

// Once detection has committed the tier there is no preview left to undo, so cancel only ends the
// session and drops the delayed close.
TEST_F(PlacementGuide, CancelDuringTheDoneLineDropsThePendingCloseButKeepsWhatWasConfirmed)
{
    start();
    chooseTier(A, ItemCategory::alwaysVisible);
    ASSERT_TRUE(desktop.commandDrag("App A", "tovalin_separator"));
    ASSERT_TRUE(advanceUntilDetected());

    // While the close is pending, confirm must not finish the session again, or the done line
    // would be cut short and the finish would run twice.
    guide().confirm();
    EXPECT_TRUE(session()) << "a second finish does nothing";
    guide().cancel();
    // One second goes past the moment when the dropped close would have run, so a count of 0 for
    // guide-finished proves that it is gone.
    desktop.advance(1);
    EXPECT_EQ(count("collapse reason=guide-cancel"), 1);
    EXPECT_EQ(count("collapse reason=guide-finished"), 0);
    EXPECT_EQ(item(A)->category(), ItemCategory::alwaysVisible);
}

TEST_F(PlacementGuide, ABarCollapseDuringTheDoneLineEndsTheSessionAndDropsItsClose)
{
    auto& bar = start();
    chooseTier(A, ItemCategory::alwaysVisible);
    ASSERT_TRUE(desktop.commandDrag("App A", "tovalin_separator"));
    ASSERT_TRUE(advanceUntilDetected());

    // At 0.3 s about 0.4 s of the done line remain, so the collapse arrives while a close is still
    // scheduled.
    desktop.advance(0.3);
    bar.collapseBar("explicit");
    EXPECT_FALSE(session());
    EXPECT_FALSE(guide().panel()->isVisible());
    EXPECT_FALSE(guide().detectedClosePending());

    // Opened again at once: the dropped close must not fold the bar under the user.
    bar.expandBar(true, true);
    // Long enough for the old close to have fired, had it survived the collapse.
    desktop.advance(1);
    EXPECT_TRUE(bar.isExpanded().get());
    EXPECT_EQ(count("collapse reason=guide-finished"), 0);
    EXPECT_EQ(item(A)->category(), ItemCategory::alwaysVisible) << "confirmed before the collapse";
}

// The identifier is blank once trimmed, so there is no application to record. Finishing still has
// to end the session, fold the bar and take back a staged preview, or that preview would stay
// without a session to settle it.
TEST_F(PlacementGuide, AnAppSessionWithABlankIdentifierConfirmsNothingButStillFinishes)
{
    auto& bar = start();
    const auto before = item(A)->category();
    guide().startApp(" \n", "App A", ItemCategory::alwaysVisible);
    ASSERT_TRUE(session());
    // A preview staged while it runs goes back with it.
    inventory().prepareTierGuide(A, ItemCategory::alwaysVisible);

    guide().confirm();
    EXPECT_FALSE(session());
    EXPECT_EQ(count("placement confirm"), 0) << "nothing reaches the ledger";
    EXPECT_FALSE(inventory().stagedTierChange());
    EXPECT_EQ(item(A)->category(), before);
    EXPECT_FALSE(item(A)->hasSavedTier());
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
    EXPECT_FALSE(bar.isExpanded().get());
}

// A new start has to drop the earlier session's scheduled close. Otherwise, about 0.4 s later, it
// would end the guide for B and settle B's preview before anything was dragged.
TEST_F(PlacementGuide, AStartWithinTheDoneLineKeepsTheNewSession)
{
    auto& bar = start();
    chooseTier(A, ItemCategory::alwaysVisible);
    ASSERT_TRUE(desktop.commandDrag("App A", "tovalin_separator"));
    ASSERT_TRUE(advanceUntilDetected());

    desktop.advance(0.3);
    chooseTier("com.example.B", ItemCategory::hidden);
    ASSERT_TRUE(session());
    EXPECT_FALSE(guide().detectedClosePending());
    desktop.advance(2);

    ASSERT_TRUE(session()) << "the old session's close must not end the new one";
    EXPECT_EQ(session()->bundleID, "com.example.B");
    EXPECT_EQ(count("collapse reason=guide-finished"), 0);
    EXPECT_TRUE(bar.isDeepExpanded().get());
    EXPECT_TRUE(inventory().stagedTierChange()) << "the new preview stays staged";
}

TEST_F(PlacementGuide, TheTourConfirmsEveryPinnedApplicationWhenDone)
{
    auto& bar = start();
    // Pins B without a guide session, which leaves one pinned application for the tour to confirm.
    // A is not pinned and must stay out of the ledger.
    inventory().applyDragConfirmation({"com.example.B"}, ItemCategory::alwaysVisible);
    guide().startSlotTour();
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->kind, Kind::tour());
    EXPECT_EQ(guide().confirmTitleKey(), "coach_done");
    // Five seconds of polling show that a tour never finishes on its own; only confirm or an
    // ending from outside closes it.
    desktop.advance(5);
    EXPECT_TRUE(session()) << "a tour is never detected";

    guide().confirm();
    EXPECT_FALSE(session());
    EXPECT_EQ(MenuBarPlacementLedger::shared().confirmedCategory("com.example.B"), "always_visible");
    EXPECT_FALSE(MenuBarPlacementLedger::shared().confirmedCategory(A));
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
    EXPECT_FALSE(bar.isExpanded().get());
}

TEST_F(PlacementGuide, TheAnchorSessionWaitsForTheArrowToBeDraggedBackThenCloses)
{
    // Right to left: fold separator, arrow, divider. The arrow belongs right of both.
    auto& bar = start(25, false, true, {2, 1, 3});
    guide().startAnchorRepair(false, true);
    ASSERT_TRUE(guide().isShowingAnchorRepair());
    EXPECT_EQ(guide().confirmTitleKey(), "placement_confirm");
    desktop.advance(2);
    ASSERT_TRUE(session()) << desktop.menuBarText();
    EXPECT_FALSE(session()->detected);

    // This ends the session at once, with no done line to wait for. A second session is then
    // started so that the drag by hand is tested as well; the single guide-finished at the end
    // covers both.
    guide().noteOwnOrderRepaired();
    EXPECT_FALSE(session()) << "an order repaired for the guide ends the anchor session";
    guide().startAnchorRepair(false, true);

    // Dropping the arrow at the divider puts it back on the right of both separators, which the
    // next poll reads as restored.
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_separator")) << desktop.menuBarText();
    ASSERT_TRUE(advanceUntilDetected()) << desktop.menuBarText();
    desktop.advance(0.8);
    EXPECT_FALSE(session());
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
    EXPECT_FALSE(bar.isExpanded().get()) << desktop.menuBarText();
}

TEST_F(PlacementGuide, AFailedAutomaticRepairHandsOverToTheAnchorSessionWhichEndsWhenTheArrowIsBack)
{
    // Right to left: fold separator, arrow, divider.
    auto& bar = start(25, false, true, {2, 1, 3});
    // Small steps of 0.1 s, for at most 5 s, stop right after the repair is logged. A single long
    // wait would also run the repair's follow-up check, and the drag below has to come before
    // that.
    for (int step = 0; step < 50 && count("own-order repair") == 0; ++step)
        desktop.advance(0.1);
    ASSERT_EQ(count("own-order repair"), 1) << "the start-up retries ran out and the automatic repair ran";
    EXPECT_FALSE(session());

    // Before its follow-up reads the order, the arrow is dragged away again.
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_always_hidden_separator"));
    // Gives the follow-up time to read the order. It finds the arrow out of place again and opens
    // the anchor session instead of trying another repair.
    desktop.advance(0.6);
    ASSERT_TRUE(session()) << desktop.menuBarText();
    EXPECT_TRUE(guide().isShowingAnchorRepair());
    EXPECT_TRUE(bar.isDeepExpanded().get());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_TRUE(guide().panel()->isVisible());

    // The user drags it back by hand: the guide sees it, shows its done line and folds the bar.
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_separator"));
    ASSERT_TRUE(advanceUntilDetected()) << desktop.menuBarText();
    desktop.advance(0.8);
    EXPECT_FALSE(session());
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
    EXPECT_FALSE(bar.isExpanded().get()) << desktop.menuBarText();
    EXPECT_EQ(count("own-order repair"), 1) << "no second automatic repair in this launch";
}

// The two choices in the anchor session end differently. The automatic repair leaves the session
// running until the order is confirmed, while adjusting by hand removes coach and highlight but
// keeps the bar deeply expanded for the user to go on dragging.
TEST_F(PlacementGuide, AdjustingByHandLeavesTheBarOpenWithoutACoach)
{
    auto& bar = start(25, false, true, {2, 1, 3});
    guide().startAnchorRepair(false, true);
    guide().repairOrderAutomatically();
    EXPECT_TRUE(session()) << "the automatic repair keeps the session until the order reads right";

    guide().adjustOrderManually();
    EXPECT_FALSE(session());
    EXPECT_FALSE(guide().panel()->isVisible());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_TRUE(bar.isDeepExpanded().get());
    EXPECT_FALSE(bar.placementZoneHighlight());
    // The bare prefix matches a collapse for whatever reason, so 0 means that the bar was not
    // folded at all.
    EXPECT_EQ(count("collapse reason="), 0);
}

// The first fields describe the machine: system version, native engine and finished onboarding.
// The last three say which of the starts is expected to open a session there.
struct GateCase {
    const char* name;
    int os;
    bool native;
    bool onboarded;
    bool app, tour, anchor;
};

class PlacementGuideGates : public testing::GuideFixture, public ::testing::WithParamInterface<GateCase> { };

TEST_P(PlacementGuideGates, StartsRefuseAsTheirGatesSay)
{
    const auto& c = GetParam();
    start(c.os, c.native, c.onboarded);
    // Reading this has a side effect: an open session is cancelled, so the next start does not
    // meet one left by the previous start.
    const auto opened = [&] {
        const bool open = session().has_value();
        if (open)
            guide().cancel();
        return open;
    };

    // Each refused start shows the first-launch coach itself: the start-up's showing counts for none.
    int presented = coach->presented;
    // Compares with the last count and then moves it on, so it has to be called exactly once after
    // each start. A second call would report false.
    const auto coachShownByTheStart = [&] {
        const bool shown = coach->presented > presented;
        presented = coach->presented;
        return shown;
    };

    // A preview for B is staged before the start for A. An accepted start clears it, since only
    // one change can be staged, while a refused start must leave it alone.
    inventory().prepareTierGuide("com.example.B", ItemCategory::hidden);
    guide().startApp(A, "App A", ItemCategory::hidden);
    EXPECT_EQ(coachShownByTheStart(), !c.onboarded) << "app";
    EXPECT_EQ(inventory().stagedTierChange().has_value(), !c.app) << "B's preview is reverted only by a start";
    EXPECT_EQ(opened(), c.app);
    guide().startSlotTour();
    EXPECT_EQ(coachShownByTheStart(), !c.onboarded) << "tour";
    EXPECT_EQ(opened(), c.tour);
    guide().startAnchorRepair(false, true);
    EXPECT_EQ(coachShownByTheStart(), !c.onboarded) << "anchor";
    EXPECT_EQ(opened(), c.anchor);
}

// Each row after the first closes a different gate: version 26 refuses only the per-app guide, the
// native engine refuses tour and anchor, and unfinished onboarding refuses all three and shows the
// first-launch coach. The names become part of the test names, so they may hold only letters,
// digits and underscores in GoogleTest.
INSTANTIATE_TEST_SUITE_P(Machines, PlacementGuideGates,
    ::testing::Values(GateCase{"macOS25", 25, false, true, true, true, true},
        GateCase{"macOS26NoPerAppGuide", 26, false, true, false, true, true},
        GateCase{"NativeEngineNoTourNoAnchor", 25, true, true, true, false, false},
        GateCase{"OnboardingUnfinished", 25, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacementGuide, BarHooksAndThePointer)
{
    start();
    guide().relayout();
    EXPECT_FALSE(guide().panel()) << "no panel before the first session";

    chooseTier(A, ItemCategory::hidden);
    const auto panel = guide().panel();
    // The same point is tested again after the collapse. The panel object and its frame outlive
    // the session, so the answer must depend on visibility and not on the frame alone.
    EXPECT_TRUE(guide().containsMouse(panel->frame().center()));
    guide().noteOwnOrderRepaired();
    EXPECT_TRUE(session()) << "only an anchor session ends on a repaired order";

    // The position is logged once, not on every poll.
    desktop.advance(2);
    EXPECT_EQ(count("guide anchor x="), 1);

    guide().noteBarCollapsed();
    EXPECT_FALSE(session());
    EXPECT_FALSE(inventory().stagedTierChange()) << "a collapse undoes the preview";
    EXPECT_FALSE(guide().containsMouse(panel->frame().center())) << "an ordered-out panel holds no pointer";
    EXPECT_FALSE(guide().isPolling());
}

// The coach panel is on screen only while a session runs, and a session arms no auto-collapse;
// here it is put back on screen after its session so the pointer alone decides.
TEST_F(PlacementGuide, ThePointerOverTheCoachPanelHoldsTheShelfOpenUntilItMovesAway)
{
    auto& bar = start();
    const platform::Point away{700, 300};
    // The pointer is parked away from the panel first, so that its later move onto the panel is
    // the only thing that can hold the bar open.
    desktop.movePointer(away);
    chooseTier(A, ItemCategory::hidden);
    const auto panel = guide().panel();
    guide().cancel();
    ASSERT_FALSE(panel->isVisible());

    bar.expandBar(false, true);
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    panel->orderFrontRegardless();
    desktop.movePointer(panel->frame().center());
    // The wait goes 3 s past the configured delay, so the timer does expire while the pointer is
    // over the panel. The collapse is put off, and the deferral is logged once rather than at each
    // retry.
    desktop.advance(StatusBarControllerTestSeam(bar).autoCollapse().configuredAutoCollapseDelay() + 3);
    EXPECT_TRUE(bar.isExpanded().get());
    EXPECT_EQ(count("auto-collapse deferred reason=chrome"), 1);

    desktop.movePointer(away);
    // After the pointer leaves, the next retry folds the bar within 1.5 s, well before a whole new
    // delay would be needed.
    desktop.advance(1.5);
    EXPECT_FALSE(bar.isExpanded().get());
    EXPECT_EQ(count("collapse reason=shelf-timeout"), 1);
}

TEST_F(PlacementGuide, TheInventoryAndTheBarReachTheGuide)
{
    auto& bar = start();
    // Puts A in another tier first, so that the following setCategory is a real change and has a
    // reason to open the guide.
    inventory().applyDragConfirmation({std::string(A)}, ItemCategory::alwaysHidden);
    inventory().setCategory(A, ItemCategory::hidden);
    desktop.advance(0.1);
    ASSERT_TRUE(session()) << "a tier change without the native engine opens the guide";
    EXPECT_EQ(session()->bundleID, A);
    EXPECT_EQ(inventory().stagedTierChange()->bundleID, A) << "and keeps its preview";
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending()) << "no auto-collapse while a guide runs";

    bar.collapseBar("explicit");
    EXPECT_FALSE(session()) << "a collapse ends the session";
    EXPECT_FALSE(inventory().stagedTierChange());
    EXPECT_FALSE(guide().panel()->isVisible());

    // The menu's arrange command leads to the tour, not to an application session, because no
    // single icon was chosen.
    StatusBarControllerTestSeam(bar).menuArrange();
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->kind, Kind::tour());
}

// The ledger holds three other entries, but the toast counts 2: com.example.a differs from the
// dragged identifier only in case and is taken as the same application. Spaces and the line break
// around the identifier are trimmed before it is compared and stored.
TEST_F(PlacementGuide, ConfirmingAPinnedAppCountsTheOtherPinnedOnesInAToast)
{
    start();
    MenuBarPlacementLedger::shared().confirmAlwaysVisible({"com.example.B", "com.example.C", "com.example.a"});
    inventory().prepareTierGuide(A, ItemCategory::alwaysVisible);
    guide().startApp("  com.example.A\n", "App A", ItemCategory::alwaysVisible);
    guide().confirm();
    EXPECT_EQ(
        inventory().statusToast(), "2 other icons are also in the pinned zone. Only the one you dragged was marked.");
    EXPECT_EQ(MenuBarPlacementLedger::shared().confirmedCategory(A), "always_visible");
    EXPECT_EQ(item(A)->category(), ItemCategory::alwaysVisible);

    // The folded tier shows no count.
    desktop.advance(3);
    // B is itself listed as pinned and other pinned entries remain, yet confirming it for the
    // hidden tier gives no toast. The count belongs to the pinned zone alone.
    chooseTier("com.example.B", ItemCategory::hidden);
    guide().confirm();
    EXPECT_FALSE(inventory().statusToast());
}

} // namespace
} // namespace tovalin
