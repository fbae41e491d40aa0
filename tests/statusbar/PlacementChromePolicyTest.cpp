/*
 * Checks how the placement zones are drawn: which separators are emphasized for a zone, and at
 * which x its guide points. Both rules depend on the zone, and the guide falls back to a given x
 * when the positions of the own items are not known.
 */
#include "statusbar/PlacementChromePolicy.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using namespace MenuBarVisibilityPolicy;

TEST(PlacementChromePolicy, EachZoneIsMarkedByTheSeparatorsThatBoundIt)
{
    // The folded zone lies between the two separators and so marks both; the zones at either side
    // of them mark one, and the system side touches neither.
    const struct {
        PlacementZone zone;
        bool fold, divider;
    } cases[] = {
        {PlacementZone::alwaysVisible, true, false},
        {PlacementZone::folded, true, true},
        {PlacementZone::alwaysHidden, false, true},
        {PlacementZone::systemSide, false, false},
    };
    for (const auto& c : cases) {
        const auto mark = placementMark(c.zone);
        EXPECT_EQ(mark.foldEmphasized, c.fold) << static_cast<int>(c.zone);
        EXPECT_EQ(mark.dividerEmphasized, c.divider) << static_cast<int>(c.zone);
    }
}

TEST(PlacementChromePolicy, TheGuidePointsAtTheZoneEdgesOrAtTheArrowWithoutThem)
{
    // From left to right: the hidden separator at 940–956, the normal one at 980–996, the toggle
    // at 1000–1024. The folded zone's guide is the middle of the gap between the separators, (956
    // + 980) / 2 = 968. The fallback 1012 is the middle of the toggle.
    PlacementAnchors anchors;
    anchors.toggleMinX = 1000;
    anchors.toggleMaxX = 1024;
    anchors.normalMinX = 980;
    anchors.normalMaxX = 996;
    anchors.hiddenMinX = 940;
    anchors.hiddenMaxX = 956;
    const struct {
        PlacementZone zone;
        double x;
    } cases[] = {
        {PlacementZone::alwaysVisible, 996},
        {PlacementZone::folded, 968},
        {PlacementZone::alwaysHidden, 940},
        {PlacementZone::systemSide, 996},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guideAnchorX(c.zone, anchors, 1012), c.x) << static_cast<int>(c.zone);
        EXPECT_EQ(guideAnchorX(c.zone, std::nullopt, 1012), 1012) << static_cast<int>(c.zone);
    }
}

} // namespace
} // namespace tovalin
