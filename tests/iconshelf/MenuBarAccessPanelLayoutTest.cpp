/*
 * Pins the panel's geometry as tables of literal results, with no window or desktop involved. One
 * table fixes the width the content asks for; the other passes a wanted size through `contentSize`
 * and then hands the clamped result to `origin`, the order the two calls depend on. Coordinates
 * have their origin at the bottom left, so a top edge is the frame's y plus its height.
 */
#include "iconshelf/MenuBarAccessPanelLayout.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

namespace Layout = MenuBarAccessPanelLayout;
using platform::Point;
using platform::Rect;
using platform::Size;

TEST(MenuBarAccessPanelLayout, ContentWidthGrowsWithTheItemsUpTo1100)
{
    // The sums are left unfolded so that a failing row shows which part changed; 200 and 90 are
    // the two widths passed to `contentWidth`. Three items give 200 + 24 + 28 + 90 + 24 + 132 =
    // 498.
    const struct {
        const char* name;
        bool searchExpanded;
        bool pendingMenu;
        size_t items;
        double width;
    } cases[] = {
        {"no item: the strip keeps 96 pt", false, false, 0, 200 + 24 + 28 + 90 + 24 + 96},
        {"two items still 96", false, false, 2, 200 + 24 + 28 + 90 + 24 + 96},
        {"three items 132", false, false, 3, 200 + 24 + 28 + 90 + 24 + 132},
        {"the open search field takes 160", true, false, 3, 200 + 24 + 160 + 90 + 24 + 132},
        {"the pending-applications menu beside the strip takes its width and a gap", false, true, 3,
            200 + 24 + 28 + 90 + 24 + 24 + 8 + 132},
        {"capped", false, false, 25, 1100},
        {"capped with the menu too", true, true, 24, 1100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Layout::contentWidth(200, 90, c.searchExpanded, c.pendingMenu, c.items), c.width) << c.name;
}

TEST(MenuBarAccessPanelLayout, SizeAndPlaceFollowTheArrowInsideTheVisibleFrame)
{
    // A 1512 × 982 laptop screen: visible frame under a 37 pt menu bar, above a 76 pt Dock.
    const Rect laptop(0, 76, 1512, 869);
    // First row: 1300 + 8 - 600 puts the left edge at 708. In the low frame the top rule gives 50
    // + 130 - 10 - 120 = 50, which the bottom margin raises to 58.
    const struct {
        const char* name;
        Rect visible;
        double wanted;
        double height;
        double anchor;
        Size size;
        Point origin;
    } cases[] = {
        {"right edge 8 pt right of the arrow, top 10 pt under the menu bar", laptop, 600, 64, 1300, {600, 64},
            {708, 76 + 869 - 10 - 64}},
        {"held 8 pt inside the right edge", laptop, 600, 64, 1510, {600, 64}, {1512 - 8 - 600, 871}},
        {"held 8 pt inside the left edge", laptop, 600, 64, 100, {600, 64}, {8, 871}},
        {"capped at 1100 on a wide screen", Rect(0, 0, 3000, 1800), 1100, 64, 2000, {1100, 64}, {908, 1726}},
        {"a narrow frame: its width minus 32, in the middle", Rect(0, 0, 400, 500), 900, 64, 390, {368, 64}, {16, 426}},
        {"a 1024-pt display with the arrow far from its edge: 16 pt each side", Rect(0, 50, 1024, 566), 1100, 64, 790,
            {992, 64}, {16, 50 + 566 - 10 - 64}},
        {"never narrower than 280; no room left: at the left edge + 8", Rect(0, 0, 200, 500), 900, 64, 190, {280, 64},
            {8, 426}},
        {"a low frame: bottom at its bottom + 8, height at least 120", Rect(0, 50, 800, 130), 600, 128, 700, {600, 120},
            {108, 58}},
    };
    for (const auto& c : cases) {
        // The origin must come from the clamped size: with the wanted 900 in the 400 pt frame, the
        // centred x of 16 could not result.
        const Size size = Layout::contentSize(c.visible, c.wanted, c.height);
        EXPECT_EQ(size, c.size) << c.name;
        const Point origin = Layout::origin(c.visible, c.anchor, size);
        EXPECT_EQ(origin.x, c.origin.x) << c.name;
        EXPECT_EQ(origin.y, c.origin.y) << c.name;
    }
}

} // namespace
} // namespace tovalin
