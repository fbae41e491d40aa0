/*
 * Tests how a separator's measured frames are judged after a new length was requested. The first
 * test covers the helpers that decide whether a width belongs to the request and whether a gap
 * moved too far. The second feeds whole readings to the classifier, which compares the probed
 * edges with a baseline, and the last fixes the verdicts' texts. Most rows sit on a bound or half
 * a point beyond it, so a changed comparison shows up.
 */
#include "calibration/SeparatorLayoutPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin::MenuBarVisibilityPolicy;
using Verdict = SeparatorLayoutVerdict;

TEST(SeparatorLayoutPolicy, WidthToleranceAndFreshness)
{
    // The tolerance has a floor of 40 for short lengths and is wider for long ones.
    EXPECT_EQ(widthTolerance(16), 40);
    EXPECT_EQ(widthTolerance(500), 60);
    EXPECT_TRUE(widthMatchesRequest(30, 16));
    // 56 - 16 is exactly the tolerance of 40, so the bound is inclusive. A width of 0 fails
    // although it is only 16 away, because it means nothing was measured.
    EXPECT_TRUE(widthMatchesRequest(56, 16));
    EXPECT_FALSE(widthMatchesRequest(56.5, 16));
    EXPECT_FALSE(widthMatchesRequest(0, 16));

    struct Case {
        const char* name;
        double window, button, requested;
        bool fresh;
    };
    // A matching button is enough. Otherwise the window must match and be no wider than 200 or
    // three times the button, whichever is larger: 160 passes beside a 50 pt button, 210 does not.
    // A button width of 0 lifts that cap, so 230 passes.
    const Case cases[] = {
        {"button matches", 0, 200, 220, true},
        {"no window, button off", 0, 50, 220, false},
        {"window off too", 400, 50, 220, false},
        {"no button width, window matches", 230, 0, 220, true},
        {"window matches and is at most 200", 160, 50, 150, true},
        {"window over both 3 × button and 200", 210, 50, 200, false},
        {"window at 3 × button", 240, 80, 220, true},
        {"window just over 3 × button", 241, 80, 221, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(measurementIsFresh(c.window, c.button, c.requested), c.fresh) << c.name;

    // The gap may differ from its baseline of 10 by up to 24 in either direction; only more than
    // that counts as ejected.
    EXPECT_FALSE(cliffGapIsEjected(10, 34, 24));
    EXPECT_TRUE(cliffGapIsEjected(10, 34.5, 24));
    EXPECT_TRUE(cliffGapIsEjected(10, -14.5, 24));
}

TEST(SeparatorLayoutPolicy, VerdictsAtTheirBounds)
{
    // Baseline: fold edge 1402, leading 1386, arrow 1410, read at 16 pt. Each case moves the
    // probed edge (Δe), the arrow (Δt) and the leading edge at a requested length L.
    struct Case {
        const char* name;
        double edgeMove;
        std::optional<double> toggleMove;
        double requested;
        std::optional<double> leadingMove;
        double width;
        Verdict expected;
    };
    const std::optional<double> none;
    // A growth of L - 16 should carry the leading edge left by as much, on top of the edge's own
    // move: at 200 that is 184, or 214 when the edge moved by -30. For a group move the edge is
    // compared with the arrow: -60 against -36 leaves 24, just within the tolerance p.
    const Case cases[] = {
        {"in place", 0, 0, 200, -184, 200, Verdict::laidOut},
        {"stale width", 0, 0, 200, -184, 16, Verdict::unread},
        {"menus gave way 30", -30, 3, 200, -214, 200, Verdict::menusEvicted},
        {"menus bound -20 inclusive", -20, 0, 200, -204, 200, Verdict::menusEvicted},
        {"menus bound -45 inclusive", -45, 8, 200, -229, 200, Verdict::menusEvicted},
        {"-19.5 is not the menus", -19.5, 0, 200, -203.5, 200, Verdict::laidOut},
        {"-45.5 is beyond the menus", -45.5, 0, 200, -229.5, 200, Verdict::ejected},
        {"arrow moved 8.5: no menus rule", -30, 8.5, 200, -214, 200, Verdict::ejected},
        {"edge -130 at L 200 (≥ 110)", -130, 3, 200, -314, 200, Verdict::ejected},
        {"edge +110 at L 200: 0.55 L inclusive", 110, 0, 200, -74, 200, Verdict::ejected},
        {"group moved together", -60, -60, 200, -244, 200, Verdict::shifted},
        {"group moved, r exactly p", -60, -36, 400, -444, 400, Verdict::shifted},
        {"edge -60, arrow still, L 400", -60, 0, 400, -444, 400, Verdict::ejected},
        {"edge moved exactly p with arrow still, L 400", 24, 0, 400, -360, 400, Verdict::laidOut},
        {"no anchors, edge moved p", 24, none, 200, -160, 200, Verdict::laidOut},
        {"no anchors, edge moved past p", 24.5, none, 200, -159.5, 200, Verdict::ejected},
        {"leading 82 of growth 184", 0, 0, 200, -82, 200, Verdict::untracked},
        {"leading 83 of growth 184", 0, 0, 200, -83, 200, Verdict::laidOut},
        {"growth 44 never untracked", 0, 0, 60, 0, 60, Verdict::laidOut},
        {"no leading edges", 0, 0, 200, none, 200, Verdict::laidOut},
    };
    for (const auto& c : cases) {
        SeparatorLayoutReading r;
        r.baselineArrowFacingEdge = 1402;
        r.probedArrowFacingEdge = 1402 + c.edgeMove;
        // Both widths get the same value, so the stale row fails on its 16 against 200 and no
        // other row does.
        r.windowWidth = c.width;
        r.buttonWidth = c.width;
        r.requestedLength = c.requested;
        r.pinTolerance = 24;
        r.baselineLength = 16;
        // The leading edges are set as a pair or not at all; without them the untracked rule has
        // nothing to compare.
        if (c.leadingMove) {
            r.baselineLeadingEdge = 1386;
            r.probedLeadingEdge = 1386 + *c.leadingMove;
        }
        // Without the arrow's anchors neither the menus rule nor the group rule can be judged, and
        // the edge's own move against p decides.
        if (c.toggleMove) {
            r.baselineToggleAnchor = 1410;
            r.probedToggleAnchor = 1410 + *c.toggleMove;
        }
        EXPECT_EQ(classifySeparatorLayout(r), c.expected) << c.name;
    }
}

TEST(SeparatorLayoutPolicy, VerdictTexts)
{
    // The strings are compared exactly, and the hyphenated one does not follow its enumerator's
    // spelling.
    EXPECT_EQ(description(Verdict::menusEvicted), "menus-evicted");
    EXPECT_EQ(description(Verdict::laidOut), "laidOut");
    EXPECT_EQ(description(Verdict::underfold), "underfold");
    EXPECT_EQ(description(Verdict::unread), "unread");
}
