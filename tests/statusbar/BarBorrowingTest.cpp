/*
 * Drives a real StatusBarController on the simulated desktop while the Icon Shelf, another
 * application's menu or the placement guide borrows the bar. Beginning such access holds off
 * auto-collapse, and ending shelf or menu access over an open bar arms it again. The tests read
 * the controller's inner state through StatusBarControllerTestSeam, and count log lines to see
 * which steps ran. Under the native engine they let a second of virtual time pass before looking
 * at the items shown.
 */
#include "app/SettingsKeys.h"
#include "model/PlacementGuideSeam.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/IconShelfSeam.h"
#include "tests/statusbar/BarFixture.h"
#include "tests/support/IdlePlacementGuide.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovalin {
namespace {

using platform::PropertyValue;
using P = MenuBarPresentation;

/// A free-arrangement tour: a session without an application.
class TouringGuide final : public testing::IdlePlacementGuide {
public:
    bool hasSession() const override { return touring; }
    void noteBarCollapsed() override
    {
        // The collapse ends the tour, so hasSession() is false from then on, but later collapses
        // are still counted.
        ++barCollapsed;
        touring = false;
    }
    bool touring = true;
    int barCollapsed = 0;
};

/// The Icon Shelf and the placement guide borrowing the bar: the own items right of A, B and C.
class BarBorrowing : public testing::BarFixture {
protected:
    // The coach is installed and the items are placed before the controller starts, so it meets
    // both from the beginning. Without finishStartup the bar stays open and refuses to collapse,
    // which the refusal test relies on.
    StatusBarController& startBar(bool nativeEngine = false, bool finishStartup = true)
    {
        env.install<FirstLaunchCoachSeam>(coach);
        placeOwnItemsRightOfOthers();
        auto& bar = start(27, nativeEngine);
        if (finishStartup)
            bar.finishStartup();
        return bar;
    }
    // Counts the log lines written by applies; an unchanged count shows that a call did not touch
    // the bar.
    int applies() { return count("apply presentation="); }
    int count(std::string_view fragment) { return log.count("menubar", fragment); }
    bool shows(std::string_view item) { return ownBar().find(std::string(item) + "[22]") != std::string::npos; }
    // The two separators carry their mark differently: the fold separator by the colour of its
    // title, the always-hidden one by its button's tint. A fold separator without a title counts
    // as unmarked.
    static bool emphasized(StatusBarController& bar, bool fold)
    {
        const auto* button = fold ? StatusBarControllerTestSeam(bar).separatorStatusItem()->button()
                                  : StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->button();
        if (fold)
            return button->attributedTitle() && button->attributedTitle()->colorName == "systemOrange";
        return button->contentTintColor() == "systemOrange";
    }

    // Shared with the environment, so a test can still read how often the coach was presented.
    std::shared_ptr<testing::CountingCoach> coach = std::make_shared<testing::CountingCoach>();
};

// --- The Icon Shelf -----------------------------------------------------------------------------

TEST_F(BarBorrowing, OpeningTheShelfCollapsesAnOpenBarAndHoldsOffAutoCollapseUntilItCloses)
{
    auto& bar = startBar();
    bar.expandBar(false, true);
    // Makes sure a timer is pending, since otherwise finding none after the shelf opens would
    // prove nothing.
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());

    EXPECT_TRUE(bar.beginIconBarAccess());
    EXPECT_EQ(count("collapse reason=icon-shelf"), 1);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());

    // While the shelf is open nothing arms auto-collapse, even an expansion from the shelf.
    bar.expandBar(true, false);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    // The bar was expanded from the shelf just before, so it is still open when the access ends
    // and needs its timer back.
    bar.endIconBarAccess();
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
}

TEST_F(BarBorrowing, TheShelfIsRefusedWhileTheBarCannotCollapse)
{
    // Startup is left unfinished. The refusal must leave the bar as it was: open, no access begun,
    // and auto-collapse still pending.
    auto& bar = startBar(false, false);
    EXPECT_FALSE(bar.beginIconBarAccess());
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());

    // Own items out of order without the native engine: folding would hide the wrong items.
    testing::breakOwnOrderPastItsRepairs(bar, desktop);
    EXPECT_FALSE(bar.beginIconBarAccess());
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
}

TEST_F(BarBorrowing, TheShelfIsRefusedBeforeOnboardingWithTheBarOpenAndTheCoachShown)
{
    auto& bar = startBar();
    // Changed after startup, so the refusal depends on the setting being read when the shelf asks.
    // The bar opens and the coach appears instead.
    defaults.set(SettingsKeys::onboardingFinished.name, PropertyValue(false));
    EXPECT_FALSE(bar.beginIconBarAccess());
    EXPECT_EQ(coach->presented, 1);
    EXPECT_TRUE(bar.isDeepExpanded().get());
}

// --- Another application's menu -----------------------------------------------------------------

TEST_F(BarBorrowing, AnExternalMenuHoldsOffAutoCollapseAndEndingItTwiceIsHarmless)
{
    auto& bar = startBar();
    bar.expandBar(false, true);
    bar.beginExternalMenuAccess();
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    // Even arming the scheduler directly has no effect while the menu access lasts, so the hold
    // does not depend on callers refraining from it.
    StatusBarControllerTestSeam(bar).autoCollapse().scheduleAutoCollapseTimer();
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());

    const int before = applies();
    bar.endExternalMenuAccess();
    EXPECT_EQ(applies(), before); // nothing was revealed, so nothing to hide again
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    bar.endExternalMenuAccess();
    EXPECT_EQ(applies(), before);
}

TEST_F(BarBorrowing, WithoutTheNativeEngineRevealingAnItemCompletesAtOnce)
{
    auto& bar = startBar();
    // Empty until the callback runs, which tells a missing call from one that reports false. The
    // loop is not advanced, so the answer must come within the call itself.
    std::optional<bool> result;
    bar.revealExternalMenuItem("com.example.A", [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuBundleID());
}

TEST_F(BarBorrowing, TheNativeEngineLetsTheRevealedApplicationThroughUntilItsMenuCloses)
{
    auto& bar = startBar(true);
    bar.collapseBar("explicit");
    loop.advance(1);
    // The application has to be hidden first, or seeing it later would not show that the reveal
    // worked.
    ASSERT_FALSE(shows("A"));

    bar.beginExternalMenuAccess();
    std::optional<bool> result;
    bar.revealExternalMenuItem("com.example.A", [&](bool ok) { result = ok; });
    loop.advance(1);
    EXPECT_EQ(result, true);
    EXPECT_TRUE(shows("A")) << ownBar();
    // Only the revealed application is let through; the rest of the folded zone stays hidden.
    EXPECT_FALSE(shows("B")) << ownBar();

    // Ending the access forgets the application and applies again, which hides its item. This
    // differs from the case where nothing was revealed and no apply follows.
    bar.endExternalMenuAccess();
    loop.advance(1);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuBundleID());
    EXPECT_FALSE(shows("A")) << ownBar();
}

// --- Placement chrome ---------------------------------------------------------------------------

TEST_F(BarBorrowing, MarkingAZoneEmphasizesTheSeparatorsThatBoundIt)
{
    auto& bar = startBar();
    // The folded zone lies between the two separators, so both are marked. The always-hidden zone
    // has only the divider as its bound, and the system side has neither.
    bar.beginPlacementChrome(PlacementZone::folded, false, true);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded);
    // The mark widens the fold separator to 22; the apply at the end of the test returns it to
    // expandedSeparatorLength.
    EXPECT_EQ(StatusBarControllerTestSeam(bar).separatorStatusItem()->length(), 22);
    EXPECT_TRUE(emphasized(bar, true));
    EXPECT_TRUE(emphasized(bar, false));

    // Another zone: only its bounds are emphasized.
    bar.beginPlacementChrome(PlacementZone::alwaysHidden, false, true);
    EXPECT_FALSE(emphasized(bar, true));
    EXPECT_TRUE(emphasized(bar, false));

    bar.beginPlacementChrome(PlacementZone::systemSide, false, true);
    EXPECT_FALSE(emphasized(bar, true));
    EXPECT_FALSE(emphasized(bar, false));

    // Clearing leaves the look alone; the next apply restyles.
    bar.beginPlacementChrome(PlacementZone::folded, false, true);
    bar.clearPlacementChrome();
    EXPECT_FALSE(bar.placementZoneHighlight());
    EXPECT_TRUE(emphasized(bar, true));
    StatusBarControllerTestSeam(bar).applyVisibilityNow();
    EXPECT_FALSE(emphasized(bar, true));
    EXPECT_EQ(
        StatusBarControllerTestSeam(bar).separatorStatusItem()->length(), StatusBarController::expandedSeparatorLength);
}

TEST_F(BarBorrowing, AMarkNeverShortensALongFoldSeparator)
{
    auto& bar = startBar();
    bar.beginPlacementChrome(PlacementZone::alwaysVisible, false, true);
    // Without the engine, a long fold separator is what keeps items folded away. Cutting it to the
    // mark's length would bring them back into view, so a refresh has to leave 600 as it is.
    StatusBarControllerTestSeam(bar).separatorStatusItem()->setLength(600);
    StatusBarControllerTestSeam(bar).refreshPlacementMarker();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).separatorStatusItem()->length(), 600);
}

TEST_F(BarBorrowing, UnderTheNativeEnginePlacementChromeShowsAndMeasuresTheSeparators)
{
    auto& bar = startBar(true);
    bar.collapseBar("explicit");
    loop.advance(1);
    // Folded by the engine, the separators are not visible and have no edges to measure. Placement
    // chrome must show them before the anchors can be read.
    ASSERT_FALSE(StatusBarControllerTestSeam(bar).separatorStatusItem()->isVisible());

    bar.beginPlacementChrome(PlacementZone::alwaysHidden, false, true);
    loop.advance(1);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).separatorStatusItem()->isVisible());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->isVisible());
    // The divider has room to carry its mark, and the guide aims at it rather than the arrow.
    EXPECT_EQ(StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->length(),
        StatusBarController::expandedSeparatorLength);
    EXPECT_TRUE(emphasized(bar, false));
    const auto anchors = bar.currentPlacementAnchors();
    ASSERT_TRUE(anchors) << ownBar();
    const auto point = bar.menuBarGuideAnchor(PlacementZone::alwaysHidden);
    ASSERT_TRUE(point);
    // The guide points at the divider's left edge for x, and at the arrow's lower edge for y.
    EXPECT_EQ(point->x, anchors->hiddenMinX);
    EXPECT_EQ(point->y, bar.arrowButtonScreenRect()->minY());
    for (auto item : {"A", "B", "C"})
        EXPECT_TRUE(shows(item)) << ownBar();

    // Back to collapsed: the separators leave again.
    bar.collapseBar("explicit");
    loop.advance(1);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).separatorStatusItem()->isVisible());
    EXPECT_EQ(StatusBarControllerTestSeam(bar).separatorStatusItem()->length(), 0);
}

TEST_F(BarBorrowing, TheGuideAimsAtTheArrowWhileTheEdgesCannotBeRead)
{
    auto& bar = startBar();
    const auto arrow = *bar.arrowButtonScreenRect();
    // Hiding the divider takes away one of the edges the anchors are computed from. Every zone
    // then falls back to the middle of the arrow, so the guide still gets a point.
    StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->setVisible(false);
    desktop.settle();
    ASSERT_FALSE(bar.currentPlacementAnchors());
    for (auto zone :
        {PlacementZone::alwaysVisible, PlacementZone::folded, PlacementZone::alwaysHidden, PlacementZone::systemSide}) {
        const auto point = bar.menuBarGuideAnchor(zone);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->x, arrow.midX());
    }
}

TEST_F(BarBorrowing, ManualAdjustmentOpensTheBarWithNoAutoCollapsePending)
{
    auto& bar = startBar();
    bar.expandBar(false, true);
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    bar.revealMenuBarForManualPlacement();
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_TRUE(bar.isDeepExpanded().get());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    // The idle timer is checked as well: when the scheduler alone is armed during manual placement
    // it starts that 60 s timer, but this way in must leave both off.
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().placementIdleArmed());
}

TEST_F(BarBorrowing, APerApplicationGuideSessionCountsAsASession)
{
    // Overrides only the application's identifier and leaves hasSession() alone, so the identifier
    // by itself must be enough to suppress the timer.
    class AppGuide final : public testing::IdlePlacementGuide {
    public:
        std::optional<std::string> appSessionBundleID() const override { return "com.example.a"; }
    };
    env.install<PlacementGuideSeam>(std::make_shared<AppGuide>());
    auto& bar = startBar();
    bar.expandBar(false, true);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    EXPECT_TRUE(log.contains("menubar", "auto-collapse suppressed reason=guide"));
}

TEST_F(BarBorrowing, AGuideSessionHoldsOffAutoCollapseAndEndsWhenTheBarLeavesPlacement)
{
    auto& bar = startBar();
    auto guide = std::make_shared<TouringGuide>();
    // Installed after the bar has started, so the guide must be looked up when auto-collapse is
    // about to be armed and not remembered from startup.
    env.install<PlacementGuideSeam>(guide);
    bar.beginPlacementChrome(PlacementZone::folded, false, true);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    EXPECT_TRUE(log.contains("menubar", "auto-collapse suppressed reason=guide"));

    // Leaving placement for the normal shelf already tells the guide that the bar collapsed, which
    // ends the tour.
    StatusBarControllerTestSeam(bar).dropToNormalExpandedShelf(false);
    EXPECT_EQ(guide->barCollapsed, 1);
    bar.collapseBar("explicit");
    // The guide is told again at the real collapse although its session is over, so
    // noteBarCollapsed() has to cope with being called without one.
    EXPECT_EQ(guide->barCollapsed, 2);
}

} // namespace
} // namespace tovalin
