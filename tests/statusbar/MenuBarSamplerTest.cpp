/*
 * Exercises a polling sampler that recognises rearrangements from the mouse button, the modifier
 * keys and where the own items stand. Some tests start the sampling and let the loop tick; others
 * set the input and call tick() by hand. A drag with command held is tracked while the button is
 * down, handled at the tick that sees the release, with a drop line and orders to the host, and
 * closed 0.8 s later by a settled line. The fake host counts the orders and supplies the
 * presentation and timer state they depend on.
 */
#include "statusbar/MenuBarSampler.h"

#include "platform/Event.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FakeSamplerHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovalin {
namespace {

using platform::PropertyValue;

/// The plain machine with the own items among the others, right to left:
/// clock | arrow | A | fold separator | B | divider | C. A is pinned, B folded, C hidden.
class MenuBarSampling : public testing::DesktopFixture {
protected:
    MenuBarSampling()
    {
        desktop.load(testing::plainScenario());
        // Stored before the items are made, so that they come up in these places. Larger numbers
        // lie further left, which puts the three between the other items as drawn above.
        defaults.set(platform::preferredPositionKey("tovalin_toggle"), PropertyValue(5.0));
        defaults.set(platform::preferredPositionKey("tovalin_separator"), PropertyValue(15.0));
        defaults.set(platform::preferredPositionKey("tovalin_always_hidden_separator"), PropertyValue(25.0));
        auto& statusBar = desktop.statusBar();
        bar.toggle = testing::makeOwnItem(statusBar, 24, "tovalin_toggle");
        bar.fold = testing::makeOwnItem(statusBar, 16, "tovalin_separator");
        bar.divider = testing::makeOwnItem(statusBar, 16, "tovalin_always_hidden_separator");
        desktop.settle();
        // With the pointer outside the menu bar it adds no presence notes, which later tests count
        // exactly.
        desktop.movePointer(kAway);
    }

    int countLines(std::string_view fragment) const
    {
        const auto lines = log.lines("menubar");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }
    // Changes the simulated input and nothing more; the sampler notices at its next tick.
    void press(uint64_t flags)
    {
        desktop.input().setPressedMouseButtons(platform::MouseButtons::left);
        desktop.input().setModifierFlags(flags);
    }
    void release()
    {
        desktop.input().setPressedMouseButtons(0);
        desktop.input().setModifierFlags(0);
    }

    static constexpr platform::Point kAway{700, 400};
    static constexpr platform::Point kInMenuBar{700, 975};

    testing::FakeSamplerHost bar;
    MenuBarSampler sampler{env, bar};
};

TEST_F(MenuBarSampling, ACommandDragAcrossTheFoldSeparatorIsDetected)
{
    ASSERT_TRUE(bar.currentPlacementAnchors()) << desktop.menuBarText();
    sampler.startMenuBarSampling();
    loop.advance(1); // a stable baseline before the drag
    const auto before = bar.currentPlacementAnchors();

    ASSERT_TRUE(desktop.commandDrag("A", "B")) << desktop.menuBarText();
    // At 0.3 s the simulated drag still holds the button.
    loop.advance(0.3);
    EXPECT_TRUE(sampler.rearrangeDragActive());
    EXPECT_EQ(bar.crossings, 0) << "nothing is judged while the button is held";
    EXPECT_EQ(bar.zoneReadings, 0);

    // By 1.2 s the release has been handled, but the 0.8 s to the settled line are not yet over;
    // the further half second below completes them.
    loop.advance(0.9);
    EXPECT_FALSE(sampler.rearrangeDragActive());
    EXPECT_EQ(bar.crossings, 1);
    EXPECT_EQ(countLines("gap crossing=pinnedFolded"), 1);
    EXPECT_GE(bar.gapChanges, 1);
    EXPECT_GT(bar.currentPlacementAnchors()->normalMinX, before->normalMinX)
        << "A left the pinned zone; the fold moved up";

    // The drop and settled lines, 0.8 s apart, and the pending shelf timer pushed back.
    EXPECT_EQ(countLines("drag gaps drop presentation=shelfExpanded pinned="), 1);
    EXPECT_EQ(countLines("drag gaps settled"), 0);
    EXPECT_EQ(bar.zoneReadings, 1) << "on the shelf, where the item landed is read before the divider is fitted";
    EXPECT_EQ(bar.shelfRefits, 1);
    EXPECT_EQ(bar.rearms, std::vector<double>{8.0});
    EXPECT_EQ(countLines("auto-collapse rearmed reason=drag-end delay=8.0"), 1);
    loop.advance(0.5);
    EXPECT_EQ(countLines("drag gaps settled presentation=shelfExpanded pinned="), 1);
    EXPECT_EQ(bar.zoneReadings, 2) << "where the items stand now is read once the drag has settled";
}

TEST_F(MenuBarSampling, TheEndOfADragRearmsOnlyAPendingShelfTimerRebaselinesAFoldedBarAndRefitsTheShelf)
{
    struct Case {
        const char* name;
        double configured;
        MenuBarPresentation presentation;
        bool placement;
        bool pending;
        std::vector<double> rearms;
        int rebaselines = 0;
    };
    // On the shelf the dropped item is read where it landed, then the divider is fitted beside it.
    const auto onShelf = [](const auto& c) { return c.presentation == MenuBarPresentation::shelfExpanded ? 1 : 0; };
    // The delay is the configured one but at least 5: 3 becomes 5.0 and 8 stays. Rearming needs
    // the shelf presentation, no manual placement and a pending timer together; the other rows
    // each break one of these.
    const Case cases[] = {
        {"short delay raised to the floor", 3, MenuBarPresentation::shelfExpanded, false, true, {5.0}},
        {"configured delay", 8, MenuBarPresentation::shelfExpanded, false, true, {8.0}},
        {"fully open", 8, MenuBarPresentation::deepExpanded, false, true, {}},
        {"manual placement", 8, MenuBarPresentation::shelfExpanded, true, true, {}},
        {"folded: the gap beside the fold is measured anew", 8, MenuBarPresentation::collapsed, false, true, {}, 1},
        {"nothing pending", 8, MenuBarPresentation::shelfExpanded, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host and sampler are shared by all cases, so log and counters start afresh here.
        log.clear();
        bar.rearms.clear();
        bar.rebaselines = 0;
        bar.shelfRefits = 0;
        bar.zoneReadings = 0;
        bar.configuredDelay = c.configured;
        bar.presentation = c.presentation;
        bar.placement = c.placement;
        bar.pending = c.pending;
        press(platform::ModifierFlags::command);
        // Sampling was not started in this test, so these two ticks are the only ones: one sees
        // the press, the other the release.
        sampler.tick();
        release();
        sampler.tick();
        EXPECT_EQ(bar.rearms, c.rearms);
        EXPECT_EQ(bar.rebaselines, c.rebaselines);
        EXPECT_EQ(bar.shelfRefits, onShelf(c));
        EXPECT_EQ(bar.zoneReadings, onShelf(c));
        EXPECT_EQ(countLines("auto-collapse rearmed reason=drag-end"), c.rearms.empty() ? 0 : 1);
        EXPECT_EQ(countLines("drag gaps drop"), 1);
        // Lets the settled line arrive within its own case; otherwise it would land in the next
        // one's log.
        loop.advance(0.8);
        EXPECT_EQ(countLines("drag gaps settled"), 1);
    }
    // The last case had no timer pending, so there is no rearm line beside the drop and settled
    // ones.
    EXPECT_EQ(log.lines("menubar").size(), 2u);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(log.lines("menubar").back().rfind("tovalin drag gaps settled presentation=shelfExpanded", 0), 0u);
}

TEST_F(MenuBarSampling, OnlyTheCommandKeyMakesADragARearrangementAndItStaysOneUntilRelease)
{
    // A plain drag.
    press(0);
    sampler.tick();
    release();
    sampler.tick();
    EXPECT_EQ(countLines("drag gaps"), 0);
    EXPECT_EQ(bar.presenceNotes, 0);

    // Command pressed in the middle of a held drag, then let go before the button.
    press(0);
    sampler.tick();
    EXPECT_FALSE(sampler.rearrangeDragActive());
    // The drag turns into a rearrangement in the middle and keeps that state when the key is let
    // go; just the button ends it.
    desktop.input().setModifierFlags(platform::ModifierFlags::command, 0);
    sampler.tick();
    EXPECT_TRUE(sampler.rearrangeDragActive());
    desktop.input().setModifierFlags(0);
    sampler.tick();
    EXPECT_TRUE(sampler.rearrangeDragActive());
    // The two notes come from the tick with command down and the one after it was let go; the
    // plain tick before them added none.
    EXPECT_EQ(bar.presenceNotes, 2) << "a rearrangement counts as presence in the menu bar";
    release();
    sampler.tick();
    EXPECT_FALSE(sampler.rearrangeDragActive());
    EXPECT_EQ(countLines("drag gaps drop"), 1);
}

TEST_F(MenuBarSampling, AnItemMovedAcrossTheDividerWithoutADragSeenIsReadWhereItLands)
{
    sampler.startMenuBarSampling();
    loop.advance(1);
    ASSERT_EQ(bar.zoneReadings, 0) << "a bar holding still is not read again";
    // B leaves the folded zone while no button is held: the tracker sees no drag, only the jump.
    auto& statusBar = desktop.statusBar();
    // Moves the item in the simulated bar itself, so no button or key state goes with it.
    ASSERT_TRUE(statusBar.moveItem(*statusBar.find("B"), *statusBar.find("C"))) << desktop.menuBarText();
    desktop.settle();
    loop.advance(1);
    EXPECT_EQ(bar.crossings, 0);
    // Several ticks pass after the jump, yet it is read once.
    EXPECT_EQ(bar.zoneReadings, 1) << desktop.menuBarText();
}

TEST_F(MenuBarSampling, AFoldedBarIsNotTracked)
{
    bar.presentation = MenuBarPresentation::collapsed;
    sampler.startMenuBarSampling();
    loop.advance(1);
    ASSERT_TRUE(desktop.commandDrag("A", "B"));
    loop.advance(2);
    EXPECT_EQ(bar.crossings, 0);
    EXPECT_EQ(bar.gapChanges, 0);
    EXPECT_EQ(bar.zoneReadings, 1) << "where the item was dropped is read all the same";
    // Equality with a newly made tracker shows that not even a baseline was taken while folded.
    EXPECT_EQ(sampler.gapTracker(), MenuBarGapTracker{});
    EXPECT_EQ(countLines("drag gaps drop presentation=collapsed"), 1);
}

TEST_F(MenuBarSampling, TicksFiveTimesASecondAlsoWhileAMenuIsTracked)
{
    desktop.movePointer(kInMenuBar);
    sampler.startMenuBarSampling();
    // The second start must not add another timer, which would double the count to ten.
    sampler.startMenuBarSampling();
    // The extra hundredth of a second keeps the fifth tick, due at 1.0 s, inside the interval.
    loop.advance(1.01);
    EXPECT_EQ(bar.presenceNotes, 5);
    // A timer that paused while a menu is open would leave the count at five.
    loop.setTrackingMenu(true);
    loop.advance(1);
    loop.setTrackingMenu(false);
    EXPECT_EQ(bar.presenceNotes, 10);
    desktop.movePointer(kAway);
    loop.advance(1);
    EXPECT_EQ(bar.presenceNotes, 10);
}

} // namespace
} // namespace tovalin
