/*
 * Checks the simulated window system, covering frames, key status, closing, activation, observers,
 * stacking and centring, and then the simulated text measurer. Windows come from the fixture's
 * window system and are held by the tests as shared pointers, so they can still be asked about
 * their state after the system has let go of them. Changes to windows show at once, with no loop
 * to advance. The expected sizes follow from fixed figures, such as a title bar of 28 pt, so they
 * can be worked out by hand.
 */
#include "platform/sim/SimulatedTextMeasurer.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace Style = platform::WindowStyleMask;

class SimulatedWindowSystemTest : public testing::WindowFixture {
protected:
    std::shared_ptr<platform::Window> titled(Rect content = Rect(100, 100, 300, 200))
    {
        // The rectangle is the content's; the window's frame comes out taller by the title bar.
        return windows.makeWindow(content, Style::titled | Style::closable);
    }
    std::shared_ptr<platform::Window> panel(Rect content = Rect(100, 100, 300, 200))
    {
        // Without a title bar, frame and content are the same rectangle.
        return windows.makePanel(content, Style::borderless | Style::nonactivatingPanel);
    }
};

TEST_F(SimulatedWindowSystemTest, TitledFramesIncludeTheTitleBar)
{
    auto window = titled();
    EXPECT_EQ(window->frame(), Rect(100, 100, 300, 228));
    EXPECT_EQ(window->contentSize(), (Size{300, 200}));

    // A new content size keeps the top-left corner.
    window->setContentSize(Size{400, 100});
    EXPECT_EQ(window->frame(), Rect(100, 200, 400, 128));

    EXPECT_EQ(panel()->frame(), Rect(100, 100, 300, 200));
}

TEST_F(SimulatedWindowSystemTest, OneKeyWindowAtATimeAmongThoseThatMayBecomeKey)
{
    auto first = titled();
    auto second = titled();
    auto borderless = panel();
    auto keyPanel = panel();
    // Has to be asked for, since a borderless panel refuses key status; the other panel is left as
    // it is to show that.
    keyPanel->setCanBecomeKey(true);

    int becameKey = 0;
    auto observer = first->onDidBecomeKey([&] { ++becameKey; });
    first->makeKeyAndOrderFront();
    EXPECT_TRUE(first->isKeyWindow());
    EXPECT_EQ(becameKey, 1);

    second->makeKeyAndOrderFront();
    EXPECT_FALSE(first->isKeyWindow());
    EXPECT_TRUE(second->isKeyWindow());

    // The panel is shown all the same, and the window that had key status keeps it.
    borderless->makeKeyAndOrderFront();
    EXPECT_TRUE(borderless->isVisible());
    EXPECT_FALSE(borderless->isKeyWindow()) << "a borderless panel cannot become key by default";
    EXPECT_TRUE(second->isKeyWindow());

    keyPanel->makeKeyAndOrderFront();
    EXPECT_TRUE(keyPanel->isKeyWindow());
    EXPECT_EQ(windows.keyWindow(), keyPanel);

    keyPanel->orderOut();
    // Key status is not handed on to the second window, although that one is still visible.
    EXPECT_FALSE(windows.keyWindow());
    // Being allowed to become key does not make a panel eligible to be the main window.
    EXPECT_FALSE(keyPanel->canBecomeMain());
    EXPECT_TRUE(first->canBecomeMain());
}

TEST_F(SimulatedWindowSystemTest, ClosingAsksTheDelegateAndTellsObserversFirst)
{
    auto window = titled();
    window->makeKeyAndOrderFront();
    bool allow = false;
    // The answer is read from allow at each attempt, so the same window can first refuse and then
    // agree.
    window->setShouldClose([&] { return allow; });
    std::vector<bool> visibleWhenTold;
    auto observer = window->onWillClose([&] { visibleWhenTold.push_back(window->isVisible()); });

    window->performClose();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(visibleWhenTold.empty());

    allow = true;
    window->performClose();
    EXPECT_FALSE(window->isVisible());
    // Observers are told while the window is still on screen: the one entry is true. The refused
    // attempt left none.
    EXPECT_EQ(visibleWhenTold, std::vector<bool>{true});
    // The window system drops its reference, while the local pointer keeps the object alive for
    // the checks above.
    EXPECT_TRUE(windows.windows().empty()) << "released when closed by default";

    auto kept = titled();
    kept->setReleasedWhenClosed(false);
    kept->close();
    EXPECT_EQ(windows.windows().size(), 1u);
}

TEST_F(SimulatedWindowSystemTest, WindowsThatHideOnDeactivationFollowTheProgramsActivation)
{
    // The program has to be active first, or the panel that hides on deactivation would have no
    // active state to lose.
    desktop.workspace().activateCurrentApplication(true);
    auto hiding = panel();
    auto staying = panel();
    // Panels hide on deactivation by default, so this one has to opt out.
    staying->setHidesOnDeactivate(false);
    hiding->orderFrontRegardless();
    staying->orderFrontRegardless();

    ASSERT_TRUE(desktop.activate("com.example.files"));
    EXPECT_FALSE(hiding->isVisible());
    EXPECT_TRUE(staying->isVisible());

    desktop.workspace().activateCurrentApplication(true);
    // The hidden panel returns by itself with the activation; nobody orders it front again.
    EXPECT_TRUE(hiding->isVisible());
}

TEST_F(SimulatedWindowSystemTest, ObserversHearOfMovesSizesShowingAndHidingButNotOfWhatStaysTheSame)
{
    desktop.workspace().activateCurrentApplication(true);
    auto window = panel();
    std::vector<std::string> heard;
    const auto frames = windows.onWindowDidChangeFrame([&](const platform::Window& w) {
        EXPECT_EQ(&w, window.get());
        heard.push_back("frame");
    });
    const auto shows = windows.onWindowDidChangeVisibility(
        [&](const platform::Window& w) { heard.push_back(w.isVisible() ? "shown" : "hidden"); });

    const Point moved{120, 100};
    const Size smaller{200, 50};
    // The steps run in order on one window, each starting from the state the last one left, so
    // they cannot be reordered freely. Frame changes are heard even before the window is first
    // shown. The title bar counts as one because it makes the frame 28 pt taller.
    const struct {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> heard;
    } cases[] = {
        {"the same origin", [&] { window->setFrameOrigin(window->frame().origin); }, {}},
        {"a move", [&] { window->setFrameOrigin(moved); }, {"frame"}},
        {"a new size", [&] { window->setContentSize(smaller); }, {"frame"}},
        {"a title bar", [&] { window->setStyleMask(Style::titled); }, {"frame"}},
        {"ordered front", [&] { window->orderFrontRegardless(); }, {"shown"}},
        {"ordered front again", [&] { window->makeKeyAndOrderFront(); }, {}},
        {"another application active", [&] { EXPECT_TRUE(desktop.activate("com.example.files")); }, {"hidden"}},
        {"this one active again", [&] { desktop.workspace().activateCurrentApplication(true); }, {"shown"}},
        {"closed", [&] { window->close(); }, {"hidden"}},
        {"ordered out when hidden", [&] { window->orderOut(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each step is judged by its own events only.
        heard.clear();
        c.apply();
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(SimulatedWindowSystemTest, FrontToBackByLevelThenByOrderingAndClicksPassIgnoringWindows)
{
    auto back = titled(Rect(0, 0, 400, 400));
    auto front = titled(Rect(0, 0, 400, 400));
    auto floating = panel(Rect(50, 50, 100, 100));
    // The floating panel is ordered front first and still ends up on top, because the level counts
    // before the ordering. Within one level the window ordered front last leads.
    floating->setLevel(platform::WindowLevel::statusBar);
    floating->orderFrontRegardless();
    back->orderFrontRegardless();
    front->orderFrontRegardless();

    const auto order = windows.visibleWindows();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], floating);
    EXPECT_EQ(order[1], front);
    EXPECT_EQ(order[2], back);
    // The point lies inside all three windows, so the answer depends on their order alone.
    EXPECT_EQ(windows.windowAt(Point{60, 60}), floating);

    // The panel stays visible and on top, but the search passes through it to the next window
    // below.
    floating->setIgnoresMouseEvents(true);
    EXPECT_EQ(windows.windowAt(Point{60, 60}), front);
}

TEST_F(SimulatedWindowSystemTest, CentreIsAcrossTheMiddleAndAThirdFromTheTop)
{
    // The default laptop: visible frame 0,76 1512 × 869.
    auto window = panel(Rect(0, 0, 300, 200));
    window->center();
    // Across: (1512 - 300) / 2 = 606. Upwards: 869 - 200 = 669 pt are free, of which a third, 223,
    // goes above the window and 446 below it, measured from the visible frame's lower edge at 76.
    EXPECT_EQ(window->frame().origin, (Point{606, 76 + 446}));
    EXPECT_EQ(window->screen()->localizedName, desktop.screens().screens().front().localizedName);

    // The window now spans -5000 to -4700, touches no screen and so has none.
    window->setFrameOrigin(Point{-5000, 0});
    EXPECT_FALSE(window->screen());
}

struct MeasureCase {
    std::string name;
    std::string text;
    platform::TextStyle style;
    // Empty means no limit, so only line breaks in the text start a new line.
    std::optional<double> maxWidth;
    Size expected;
};

TEST(SimulatedTextMeasurerTest, FixedMetricsThatWrapAtWords)
{
    using platform::FontWeight;
    // At size 10 a narrow character is 5 wide, a bold one 5.5 and a wide one 10. A line is 12.5
    // high and the total is rounded, not each line: 13, 25 and 38 for one to three lines. "aaaa
    // bbbb" needs 45, more than 30, and wraps into two lines of 20 without counting the space. Ten
    // letters at a width of 20 break into 4, 4 and 2.
    const std::vector<MeasureCase> cases = {
        {"one line, narrow characters", "Tovalin", {10, FontWeight::regular}, std::nullopt, {35, 13}},
        {"empty text is one line high", "", {10, FontWeight::regular}, std::nullopt, {0, 13}},
        {"bold is wider", "ab", {10, FontWeight::bold}, std::nullopt, {11, 13}},
        {"wide characters", "偏好设置", {10, FontWeight::regular}, std::nullopt, {40, 13}},
        {"wraps between words", "aaaa bbbb", {10, FontWeight::regular}, 30.0, {20, 25}},
        {"a word longer than the line breaks inside", "aaaaaaaaaa", {10, FontWeight::regular}, 20.0, {20, 38}},
        {"wide characters wrap one by one", "偏好设置", {10, FontWeight::regular}, 25.0, {20, 25}},
        {"a line break starts a new line", "ab\ncd", {10, FontWeight::regular}, std::nullopt, {10, 25}},
    };
    const sim::SimulatedTextMeasurer measurer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(measurer.measure(c.text, c.style, c.maxWidth), c.expected);
    }
}

} // namespace
} // namespace tovalin
