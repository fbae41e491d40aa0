/*
 * Checks how distances between the app's own menu bar separators become a report that an icon
 * changed zone. The tests go from the bottom up: Gap::sample turns anchors into a sample,
 * Gap::crossing compares two samples, and MenuBarGapTracker follows successive samples through a
 * drag and its release. The tracker freezes its baseline at the press only if that baseline is
 * already stable, so tests of a followed drag call stabilise() first. The last test covers the
 * clock that gives the age of a workspace change.
 */
#include "model/MenuBarGapTracker.h"
#include "model/WorkspaceActivityClock.h"
#include "tests/support/EnvironmentFixture.h"

#include <gtest/gtest.h>

using namespace tovalin;
namespace Gap = MenuBarGapPolicy;
using Crossing = MenuBarGapCrossing;

TEST(GapSample, NeedsPositiveSeparatorsAndMeasurableGaps)
{
    // Arrow 1000, fold 960–976, divider 900–916.
    const PlacementAnchors base{1000, 1024, 960, 976, 16, 900, 916, 16};
    // The pinned gap is 1000 - 976 = 24, the folded gap is 960 - 916 = 44, and the third value is
    // the divider's right edge.
    EXPECT_EQ(Gap::sample(base, 40), (MenuBarGapSample{24, 44, 916}));

    auto zeroFold = base;
    zeroFold.normalWidth = 0;
    EXPECT_EQ(Gap::sample(zeroFold, 40), std::nullopt);
    auto zeroDivider = base;
    zeroDivider.hiddenWidth = 0;
    EXPECT_EQ(Gap::sample(zeroDivider, 40), std::nullopt);
    auto foldRightOfArrow = base;
    // The fold now ends where the arrow begins, so the pinned gap is 0, which gives no sample; the
    // overlapping case below does the same to the folded gap with 960 - 960.
    foldRightOfArrow.normalMaxX = 1000;
    EXPECT_EQ(Gap::sample(foldRightOfArrow, 40), std::nullopt);
    auto overlapping = base;
    overlapping.hiddenMaxX = 960;
    EXPECT_EQ(Gap::sample(overlapping, 40), std::nullopt);

    // A lengthened fold separator hides the folded zone: no folded gap, but still a sample.
    auto longFold = base;
    // The right edge stays at 200 + 776 = 976, so the pinned gap is still 24 although the width is
    // far above the limit of 40.
    longFold.normalMinX = 200;
    longFold.normalWidth = 776;
    longFold.hiddenMaxX = 1500; // unmeasurable, not consulted
    EXPECT_EQ(Gap::sample(longFold, 40), (MenuBarGapSample{24, 0, 1500}));

    // The limit itself still counts as measurable, and one separator at 0 or above the limit is
    // enough to fail.
    EXPECT_TRUE(Gap::measurable(16, 40, 40));
    EXPECT_TRUE(Gap::measurable(40, 16, 40));
    EXPECT_FALSE(Gap::measurable(0, 16, 40));
    EXPECT_FALSE(Gap::measurable(16, 40.5, 40));
    EXPECT_FALSE(Gap::measurable(40.5, 16, 40));
}

TEST(GapCrossing, PairedShrinkAndGrowth)
{
    const MenuBarGapSample before{100, 60, 500};
    struct Case {
        const char* name;
        MenuBarGapSample after;
        std::optional<double> age;
        std::optional<Crossing> crossing;
    };
    // An icon 22 wide takes 22 from one side and gives it to the other: 100 to 78 and 60 to 82 in
    // the first row. Towards the hidden zone the divider's edge moves instead, 500 to 522. In the
    // mismatch row -22 meets only +10, and changes of 15 are too small to count. An age of 1.9 s
    // suppresses the crossing, exactly 2.0 s no longer does.
    const Case cases[] = {
        {"pinned into folded", {78, 82, 500}, std::nullopt, Crossing::pinnedFolded},
        {"folded into pinned", {122, 38, 500}, std::nullopt, Crossing::pinnedFolded},
        {"folded into hidden", {100, 38, 522}, std::nullopt, Crossing::foldedHidden},
        {"hidden into folded", {100, 82, 478}, std::nullopt, Crossing::foldedHidden},
        {"mismatch of 12", {100, 38, 510}, std::nullopt, std::nullopt},
        {"below the move threshold", {85, 75, 500}, std::nullopt, std::nullopt},
        {"during the hold-back", {78, 82, 500}, 1.9, std::nullopt},
        {"hold-back over", {78, 82, 500}, 2.0, Crossing::pinnedFolded},
        {"negative age does not hold back", {78, 82, 500}, -1.0, Crossing::pinnedFolded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gap::crossing(before, c.after, c.age), c.crossing) << c.name;
    EXPECT_EQ(text(Crossing::foldedHidden), "foldedHidden");
}

namespace {

// Drives a tracker through ticks of 0.2 s: `down` ticks with the button held, then release.
struct TrackerDriver {
    MenuBarGapTracker tracker;
    // While the button is down the time since release is forced to null, so the default of 10 s
    // cannot leak into a press. That default lies well past the settling time.
    std::optional<Crossing> tick(MenuBarGapSample sample, std::optional<double> sinceUp = 10.0,
        std::optional<double> age = std::nullopt, bool down = false)
    {
        return tracker.observe(sample, down, down ? std::nullopt : sinceUp, age);
    }
    // Two equal samples are enough for a stable baseline. The return type must be void because
    // ASSERT_EQ returns from the function it stands in.
    void stabilise(MenuBarGapSample sample)
    {
        tick(sample);
        tick(sample);
        ASSERT_EQ(tracker.stableTicks, 2);
    }
};

constexpr MenuBarGapSample kStart{100, 60, 500};
constexpr MenuBarGapSample kPinnedIntoFolded{78, 82, 500};

} // namespace

TEST(GapTracker, DragAcrossTheFoldReportsOnceSettled)
{
    TrackerDriver d;
    d.stabilise(kStart);
    // Pressing on a stable baseline freezes it, so the moved samples below do not replace kStart
    // while the drag lasts.
    EXPECT_EQ(d.tick(kStart, std::nullopt, std::nullopt, true), std::nullopt);
    EXPECT_TRUE(d.tracker.dragFrozen);
    EXPECT_EQ(d.tick(kPinnedIntoFolded, std::nullopt, std::nullopt, true), std::nullopt);
    EXPECT_EQ(d.tracker.baseline, kStart);
    EXPECT_EQ(d.tick(kPinnedIntoFolded, std::nullopt), std::nullopt); // released, no age yet
    EXPECT_EQ(d.tick(kPinnedIntoFolded, 0.2), std::nullopt);
    EXPECT_TRUE(d.tracker.dragFrozen);
    // The same sample was still held back at 0.2 s after the release; at 0.3 s the drag counts as
    // settled and is judged.
    EXPECT_EQ(d.tick(kPinnedIntoFolded, 0.3), Crossing::pinnedFolded);
    EXPECT_TRUE(d.tracker.gapMoved);
    EXPECT_TRUE(d.tracker.pinnedGapMoved);
    EXPECT_FALSE(d.tracker.dragFrozen);
    EXPECT_EQ(d.tracker.baseline, kPinnedIntoFolded);
    // The settled sample is now the baseline, so the same move is not reported a second time.
    EXPECT_EQ(d.tick(kPinnedIntoFolded, 0.5), std::nullopt);
    EXPECT_FALSE(d.tracker.gapMoved);
}

TEST(GapTracker, MismatchedDragOnlyMovesTheGap)
{
    TrackerDriver d;
    d.stabilise(kStart);
    d.tick(kStart, std::nullopt, std::nullopt, true);
    // The folded gap loses 22 but the divider's edge gains only 10, so no zone change is named.
    // The pinned gap stays at 100, which keeps its flag down.
    EXPECT_EQ(d.tick({100, 38, 510}, 0.4), std::nullopt);
    EXPECT_TRUE(d.tracker.gapMoved);
    EXPECT_FALSE(d.tracker.pinnedGapMoved);
}

TEST(GapTracker, DragOnAnUnsettledBaselineIsNotFrozen)
{
    TrackerDriver d;
    d.tick(kStart);
    // A single earlier tick has not made the baseline stable, so the press freezes nothing and the
    // later jump of 22 is treated as unsettled layout.
    d.tick(kStart, std::nullopt, std::nullopt, true);
    EXPECT_FALSE(d.tracker.dragFrozen);
    EXPECT_EQ(d.tick(kPinnedIntoFolded, 0.5), std::nullopt);
    EXPECT_EQ(d.tracker.stableTicks, 1);
}

TEST(GapTracker, WorkspaceChangesHoldBack)
{
    // A launch 1.5 s before the button went down: not frozen.
    TrackerDriver early;
    early.stabilise(kStart);
    early.tick(kStart, std::nullopt, 1.5, true);
    EXPECT_FALSE(early.tracker.dragFrozen);

    // A launch while the drag settles: the hold-back path ends it without a crossing, but the
    // first quiet tick still reports the movement.
    TrackerDriver late;
    late.stabilise(kStart);
    late.tick(kStart, std::nullopt, std::nullopt, true);
    EXPECT_EQ(late.tick(kPinnedIntoFolded, 0.1, 0.1), std::nullopt);
    EXPECT_TRUE(late.tracker.quietHeld);
    EXPECT_EQ(late.tick(kPinnedIntoFolded, 1.0, 1.0), std::nullopt);
    // At 2.9 s the change is older than the 2 s hold-back, so the drag ends here and the new
    // sample becomes the baseline.
    EXPECT_EQ(late.tick(kPinnedIntoFolded, 2.9, 2.9), std::nullopt);
    EXPECT_FALSE(late.tracker.dragFrozen);
    EXPECT_FALSE(late.tracker.quietHeld);
    EXPECT_TRUE(late.tracker.pinnedGapMoved);
    EXPECT_EQ(late.tracker.baseline, kPinnedIntoFolded);
    EXPECT_EQ(late.tracker.stableTicks, 2);
}

TEST(GapTracker, SettlingAndStableTicks)
{
    TrackerDriver d;
    d.tick(kStart);
    // Changes of 1.5 and 1.9 still count as standing still, while the change of exactly 2 in the
    // jittery tracker does not.
    d.tick({101.5, 61.9, 500});
    EXPECT_EQ(d.tracker.stableTicks, 2);

    TrackerDriver jittery;
    jittery.tick(kStart);
    jittery.tick({102, 60, 500});
    EXPECT_EQ(jittery.tracker.stableTicks, 1);

    // Once stable, a jump without a drag only raises the pinned flag and never resets.
    d.tick({130, 30, 500});
    EXPECT_TRUE(d.tracker.pinnedGapMoved);
    EXPECT_FALSE(d.tracker.gapMoved);
    EXPECT_EQ(d.tracker.stableTicks, 2);
    d.tick({131, 30, 500});
    EXPECT_FALSE(d.tracker.pinnedGapMoved);
}

using WorkspaceActivity = tovalin::testing::EnvironmentFixture;

// The clock is reached through static calls, so this test also guards against a time left over
// from another environment. Without a noted change the age is null, not zero.
TEST_F(WorkspaceActivity, ClockStartsEmptyPerEnvironmentAndGivesAges)
{
    EXPECT_EQ(WorkspaceActivityClock::lastChange(), std::nullopt);
    EXPECT_EQ(WorkspaceActivityClock::age(loop.now()), std::nullopt);
    WorkspaceActivityClock::note(loop.now());
    loop.advance(1.5);
    EXPECT_EQ(WorkspaceActivityClock::age(loop.now()), 1.5);
}
