/*
 * Checks the arithmetic that places and sizes two guidance panels, and the texts chosen for each
 * step of a short introduction. The functions under test take plain numbers and rectangles, so no
 * window or event loop is needed, and expected values can be worked out by hand. Most tests walk a
 * table of cases that sit on a limit or just beyond it. Coordinates grow upwards, so a panel hangs
 * below something when its height and a gap are subtracted from that thing's lower edge or from
 * the frame's top.
 */
#include "guidance/CoachPanelPlacement.h"
#include "guidance/FirstLaunchCoachSteps.h"
#include "guidance/NewAppNoticePanelPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace tovalin {
namespace {

using platform::Point;
using platform::Rect;

// Fractions go up before the limits apply: 18.2 becomes 19, since rounding down would clip the
// text. The panel adds a fixed 60 pt, so the smallest label of 18 gives the 78 pt panel that the
// placement test uses.
TEST(NewAppNoticePanelPolicy, TheMessageHeightIsRoundedUpAndKeptWithin18And240)
{
    const struct {
        double measured;
        double height;
    } cases[] = {{0, 18}, {16, 18}, {18.2, 19}, {52, 52}, {239.5, 240}, {900, 240}};
    for (const auto& c : cases) {
        EXPECT_EQ(NewAppNoticePanelPolicy::labelHeight(c.measured), c.height) << c.measured;
        EXPECT_EQ(NewAppNoticePanelPolicy::panelHeight(c.height), c.height + 60);
    }
}

TEST(NewAppNoticePanelPolicy, ThePanelHangsUnderTheArrowInsideTheVisibleFrame)
{
    platform::Screen screen;
    screen.frame = Rect(0, 0, 1512, 982);
    screen.visibleFrame = Rect(0, 0, 1512, 958);
    platform::Screen narrow = screen;
    narrow.visibleFrame = Rect(100, 0, 336, 958);
    platform::Screen low = screen;
    // 78 + 16 is the panel plus an 8 pt margin above and below, the tallest frame that still
    // counts as too low for hanging from the arrow.
    low.visibleFrame = Rect(0, 800, 1512, 78 + 16);
    const Rect arrow(1300, 958, 24, 24);
    const double h = 78;

    // The panel is 320 wide. An arrow at 1300 and 24 wide has its middle at 1312, so the left edge
    // is 1312 - 160 = 1152. Clamping keeps 8 pt free at either side, while the fallback without an
    // arrow leaves 16 pt at the right: 1512 - 336 = 1176.
    const struct {
        const char* name;
        platform::Screen screen;
        std::optional<Rect> arrow;
        Point origin;
    } cases[] = {
        {"centred under the arrow, 8 pt below it", screen, arrow, {1312 - 160, 958 - 78 - 8}},
        {"moved right near the left edge", screen, Rect(40, 958, 24, 24), {8, 872}},
        {"moved left near the right edge", screen, Rect(1480, 958, 24, 24), {1512 - 8 - 320, 872}},
        {"no arrow: top right of the screen", screen, std::nullopt, {1512 - 336, 958 - 8 - 78}},
        {"an arrow 1 pt wide counts as none", screen, Rect(700, 958, 1, 24), {1512 - 336, 872}},
        {"a visible frame 336 wide: its left + 8", narrow, arrow, {108, 872}},
        {"a frame no higher than H + 16: top 8 pt below its top", low, arrow, {1152, 800 + 94 - 8 - 78}},
    };
    for (const auto& c : cases) {
        const auto origin = NewAppNoticePanelPolicy::origin(c.screen, c.arrow, h);
        ASSERT_TRUE(origin) << c.name;
        EXPECT_EQ(*origin, c.origin) << c.name;
    }

    EXPECT_FALSE(NewAppNoticePanelPolicy::origin(std::nullopt, arrow, h)) << "no screen";
    // The frame is built so that the fallback lands on the origin: left is -8 + 8 = 0 and bottom
    // is -8 + 94 - 8 - 78 = 0. That point doubles as the mark for no position, so a computed (0,
    // 0) yields no value.
    platform::Screen corner = screen;
    corner.visibleFrame = Rect(-8, -8, 320 + 16, 78 + 16);
    EXPECT_FALSE(NewAppNoticePanelPolicy::origin(corner, std::nullopt, h)) << "exactly (0, 0) means no place";
}

// Both frames have to pass before a middle is returned: 1290 + 12 = 1302. A side of 1 pt, a window
// at the zero point or a frame outside the listed screens gives no value, and the caller then has
// no anchor. An empty screen list switches the screen check off.
TEST(CoachPanelPlacement, TheArrowMiddleNeedsUsableFramesOnSomeScreen)
{
    const std::vector<Rect> screens{Rect(0, 0, 1512, 982)};
    const Rect window(1290, 958, 24, 24);
    const Rect button(1290, 958, 24, 24);
    const struct {
        const char* name;
        std::optional<Rect> window;
        std::optional<Rect> button;
        std::vector<Rect> screens;
        std::optional<double> mid;
    } cases[] = {
        {"usable frames", window, button, screens, 1302},
        {"no screens known: any frame", window, button, {}, 1302},
        {"no window", std::nullopt, button, screens, std::nullopt},
        {"a window at exactly (0, 0)", Rect(0, 0, 24, 24), button, screens, std::nullopt},
        {"a window 1 pt high", Rect(1290, 958, 24, 1), button, screens, std::nullopt},
        {"a button 1 pt wide", window, Rect(1290, 958, 1, 24), screens, std::nullopt},
        {"a window off every screen", Rect(3000, 958, 24, 24), button, screens, std::nullopt},
        {"a button off every screen", window, Rect(-100, 958, 24, 24), screens, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoachPanelPlacement::arrowMidX(c.window, c.button, c.screens), c.mid) << c.name;

    // The count stops the wait at 20, and a true second argument stops it earlier, whatever the
    // count.
    EXPECT_TRUE(CoachPanelPlacement::shouldKeepWaiting(19, false));
    EXPECT_FALSE(CoachPanelPlacement::shouldKeepWaiting(20, false));
    EXPECT_FALSE(CoachPanelPlacement::shouldKeepWaiting(1, true));
}

TEST(CoachPanelPlacement, ThePanelHangsUnderTheAnchorOrAgainstTheRightEdge)
{
    const Rect visible(0, 0, 1440, 900);
    const platform::Size size{380, 360};
    // The last two arguments are the side margin of 8 and the gap of 10 below the frame's top,
    // which gives 900 - 10 - 360 = 530 in the roomy cases.
    const auto origin = [&](std::optional<double> mid, Rect frame = Rect(0, 0, 1440, 900)) {
        return CoachPanelPlacement::origin(mid, size, frame, 8, 10);
    };
    // Centring would put the left edge at 1340 - 190 = 1150, but the right margin allows no more
    // than 1440 - 8 - 380 = 1052.
    EXPECT_EQ(origin(1340), (Point{1052, 530})) << "100 pt from the right edge: clamped, top 10 pt down";
    EXPECT_EQ(origin(700), (Point{510, 530}));
    EXPECT_EQ(origin(20), (Point{8, 530}));
    EXPECT_EQ(origin(std::nullopt), (Point{1440 - 380 - 8, 530}));
    EXPECT_EQ(origin(700, Rect(50, 0, 396, 900)), (Point{58, 530})) << "no wider than the panel and margins";
    // The frame is 376 high, just the panel plus two 8 pt margins, so the 10 pt gap gives way to 8
    // and the bottom lands on 108.
    EXPECT_EQ(origin(700, Rect(0, 100, 1440, 376)), (Point{510, 476 - 8 - 360})) << "too low: top 8 pt down";
    EXPECT_EQ(visible.maxY() - 10 - 360, 530);

    // Kept within 180 and 520, but a fraction inside that range stays as it is, unlike the notice
    // label, which is rounded up.
    EXPECT_EQ(CoachPanelPlacement::contentHeight(100), 180);
    EXPECT_EQ(CoachPanelPlacement::contentHeight(300.4), 300.4);
    EXPECT_EQ(CoachPanelPlacement::contentHeight(600), 520);
}

// Steps count from 0 while text keys and the counter count from 1, so step 1 reads
// coach_step_2_title and 2/4. The done button depends on being the last step, not on a fixed
// number: with a count of 1, step 0 already has it.
TEST(FirstLaunchCoachSteps, EachStepHasItsTextsCounterAndButton)
{
    // The brackets show which strings went through the lookup. The counter is expected without
    // them, so it is built directly from the numbers.
    const auto tr = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    const struct {
        int step;
        int count;
        const char* title;
        bool notes;
        const char* primary;
        const char* counter;
    } cases[] = {
        {0, 4, "<coach_step_1_title>", false, "<coach_next>", "1/4"},
        {1, 4, "<coach_step_2_title>", true, "<coach_next>", "2/4"},
        {2, 4, "<coach_step_3_title>", false, "<coach_next>", "3/4"},
        {3, 4, "<coach_step_4_title>", false, "<coach_done>", "4/4"},
        {0, 1, "<coach_step_1_title>", false, "<coach_done>", "1/1"},
    };
    for (const auto& c : cases) {
        const auto content = FirstLaunchCoachSteps::content(c.step, c.count, tr);
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.body, "<coach_step_" + std::to_string(c.step + 1) + "_body>");
        EXPECT_EQ(content.primaryTitle, c.primary) << c.counter;
        EXPECT_EQ(content.counter, c.counter);
        const std::vector<std::string> notes{"<revealed_overflow_note>", "<fold_peek_note>"};
        EXPECT_EQ(content.notes, c.notes ? notes : std::vector<std::string>{}) << c.counter;
    }
}

} // namespace
} // namespace tovalin
