/*
 * Checks the list of windows that the simulated desktop reports: which windows are in it, in what
 * order, who owns them and where they lie. Tests read the list through env and compare it with the
 * status bar or with figures worked out from the screens. The list measures Y downwards from the
 * top of the primary screen, while screen frames measure it upwards, so many expected values are
 * conversions between the two.
 */
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::testing;
namespace Options = platform::WindowListOptions;

namespace {

class SimulatedWindowListTest : public DesktopFixture {
protected:
    std::vector<platform::WindowInfo> read(uint32_t options = Options::onScreenOnly | Options::excludeDesktopElements)
    {
        // A list that is unavailable comes back as an empty vector, so a test that must tell "no
        // list" from "no windows" has to call copyWindowInfo itself.
        auto list = env.windowList().copyWindowInfo(options, platform::kNullWindowID);
        return list ? *list : std::vector<platform::WindowInfo>{};
    }
    // Gives the first match or null. The pointer leads into the list passed in, so it is valid
    // only while that list lives unchanged; after a new read it must be looked up again.
    const platform::WindowInfo* owned(const std::vector<platform::WindowInfo>& list, const std::string& owner)
    {
        for (const auto& w : list) {
            if (w.ownerName == owner)
                return &w;
        }
        return nullptr;
    }
};

sim::ScreenSetup screen(const char* name, platform::Rect frame, double bar = 24)
{
    sim::ScreenSetup s;
    s.name = name;
    s.frame = frame;
    s.menuBarHeight = bar;
    return s;
}

} // namespace

TEST_F(SimulatedWindowListTest, MenuBarWindowsInWindowListCoordinatesOnTwoScreens)
{
    auto scenario = plainScenario();
    // The external display right of the laptop and 200 pt higher.
    scenario.screens = {screen("Laptop", {0, 0, 1512, 982}), screen("External", {1512, 200, 1920, 1080})};
    desktop.load(scenario);

    auto list = read();
    const auto* a = owned(list, "A");
    ASSERT_TRUE(a && a->bounds);
    const auto frameA = desktop.statusBar().find("A")->committedFrame();
    // A's frame ends at the top of the primary screen, 958 + 24 = 982, and so its Y in the list is
    // 982 - 982 = 0.
    EXPECT_EQ(*a->bounds, platform::Rect(frameA.minX(), 0, 22, 24)) << "top of the primary is Y 0";
    EXPECT_EQ(a->layer, platform::WindowLayers::statusItem);
    EXPECT_EQ(a->ownerProcessIdentifier, desktop.workspace().app("com.example.A")->info.processIdentifier);

    // Items on the external display: its top lies 298 pt above the primary's top.
    desktop.setMenuBarScreen(1);
    list = read();
    // The assignment above replaced the windows that the old pointer led to.
    a = owned(list, "A");
    ASSERT_TRUE(a && a->bounds);
    // The external screen's top is at 200 + 1080 = 1280, and 982 - 1280 = -298.
    EXPECT_EQ(a->bounds->minY(), -298);
    // 3432 is 1512 + 1920. From there come a gap of 8, the clock's 100 and another gap of 8, which
    // leaves 3316 for A's right edge.
    EXPECT_EQ(a->bounds->maxX(), 3432 - 8 - 100 - 8) << "packed from the external display's right edge";

    // One Window Server menu-bar window per screen, full width.
    int menubars = 0;
    for (const auto& w : list) {
        if (w.ownerName == "Window Server") {
            ++menubars;
            EXPECT_EQ(w.layer, platform::WindowLayers::mainMenu);
        }
    }
    EXPECT_EQ(menubars, 2);
}

TEST_F(SimulatedWindowListTest, ScreenStackedAboveThePrimaryHasNegativeY)
{
    auto scenario = plainScenario();
    scenario.screens = {screen("Laptop", {0, 0, 1512, 982}), screen("Above", {0, 982, 1920, 1080})};
    scenario.options.statusItemScreen = 1;
    desktop.load(scenario);
    const auto list = read();
    // The clock's window is listed under "Control Center", not under the item's own name.
    const auto* clock = owned(list, "Control Center");
    ASSERT_TRUE(clock && clock->bounds);
    // The upper screen ends at 982 + 1080 = 2062, and 982 - 2062 = -1080.
    EXPECT_EQ(clock->bounds->minY(), -1080);
    EXPECT_EQ(clock->bounds->maxX(), 1920 - 8);
}

TEST_F(SimulatedWindowListTest, OrderIsStatusItemsRightToLeftThenSystemWindows)
{
    desktop.load(plainScenario());
    const auto list = read();
    std::vector<std::string> owners;
    for (const auto& w : list)
        owners.push_back(w.ownerName.value_or("?"));
    // The clock comes first as the rightmost item. "Dock" is missing because the default options
    // leave out desktop elements.
    EXPECT_EQ(owners, (std::vector<std::string>{"Control Center", "A", "B", "C", "Window Server", "Files"}));
}

TEST_F(SimulatedWindowListTest, HiddenItemsAreListedButNotOnScreen)
{
    desktop.load(plainScenario());
    desktop.statusBar().setAllowListFilter(std::set<std::string>{"com.example.a"});
    const auto onScreen = read();
    EXPECT_TRUE(owned(onScreen, "A"));
    EXPECT_FALSE(owned(onScreen, "B"));
    // Without the two filters the list also holds hidden items, which are marked as not on screen,
    // and the desktop picture.
    const auto all = read(Options::all);
    const auto* b = owned(all, "B");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->isOnScreen);
    EXPECT_TRUE(owned(all, "Dock")) << "the desktop picture is a desktop element";
}

TEST_F(SimulatedWindowListTest, HelperProcessesOwnTheirItemWindowsAndNoListMeansAbsent)
{
    auto scenario = plainScenario();
    // This is A's item. Only the name on its window changes, so a search by the application's name
    // finds nothing.
    scenario.apps[2].items[0].windowOwnerName = "AHelper";
    desktop.load(scenario);
    const auto list = read();
    EXPECT_FALSE(owned(list, "A"));
    EXPECT_TRUE(owned(list, "AHelper"));

    desktop.windowList().setUnavailable(true);
    // Called directly, because the read helper would turn the missing list into an empty one.
    EXPECT_FALSE(env.windowList().copyWindowInfo(Options::onScreenOnly, platform::kNullWindowID));
}
