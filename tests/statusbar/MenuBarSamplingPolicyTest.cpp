#include "statusbar/MenuBarSamplingPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin::MenuBarVisibilityPolicy;
using tovalin::platform::Point;
using tovalin::platform::Rect;
using tovalin::platform::Screen;

namespace {

Screen screen(Rect frame, double menuBarHeight)
{
    Screen s;
    s.frame = frame;
    s.visibleFrame = Rect(frame.minX(), frame.minY(), frame.width(), frame.height() - menuBarHeight);
    return s;
}

} // namespace

TEST(MenuBarBand, PointerInTheBarOfItsScreen)
{
    // A notched laptop with a 37 pt bar, a secondary display above it with a 24 pt bar, and one
    // to the left whose menu bar is hidden (visible frame up to its top).
    const std::vector<Screen> screens = {
        screen(Rect(0, 0, 1512, 982), 37),
        screen(Rect(0, 982, 1920, 1080), 24),
        screen(Rect(-1440, 0, 1440, 900), 0),
    };
    struct Case {
        const char* name;
        Point point;
        bool inBar;
    };
    const Case cases[] = {
        {"laptop, inside the 37 pt bar", {700, 950}, true},
        {"laptop, 2 pt slack below the bar", {700, 982 - 39}, true},
        {"laptop, below the slack", {700, 982 - 39.5}, false},
        {"secondary, 1 pt below its top", {700, 2061}, true},
        {"secondary, middle", {700, 1500}, false},
        {"hidden bar, 26 pt below the top counts", {-700, 874}, true},
        {"hidden bar, 27 pt below the top does not", {-700, 873}, false},
        // Beside every screen the first screen decides by height alone.
        {"beside every screen, high", {5000, 960}, true},
        {"beside every screen, low", {5000, 100}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isMouseInMenuBar(c.point, screens), c.inBar) << c.name;
    EXPECT_FALSE(isMouseInMenuBar({700, 970}, {}));
}

TEST(MenuBarBand, RearrangeDragNeedsButtonAndCommand)
{
    EXPECT_TRUE(isMenuBarRearrangeDrag(true, true));
    EXPECT_FALSE(isMenuBarRearrangeDrag(true, false));
    EXPECT_FALSE(isMenuBarRearrangeDrag(false, true));
}
