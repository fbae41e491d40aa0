/*
 * Checks the arithmetic that sizes and places the repair notice, using plain rectangles and no
 * real panel. Y grows upwards, so a place further down has a smaller y and an origin is a bottom
 * left corner. The first test turns a measured text height into a panel height, the second finds
 * the place under the arrow for a given height, and the third moves such a place clear of other
 * panels.
 */
#include "calibration/RepairNoticeLayout.h"
#include "app/PanelUnderArrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tovalin;
namespace Layout = RepairNoticeLayout;
using platform::Point;
using platform::Rect;

namespace {

/// A screen whose visible frame starts `menuBar` pt below the top.
platform::Screen screen(Rect frame, double menuBar = 24)
{
    platform::Screen s;
    s.frame = frame;
    // Only the height shrinks, because the menu bar is at the top and y grows upwards: a 900 pt
    // screen stays visible from 0 to 876.
    s.visibleFrame = Rect(frame.minX(), frame.minY(), frame.width(), frame.height() - menuBar);
    return s;
}

} // namespace

TEST(RepairNoticeLayout, TheTextSetsTheHeightAndTheButtonAddsItsBand)
{
    struct Case {
        double measured;
        double label;
    };
    // NaN has its own row because ordered comparisons with it are false, so a plain clamp could
    // let it through.
    const Case cases[] = {
        {0, 18}, // an empty text still gets one line
        {17.2, 18},
        {18.01, 19}, // rounded up to a whole point
        {52, 52},
        {5000, 360}, // a very long text is cut off
        {std::numeric_limits<double>::quiet_NaN(), 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Layout::labelHeight(c.measured), c.label) << c.measured;

    // The padding is 14 pt above and below: 40 + 28 = 68. A button adds 36, its own 28 and an 8 pt
    // gap, which also lifts the label from 14 to 50.
    EXPECT_EQ(Layout::panelHeight(40, false), 68);
    EXPECT_EQ(Layout::labelFrame(40, false), Rect(14, 14, 312, 40));
    EXPECT_EQ(Layout::panelHeight(40, true), 104);
    EXPECT_EQ(Layout::labelFrame(40, true), Rect(14, 50, 312, 40));
    EXPECT_EQ(Layout::buttonFrame(), Rect(14, 14, 312, 28));
    EXPECT_EQ(Layout::dismissDelay(true), 12);
    EXPECT_EQ(Layout::dismissDelay(false), 2.5);
}

TEST(RepairNoticeLayout, ThePanelHangsUnderTheArrowInsideTheVisibleFrame)
{
    const auto laptop = screen(Rect(0, 0, 1440, 900));
    const double h = 60;
    struct Case {
        const char* what;
        std::optional<platform::Screen> screen;
        std::optional<Rect> arrow;
        std::optional<Point> origin;
    };
    // Centring takes half the 340 pt width from the arrow's middle: 712 - 170 = 542. In the 350 pt
    // frame the right limit, 102, falls left of the left limit, 108, and the left one wins.
    const Case cases[] = {
        {"centred under the arrow, 8 pt below it", laptop, Rect(700, 876, 24, 24), Point{542, 808}},
        {"an arrow 100 pt from the right edge keeps 8 pt inside", laptop, Rect(1328, 876, 24, 24),
            Point{1440 - 8 - 340, 808}},
        {"an arrow near the left edge", laptop, Rect(10, 876, 24, 24), Point{8, 808}},
        {"no arrow: the screen's top right", laptop, std::nullopt, Point{1440 - 16 - 340, 876 - 60 - 8}},
        {"an arrow of 1 pt cannot anchor", laptop, Rect(700, 876, 1, 24), Point{1084, 808}},
        {"a frame 350 pt wide pins the panel to its left", screen(Rect(100, 0, 350, 900)), Rect(400, 876, 24, 24),
            Point{108, 808}},
        {"a frame too low pins it to the top", screen(Rect(0, 0, 1440, 70)), Rect(700, 46, 24, 24),
            Point{542, 46 - 8 - 60}},
        {"no screen: the wanted place unclamped", std::nullopt, Rect(1400, 876, 24, 24), Point{1242, 808}},
        {"neither: the panel stays where it is", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Layout::origin(c.screen, c.arrow, h), c.origin) << c.what;
}

TEST(RepairNoticeLayout, TheNoticeStepsBelowThePanelsItWouldCover)
{
    const Rect visible(0, 0, 1440, 876);
    const platform::Size notice{340, 104};
    const Point underArrow{1092, 764};
    const Rect coach(1052, 670, 380, 196);
    struct Case {
        const char* what;
        std::vector<Rect> others;
        Point origin;
    };
    // The notice spans y 764 to 868 and the coach 670 to 866, so it steps down to 558. From there
    // it reaches 662 and meets the second panel at 500 to 600, hence another step, to 388.
    const Case cases[] = {
        {"nothing else on screen", {}, underArrow},
        {"a panel elsewhere is no obstacle", {Rect(8, 600, 380, 266)}, underArrow},
        {"touching edges do not cover", {Rect(1052, 868, 380, 8)}, underArrow},
        {"below the coach, 8 pt apart", {coach}, Point{1092, 670 - 8 - 104}},
        {"past a second panel the first step lands on", {coach, Rect(1100, 500, 340, 100)}, Point{1092, 500 - 8 - 104}},
        {"below a coach left of the corner, the right edges lined up", {Rect(1000, 670, 380, 196)},
            Point{1380 - 340, 670 - 8 - 104}},
        {"no room below: better over the coach than off the screen", {Rect(1052, 60, 380, 806)}, underArrow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelUnderArrow::clearOfOthers(underArrow, notice, c.others, visible), c.origin) << c.what;
    // The step ends at y -52, which the last row refuses for leaving the visible frame. The
    // parentheses around the Point stop the macro from splitting its arguments at the comma.
    EXPECT_EQ(PanelUnderArrow::clearOfOthers(underArrow, notice, {Rect(1052, 60, 380, 806)}, std::nullopt),
        (Point{1092, 60 - 8 - 104}))
        << "without a screen nothing bounds the step";
}
