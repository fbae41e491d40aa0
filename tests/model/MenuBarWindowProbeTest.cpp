/*
 * Checks the filter that turns a plain window list and a set of screens into menu bar windows,
 * with no simulated desktop behind it. The helpers build screens and list entries, and each test
 * compares which owners survive and in what order. List Y runs down from the top of a reference
 * screen while screen frames run up, so the inputs are chosen around that flip.
 */
#include "model/MenuBarWindowProbe.h"

#include <gtest/gtest.h>

using namespace tovalin;
using platform::Rect;
using platform::Screen;
using platform::WindowInfo;

namespace {

Screen screen(Rect frame)
{
    Screen s;
    s.frame = frame;
    // Frames grow upwards, so taking 24 pt off the height while keeping the origin clears the
    // strip at the top of the screen.
    s.visibleFrame = Rect{frame.minX(), frame.minY(), frame.width(), frame.height() - 24};
    return s;
}

WindowInfo entry(std::optional<std::string> owner, std::optional<Rect> bounds)
{
    WindowInfo info;
    info.ownerName = std::move(owner);
    info.bounds = bounds;
    info.isOnScreen = true;
    return info;
}

// Primary 1512 × 982 at the origin; a secondary 1920 × 1080 above it, its top at y 2062, so
// its top edge is at window-list Y = 982 − 2062 = −1080.
const std::vector<Screen> kScreens = {screen({0, 0, 1512, 982}), screen({-200, 982, 1920, 1080})};

std::vector<std::string> owners(const std::vector<ForeignMenuBarWindow>& windows)
{
    std::vector<std::string> out;
    for (const auto& w : windows)
        out.push_back(w.ownerName);
    return out;
}

} // namespace

TEST(MenuBarWindowProbeFilter, HeightTopEdgeAndBoundsRules)
{
    // Each entry sits on one side of a limit: 1 pt above a top edge passes and 3 pt does not; for
    // a 30 pt window, 36 pt below passes and 37 pt does not. An entry without an owner is kept
    // with an empty name, but one without bounds is dropped.
    const std::vector<WindowInfo> entries = {
        entry("primary bar", Rect{1200, 0, 22, 24}),
        entry("secondary, 1 pt above its top", Rect{300, -1081, 30, 30}),
        entry("3 pt above every top", Rect{300, -1083, 30, 30}),
        entry("secondary, lowest accepted", Rect{300, -1080 + 36, 30, 30}), // top 6 + h below
        entry("secondary, too low", Rect{300, -1080 + 37, 30, 30}),
        entry("too tall", Rect{400, 0, 22, 41}),
        entry("no width", Rect{500, 0, 0, 24}),
        entry("no height", Rect{600, 0, 22, 0}),
        entry("document window", Rect{100, 200, 800, 30}),
        entry(std::nullopt, Rect{700, 0, 22, 24}),
        entry("no bounds", std::nullopt),
    };
    const auto windows = MenuBarWindowProbe::menuBarWindows(entries, kScreens);
    EXPECT_EQ(owners(windows),
        (std::vector<std::string>{"primary bar", "secondary, 1 pt above its top", "secondary, lowest accepted", ""}));
    EXPECT_EQ(windows[0], (ForeignMenuBarWindow{"primary bar", 1200, 1222, 22, 24}));
}

TEST(MenuBarWindowProbeFilter, ReferenceScreenAndMissingInputs)
{
    // Without a screen at the origin the first screen's height is the reference for the flip
    // (top = 800 − Y), whatever its origin.
    const std::vector<Screen> shifted = {screen({100, 50, 1000, 800}), screen({1100, 50, 1000, 900})};
    // The first screen's top is 50 + 800 = 850, so its list Y is 800 − 850 = −50; the second's is
    // 800 − 950 = −150. Y 0 means a top at 800, which is 50 pt below the first screen's top.
    const auto windows = MenuBarWindowProbe::menuBarWindows(
        std::vector<WindowInfo>{entry("first", Rect{500, -50, 22, 24}), entry("second", Rect{1500, -150, 22, 24}),
            entry("flipped by the wrong origin", Rect{500, 0, 22, 24})},
        shifted);
    EXPECT_EQ(owners(windows), (std::vector<std::string>{"first", "second"}));

    EXPECT_TRUE(MenuBarWindowProbe::menuBarWindows(std::nullopt, kScreens).empty());
    EXPECT_TRUE(
        MenuBarWindowProbe::menuBarWindows(std::vector<WindowInfo>{entry("x", Rect{0, 0, 22, 24})}, {}).empty());
}
