/*
 * Opens the preferences window through the shared status bar controller on a simulated desktop and
 * checks what becomes of it. The first opening builds the window; later ones reuse it, refresh its
 * title and place it again on the screen that holds the arrow. Beside the window the tests read
 * the controller's flag for keeping it in front, the stored tab and the application in focus.
 * Screens have to be set up before the window is opened, since its frame is worked out from them.
 */
#include "preferences/PreferencesWindow.h"
#include "app/LocalizationManager.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace Style = platform::WindowStyleMask;

class PreferencesWindowTest : public testing::WindowFixture {
protected:
    StatusBarController& controller() { return StatusBarController::shared(); }

    // The heights of the menu bar and the Dock are taken off the frame to give the visible frame:
    // a 982 pt high laptop with 37 and 76 keeps 869, from y 76 to 945.
    static sim::ScreenSetup screen(std::string name, Rect frame, double menuBar, double dock = 0)
    {
        sim::ScreenSetup setup;
        setup.name = std::move(name);
        setup.frame = frame;
        setup.menuBarHeight = menuBar;
        setup.dockHeight = dock;
        return setup;
    }
};

TEST_F(PreferencesWindowTest, FirstOpeningBuildsTheWindowAndBringsItForward)
{
    createArrow();
    controller().openPreferences();

    auto window = StatusBarControllerTestSeam(controller()).preferencesWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->identifier(), "TovalinPreferences");
    EXPECT_EQ(window->title(), "Tovalin Pro · Preferences");
    EXPECT_EQ(window->contentSize(), (Size{680, 640}));
    // The window opens at its least width but 80 pt above its least height, so it can be made
    // shorter and not narrower.
    EXPECT_EQ(window->contentMinSize(), (Size{680, 560}));
    EXPECT_EQ(window->minSize(), (Size{680, 560}));
    EXPECT_EQ(window->styleMask(), Style::titled | Style::closable | Style::miniaturizable | Style::resizable);
    // The controller goes on using the window after it is closed, so closing must not release it.
    EXPECT_FALSE(window->isReleasedWhenClosed());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(StatusBarControllerTestSeam(controller()).keepPreferencesVisible());
    // An accessory program brings itself forward for the window.
    EXPECT_EQ(desktop.workspace().frontmostApplication()->processIdentifier,
        desktop.workspace().currentApplication().processIdentifier);

    // Another application coming forward does not hide it.
    ASSERT_TRUE(desktop.activate("com.example.files"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PreferencesWindowTest, ReopeningReusesTheWindowWithTheTitleInTheCurrentLanguage)
{
    createArrow();
    controller().openPreferences();
    auto first = StatusBarControllerTestSeam(controller()).preferencesWindow();
    // Kept before the window is moved away: reopening has to centre it again rather than return to
    // where it was closed.
    const Point centred = first->frame().origin;
    first->setFrameOrigin(Point{30, 100});
    first->close();

    // The language changes while the window is closed. As the window is not rebuilt, opening it is
    // what has to renew the title.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    controller().openPreferences();

    EXPECT_EQ(StatusBarControllerTestSeam(controller()).preferencesWindow(), first);
    EXPECT_EQ(first->title(), "Tovalin Pro · Einstellungen");
    EXPECT_EQ(first->frame().origin, centred);
    EXPECT_TRUE(first->isVisible());
    // The controller handing back the same window would not rule out a second one left beside it,
    // so the whole window list is counted.
    int withIdentifier = 0;
    for (const auto& window : windows.windows())
        withIdentifier += window->identifier() == PreferencesWindow::identifier ? 1 : 0;
    EXPECT_EQ(withIdentifier, 1);
}

// arrowScreen is an index into screens; expected is the whole frame, title bar included.
struct PlacementCase {
    std::string name;
    std::vector<sim::ScreenSetup> screens;
    int arrowScreen;
    Rect expected;
};

TEST_F(PreferencesWindowTest, CentresOnTheArrowsScreenAndKeepsInsideItsVisibleFrame)
{
    // The window's frame is 680 × 668: its content and a 28 pt title bar. One window serves every
    // case in turn, as it does a person who moves between displays.
    const auto laptop = screen("Laptop", Rect(0, 0, 1512, 982), 37, 76);
    // Laptop: x (1512 − 680) / 2 = 416, y 76 + (869 − 668) / 2 = 176.5. Where the window does not
    // fit, 8 pt stay free on both sides: 600 − 24 − 16 = 560 high on the small screen, 640 − 24 −
    // 50 − 16 = 550 above the Dock, 640 − 16 = 624 wide on the tiny one. The margins win over the
    // 680 × 560 minimum in the last two rows.
    const std::vector<PlacementCase> cases = {
        {"centred on a laptop with a Dock", {laptop}, 0, Rect(416, 176.5, 680, 668)},
        {"on the second screen when the arrow is there", {laptop, screen("External", Rect(1512, 0, 1920, 1080), 24)}, 1,
            Rect(2132, 194, 680, 668)},
        {"too short: as high as the margins let it be, centred across", {screen("Small", Rect(0, 0, 800, 600), 24)}, 0,
            Rect(60, 8, 680, 560)},
        {"a 1024 × 640 display with a 50 pt Dock", {screen("Display", Rect(0, 0, 1024, 640), 24, 50)}, 0,
            Rect(172, 58, 680, 550)},
        {"too small both ways: as large as the margins let it be", {screen("Tiny", Rect(0, 0, 640, 480), 24)}, 0,
            Rect(8, 8, 624, 440)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The screens come first because the menu bar's screen is an index into the new list.
        // Nothing closes the window between cases, so each opening must place it afresh.
        desktop.setScreens(c.screens);
        desktop.setMenuBarScreen(c.arrowScreen);
        createArrow();
        controller().openPreferences();
        EXPECT_EQ(StatusBarControllerTestSeam(controller()).preferencesWindow()->frame(), c.expected);
    }
}

TEST_F(PreferencesWindowTest, FocusingOnAnApplicationOpensTheItemsTab)
{
    createArrow();
    controller().openPreferences();
    // A plain opening stores no tab, so the 1 read below can only come from the opening with an
    // application.
    EXPECT_FALSE(defaults.readInteger("preferences_selected_tab").ok());

    controller().openPreferences("Com.Example.Stats");
    EXPECT_EQ(defaults.readInteger("preferences_selected_tab").valueOr(-1), 1);
    // The identifier is kept in lower case whatever the caller's spelling.
    EXPECT_EQ(StatusItemManager::shared().focusBundleID(), std::optional<std::string>("com.example.stats"));
}

TEST_F(PreferencesWindowTest, ClosingEndsKeepingTheWindowInFrontUntilItOpensAgain)
{
    createArrow();
    controller().openPreferences();
    auto window = StatusBarControllerTestSeam(controller()).preferencesWindow();

    window->performClose();
    EXPECT_FALSE(window->isVisible());
    // Closing clears the flag as well as hiding the window; left set, it would ask for a closed
    // window to be kept in front.
    EXPECT_FALSE(StatusBarControllerTestSeam(controller()).keepPreferencesVisible());

    controller().openPreferences();
    EXPECT_TRUE(StatusBarControllerTestSeam(controller()).keepPreferencesVisible());
    // This is the pointer taken before the close, so it also shows that reopening brought back the
    // same window.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PreferencesWindowTest, OpensWithoutAnyScreen)
{
    // With no screen there is no visible frame to centre in or clamp to; the window must open all
    // the same and simply report no screen.
    desktop.setScreens({});
    controller().openPreferences();

    auto window = StatusBarControllerTestSeam(controller()).preferencesWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->screen());
}

} // namespace
} // namespace tovalin
