/*
 * Table-driven checks of two geometry rules: where a window's origin goes so that the window keeps
 * a margin inside a visible frame, and whether a rectangle counts as lying on one of the connected
 * screens. Coordinates grow upward, so an origin is a lower left corner and a negative y lies
 * below a screen that starts at 0. The rows of each table are independent of one another, and the
 * second table runs through two overloads that must agree.
 */
#include "statusbar/MenuBarVisibilityPolicyScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::Point;
using platform::Rect;

// x and y are the origin asked for; expected is the origin after clamping. The size is an input
// only, as clamping moves a window and does not shrink it.
struct ClampCase {
    std::string name;
    double x, y, width, height;
    Rect visible;
    Point expected;
};

TEST(ClampedOriginTest, KeepsWindowsEightPointsInsideTheVisibleFrame)
{
    // The second frame starts at neither 0 nor the same height, so a clamp that mixed up a frame's
    // size with its far edge would fail there: its edges are x 1512 to 3432 and y 76 to 1132.
    const Rect laptop(0, 0, 800, 600);
    const Rect rightScreen(1512, 76, 1920, 1056);
    // The far limit is edge − size − margin: 800 − 200 − 8 = 592 across and 600 − 100 − 8 = 492
    // upright. A window with no room goes to the left margin across, but upright it keeps its top,
    // 600 − 640 − 8 = −48, and runs out at the bottom. The room is 800 − 16 = 784 by 600 − 16 =
    // 584.
    const std::vector<ClampCase> cases = {
        {"inside the margins stays", 100, 100, 200, 100, laptop, {100, 100}},
        {"past the left edge", -50, 100, 200, 100, laptop, {8, 100}},
        {"past the right edge", 700, 100, 200, 100, laptop, {592, 100}},
        {"below the bottom", 100, -20, 200, 100, laptop, {100, 8}},
        {"above the top", 100, 550, 200, 100, laptop, {100, 492}},
        // Centred 680 × 640 on 800 × 600: fits across, not upright, so its top sits at the margin.
        {"too tall keeps its top at the margin", 60, -20, 680, 640, laptop, {60, -48}},
        {"too wide goes to the left margin", 300, 100, 790, 100, laptop, {8, 100}},
        {"exactly as wide as the room counts as not fitting", 300, 100, 784, 100, laptop, {8, 100}},
        {"exactly as tall as the room counts as not fitting", 100, 0, 200, 584, laptop, {100, 8}},
        {"on a screen right of the primary", 100, 300, 680, 640, rightScreen, {1520, 300}},
        {"on that screen below its bottom", 2000, 50, 680, 640, rightScreen, {2000, 84}},
        {"on that screen past its top", 2000, 900, 680, 640, rightScreen, {2000, 484}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto origin = MenuBarVisibilityPolicy::clampedOrigin(
            c.x, c.y, c.width, c.height, c.visible.minX(), c.visible.minY(), c.visible.maxX(), c.visible.maxY(), 8);
        EXPECT_EQ(origin, c.expected);
    }
}

struct ConnectedCase {
    std::string name;
    Rect rect;
    std::vector<Rect> screens;
    bool expected;
};

TEST(RectLiesOnConnectedScreenTest, NeedsWidthAndAnOverlapWithSomeScreen)
{
    // The second screen begins at y 982, where the primary ends, and reaches 2062, so an item at y
    // 2038 can be found only by looking past the first screen.
    const Rect primary(0, 0, 1512, 982);
    const Rect above(-200, 982, 1920, 1080);
    // The width is judged before the screen list: an empty list accepts a rectangle 24 wide but
    // still refuses one of width 0. An overlap needs area, so −24 to 0 merely shares an edge with
    // the primary, while −10 to 14 covers 14 points of it.
    const std::vector<ConnectedCase> cases = {
        {"no width is never on a screen", Rect(100, 958, 0, 24), {primary}, false},
        {"no width with no screens either", Rect(100, 958, 0, 24), {}, false},
        {"no screens known: nothing to hold it against", Rect(100, 958, 24, 24), {}, true},
        {"inside the primary screen", Rect(1200, 958, 24, 24), {primary}, true},
        {"on the second screen only", Rect(1000, 2038, 24, 24), {primary, above}, true},
        {"touching the left edge from outside", Rect(-24, 958, 24, 24), {primary}, false},
        {"partly on the screen", Rect(-10, 958, 24, 24), {primary}, true},
        {"no height does not overlap", Rect(100, 958, 24, 0), {primary}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBarVisibilityPolicy::rectLiesOnConnectedScreen(c.rect, c.screens), c.expected);
        // The overload for whole screens gets only their frames, so its answer must not depend on
        // the visible frame left at its default.
        std::vector<platform::Screen> screens;
        for (const auto& frame : c.screens) {
            screens.emplace_back();
            screens.back().frame = frame;
        }
        EXPECT_EQ(MenuBarVisibilityPolicy::rectLiesOnConnectedScreen(c.rect, screens), c.expected) << "screen list";
    }
}

} // namespace
} // namespace tovalin
