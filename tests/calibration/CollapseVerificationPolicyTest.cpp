#include "calibration/CollapseVerificationPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin::MenuBarVisibilityPolicy;
using Verdict = SeparatorLayoutVerdict;

TEST(CollapseGapVerdict, GapChangeBands)
{
    struct Case {
        double change;
        Verdict expected;
    };
    // Known-good gap 40 at a length of 60: the ejection share (33) stays below the floor 46.
    const Case cases[] = {
        {20, Verdict::menusEvicted},
        {45, Verdict::menusEvicted},
        {45.5, Verdict::ejected},
        {19.9, Verdict::laidOut},
        {-24, Verdict::laidOut},
        {-24.5, Verdict::shifted},
        {0, Verdict::laidOut},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collapseGapVerdict(40, 40 + c.change, 60, 24, std::nullopt, std::nullopt), c.expected) << c.change;
}

TEST(CollapseGapVerdict, EjectionShareOfALongFoldAndStaleWidths)
{
    // At 700 pt the ejection threshold is 385: a growth of 100 is still "more than 45", ejected.
    EXPECT_EQ(collapseGapVerdict(40, 140, 700, 24, std::nullopt, std::nullopt), Verdict::ejected);
    // Widths that do not reflect the length: unread before any band is looked at.
    EXPECT_EQ(collapseGapVerdict(40, 70, 700, 24, 16.0, 16.0), Verdict::unread);
    // Only one width given: the freshness step is skipped.
    EXPECT_EQ(collapseGapVerdict(40, 70, 700, 24, 16.0, std::nullopt), Verdict::menusEvicted);
    EXPECT_EQ(collapseGapVerdict(40, 40, 700, 24, 700.0, 700.0), Verdict::laidOut);
}

TEST(CollapseVerificationRules, ReferencesLayoutAAndLayoutB)
{
    EXPECT_EQ(verdictWhenGapUnknown(false, false), Verdict::unknown);
    EXPECT_EQ(verdictWhenGapUnknown(true, false), std::nullopt);
    EXPECT_EQ(verdictWhenGapUnknown(false, true), std::nullopt);

    EXPECT_TRUE(recordsVerifiedLayoutA(Verdict::laidOut, true));
    EXPECT_FALSE(recordsVerifiedLayoutA(Verdict::laidOut, false));
    EXPECT_FALSE(recordsVerifiedLayoutA(Verdict::underfold, true));

    EXPECT_TRUE(gapChangeIsLayoutB(Verdict::menusEvicted, true, false));
    EXPECT_TRUE(gapChangeIsLayoutB(Verdict::menusEvicted, false, true));
    EXPECT_FALSE(gapChangeIsLayoutB(Verdict::menusEvicted, true, true));
    EXPECT_FALSE(gapChangeIsLayoutB(Verdict::ejected, false, false));
}

TEST(CollapseVerificationRules, FoldDistanceFromItsRightNeighbourBeyondTheBarsSpacing)
{
    using tovalin::platform::Rect;
    const auto at = [](double minX, double width) { return Rect(minX, 0, width, 24); };
    // A pinned item and the arrow right of a fold whose right edge is at 1000; 8 pt between items.
    const std::vector<Rect> laidOut{at(1008, 22), at(1038, 24)};
    EXPECT_EQ(foldDistanceBeyondSpacing(1000, laidOut), 0);
    // The menus gave way: the fold moved 24 pt left alone.
    EXPECT_EQ(foldDistanceBeyondSpacing(976, laidOut), 24);
    // Windows on the fold's own side and the order they come in change nothing.
    EXPECT_EQ(foldDistanceBeyondSpacing(976, {at(1038, 24), at(400, 300), at(1008, 22)}), 24);
    // The least space counts: system items further right stand 4 pt apart.
    EXPECT_EQ(foldDistanceBeyondSpacing(1000, {at(1008, 22), at(1038, 24), at(1066, 30)}), 4);
    // One window on its right leaves nothing to compare with; overlapping windows give no spacing.
    EXPECT_EQ(foldDistanceBeyondSpacing(1000, {at(1008, 22)}), std::nullopt);
    EXPECT_EQ(foldDistanceBeyondSpacing(1000, {at(1008, 22), at(1020, 24)}), std::nullopt);
}

TEST(CollapseVerificationRules, AKeptGapIsConfirmedOrReplacedOnlyByAReadingThatCanTell)
{
    using V = SeparatorLayoutVerdict;
    using R = KeptGapReading;
    const std::optional<double> unknown;
    struct Case {
        V verdict;
        double observedGap;
        std::optional<double> beyond;
        R reading;
    };
    const Case cases[] = {
        {V::laidOut, 38, 0, R::confirmed},
        {V::laidOut, 38, unknown, R::confirmed},
        // An item came or went between the fold and the arrow: the fold still stands beside it.
        {V::menusEvicted, 68, 0, R::replaced},
        {V::ejected, 106, 0, R::replaced},
        {V::shifted, 8, -2, R::replaced},
        {V::menusEvicted, 68, 19.5, R::replaced},
        // Apart by as much as menus give way, or far from its neighbours: the verdict stands.
        {V::menusEvicted, 68, 20, R::judged},
        {V::menusEvicted, 68, 45, R::judged},
        {V::ejected, 900, 700, R::judged},
        {V::ejected, 106, -20, R::judged},
        // No neighbours to compare with, or no gap at all.
        {V::menusEvicted, 68, unknown, R::judged},
        {V::shifted, 0, 0, R::judged},
        // A reading that does not reflect the length says nothing.
        {V::unread, 38, 0, R::judged},
        {V::untracked, 38, 0, R::judged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readKeptGap(c.verdict, c.observedGap, c.beyond), c.reading)
            << description(c.verdict) << " gap=" << c.observedGap << " beyond=" << c.beyond.value_or(-999);
}

TEST(CollapseVerificationRules, DividerFrameStalenessAndSignalText)
{
    EXPECT_FALSE(hiddenFrameLooksStale(16, 40)); // short lengths never look stale
    EXPECT_TRUE(hiddenFrameLooksStale(16, 200)); // 184 > max(100, 40)
    EXPECT_FALSE(hiddenFrameLooksStale(100, 200)); // exactly half: not beyond it
    EXPECT_FALSE(hiddenFrameLooksStale(-1, 200)); // no on-screen rectangle

    DividerSignals signals;
    EXPECT_EQ(hiddenDividerSignalText(signals), "hiddenSignals=no-item");
    signals.hasItem = true;
    EXPECT_EQ(hiddenDividerSignalText(signals), "hiddenSignals=no-button");
    signals.hasButton = true;
    signals.screenNil = false;
    signals.occlusion = 2;
    signals.buttonWidth = 16.7;
    signals.length = 200.9;
    EXPECT_EQ(
        hiddenDividerSignalText(signals), "hiddenSignals screenNil=false occlusion=2 buttonW=16 length=200 stale=true");
    signals.buttonWidth.reset();
    EXPECT_EQ(hiddenDividerSignalText(signals),
        "hiddenSignals screenNil=false occlusion=2 buttonW=-1 length=200 stale=false");
}
