#include "statusbar/StatusBarController.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovalin {
namespace {

using platform::Point;
using platform::Rect;

class StatusItemScreenTest : public testing::WindowFixture {
protected:
    StatusBarController& controller() { return StatusBarController::shared(); }

    /// A laptop and, right of it, an external display with its own menu bar.
    void connectTwoScreens(int arrowScreen)
    {
        sim::ScreenSetup laptop;
        laptop.name = "Laptop";
        laptop.frame = Rect(0, 0, 1512, 982);
        laptop.menuBarHeight = 37;
        sim::ScreenSetup external;
        external.name = "External";
        external.frame = Rect(1512, 0, 1920, 1080);
        external.menuBarHeight = 24;
        desktop.setScreens({laptop, external});
        desktop.setMenuBarScreen(arrowScreen);
    }
};

TEST_F(StatusItemScreenTest, TheArrowsScreenIsTheScreenOfItsWindow)
{
    EXPECT_EQ(controller().screenForStatusItem()->localizedName, desktop.screens().screens().front().localizedName)
        << "without the arrow: the first screen";

    connectTwoScreens(1);
    createArrow();
    EXPECT_EQ(controller().screenForStatusItem()->localizedName, "External");
    EXPECT_EQ(StatusBarControllerTestSeam(controller()).toggleScreen()->localizedName, "External");

    desktop.setScreens({});
    EXPECT_FALSE(controller().screenForStatusItem());
}

TEST_F(StatusItemScreenTest, AWindowThatCannotTellItsScreenIsPlacedByAPointInsideIt)
{
    connectTwoScreens(1);
    auto arrow = createArrow();
    // Out of the bar, the window keeps its last frame (along the external screen's top edge)
    // but no longer knows its screen.
    desktop.statusBar().removeStatusItem(arrow);
    const auto* window = arrow->button()->window();
    ASSERT_FALSE(window->screen());
    ASSERT_EQ(window->frame().maxY(), 1080);

    // The top edge itself lies on no screen; the window's middle does.
    EXPECT_EQ(controller().screenForStatusItem()->localizedName, "External");
}

TEST_F(StatusItemScreenTest, ButtonRectangleOnlyWhileOnAConnectedScreen)
{
    auto arrow = createArrow();
    const auto frame = arrow->button()->window()->frame();
    EXPECT_EQ(controller().buttonScreenRect(*arrow), frame);
    EXPECT_EQ(controller().arrowButtonScreenRect(), frame);
    EXPECT_TRUE(StatusBarControllerTestSeam(controller()).statusItemIsOnScreen(*arrow));

    // A zero-length item has no rectangle worth using.
    auto empty = desktop.statusBar().statusItem(0.0);
    desktop.settle();
    EXPECT_FALSE(controller().buttonScreenRect(*empty));

    // With no screen connected there is nothing to hold the rectangle against, yet nothing is
    // on a screen either.
    desktop.setScreens({});
    EXPECT_EQ(controller().buttonScreenRect(*arrow), frame);
    EXPECT_FALSE(StatusBarControllerTestSeam(controller()).statusItemIsOnScreen(*arrow));
}

TEST_F(StatusItemScreenTest, ClampOnScreenMovesOnlyAWindowOutsideTheMargins)
{
    auto window = windows.makeWindow(Rect(100, 200, 400, 300), platform::WindowStyleMask::titled);
    const Rect inside = window->frame();
    int changes = 0;
    auto counting = std::dynamic_pointer_cast<sim::SimulatedWindow>(window)->changed.connect([&] { ++changes; });

    StatusBarControllerTestSeam(controller()).clampOnScreen(*window);
    EXPECT_EQ(window->frame(), inside);
    EXPECT_EQ(changes, 0);

    // Half off the right edge of the laptop (1512 wide): pulled back to 8 pt inside.
    window->setFrameOrigin(Point{1300, 200});
    StatusBarControllerTestSeam(controller()).clampOnScreen(*window);
    EXPECT_EQ(window->frame().origin, (Point{1512 - 8 - 400, 200}));
}

} // namespace
} // namespace tovalin
