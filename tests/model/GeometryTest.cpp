/*
 * Checks the screen arithmetic behind the menu bar: the size of its band and notch, the screen a
 * point lies on, and the address of the settings page. The tests use hand-made rectangles whose y
 * grows upwards, so the bar lies between the top of the visible frame and the top of the screen.
 */
#include "model/MenuBarSettingsLink.h"
#include "model/ScreenPlacement.h"
#include "model/ZQMenuBarGeometry.h"

#include <gtest/gtest.h>

using namespace tovalin;
using platform::Point;
using platform::Rect;
using platform::Screen;

namespace {

Screen screen(Rect frame, Rect visible)
{
    Screen s;
    s.frame = frame;
    s.visibleFrame = visible;
    return s;
}

} // namespace

TEST(MenuBarGeometry, BandNotchAndInsetsOfAScreen)
{
    Screen notched = screen({0, 0, 1512, 982}, {0, 0, 1500, 945});
    notched.auxiliaryTopLeftArea = Rect{0, 945, 660, 37};
    notched.auxiliaryTopRightArea = Rect{852, 945, 660, 37};
    // Band height is 982 - 945 = 37, its lower edge 945, the notch 852 - 660 = 192 between the two
    // areas, and the right inset 1512 - 1500 = 12.
    EXPECT_EQ(ZQMenuBarGeometry::capture(notched), (ZQMenuBarGeometry{37, 945, 192, 12}));
    EXPECT_TRUE(ZQMenuBarGeometry::capture(notched).hasNotch());

    Screen plain = screen({1512, 0, 1920, 1080}, {1512, 0, 1920, 1055});
    plain.auxiliaryTopLeftArea = Rect{1512, 1055, 900, 25}; // one area alone is no notch
    EXPECT_EQ(ZQMenuBarGeometry::capture(plain), (ZQMenuBarGeometry{25, 1055, 0, 0}));

    // No menu bar shown (visible frame reaches the top), and a visible frame that claims more
    // than the screen: no negative sizes.
    EXPECT_EQ(
        ZQMenuBarGeometry::capture(screen({0, 0, 800, 600}, {0, 0, 810, 610})), (ZQMenuBarGeometry{0, 610, 0, 0}));
    EXPECT_EQ(ZQMenuBarGeometry::fallback(), (ZQMenuBarGeometry{24, 0, 0, 0}));
}

TEST(ScreenPlacementLookup, HalfOpenFramesFirstMatchWins)
{
    const std::vector<Screen> screens
        = {screen({0, 0, 1512, 982}, {0, 0, 1512, 945}), screen({0, 982, 1920, 1080}, {0, 982, 1920, 1055})};
    struct Case {
        Point point;
        std::optional<size_t> index;
    };
    // Left and lower edges belong to a frame, right and upper edges do not: y 982 falls to the
    // second screen, and 982 + 1080 = 2062 is already outside it.
    const Case cases[] = {
        {{0, 0}, 0},
        {{1511.5, 981.9}, 0},
        {{1512, 10}, std::nullopt},
        {{10, 982}, 1},
        {{10, 2062}, std::nullopt},
        {{-1, 10}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto found = ScreenPlacement::screen(c.point, screens);
        ASSERT_EQ(found.has_value(), c.index.has_value()) << c.point.x << "," << c.point.y;
        if (found) {
            EXPECT_EQ(*found, screens[*c.index]);
        }
    }
    // The very top of the only screen is on no screen.
    EXPECT_EQ(ScreenPlacement::index({10, 982}, {Rect{0, 0, 1512, 982}}), std::nullopt);
    EXPECT_EQ(ScreenPlacement::index({10, 10}, {}), std::nullopt);
    // The first rectangle misses the point and both others contain it, so the earlier one wins
    // even though the last is smaller.
    EXPECT_EQ(ScreenPlacement::index({10, 10}, {Rect{0, 0, 5, 5}, Rect{0, 0, 100, 100}, Rect{0, 0, 50, 50}}), 1u);
}

TEST(MenuBarSettingsLinkAddress, ChangesAtVersion13)
{
    EXPECT_EQ(MenuBarSettingsLink::url(12), "x-apple.systempreferences:com.apple.preference.dock");
    EXPECT_EQ(MenuBarSettingsLink::url(13), "x-apple.systempreferences:com.apple.ControlCenter-Settings.extension");
    EXPECT_EQ(MenuBarSettingsLink::url(27), "x-apple.systempreferences:com.apple.ControlCenter-Settings.extension");
}
