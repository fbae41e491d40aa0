/*
 * Checks how the simulated desktop's status bar orders, lays out, resizes, drags, hides and
 * removes items. Each test loads the plain scenario, then acts through env, the interface the
 * program itself uses, and reads the outcome back from desktop, the simulation's own side, or from
 * defaults, where the program's item positions are stored. Positions grow from right to left, so a
 * small number means a place near the system items. Where timing matters, the test advances the
 * loop by hand, and what a read shows depends on how far it has run.
 */
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;
using platform::preferredPositionKey;

namespace {

class SimulatedStatusBarTest : public DesktopFixture {
protected:
    /// Labels in bar order, right to left, non-system items only.
    std::vector<std::string> order()
    {
        std::vector<std::string> out;
        // The program's own items are listed by autosave name, which tells several of them apart,
        // while other applications' items go by their owner's label, such as "A".
        for (const auto& item : desktop.statusBar().orderedItems()) {
            if (!item->owner().systemSide)
                out.push_back(item->owner().ownProcess ? item->autosaveName() : item->owner().label);
        }
        return out;
    }
    // The name must be in the bar at the time of the call: find gives a null pointer for an item
    // that has been removed, and the result is dereferenced at once.
    platform::Rect frameOf(const std::string& name) { return desktop.statusBar().find(name)->committedFrame(); }
};

} // namespace

TEST_F(SimulatedStatusBarTest, OrdersItemsByStoredPositionAndPlacesNewOnesLeftOfTheRest)
{
    desktop.load(plainScenario());
    // Both positions are stored before the items are made, so that each item finds its place when
    // it enters the bar. 5 puts the toggle right of A, and 15 puts the separator between A and B.
    // The third item gets no stored position and so shows the default placement.
    defaults.set(preferredPositionKey("tovalin_toggle"), 5.0);
    defaults.set(preferredPositionKey("tovalin_separator"), 15.0);
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    auto fold = makeOwnItem(env.statusBar(), 16, "tovalin_separator");
    auto fresh = makeOwnItem(env.statusBar(), 16, "tovalin_always_hidden_separator");

    EXPECT_EQ(order(),
        (std::vector<std::string>{
            "tovalin_toggle", "A", "tovalin_separator", "B", "C", "tovalin_always_hidden_separator"}));
    // The new item's place is remembered in the program's own defaults.
    EXPECT_EQ(defaults.readNumber(preferredPositionKey("tovalin_always_hidden_separator")).valueOr(0), 31.0);
    // Right to left from the clock (1404): arrow, A, separator, each 8 pt apart.
    EXPECT_EQ(frameOf("tovalin_toggle").maxX(), 1396);
    // Neighbours are compared edge to edge instead of with fixed numbers, because the toggle's
    // width depends on its content.
    EXPECT_EQ(frameOf("A").maxX(), frameOf("tovalin_toggle").minX() - 8);
    EXPECT_EQ(frameOf("tovalin_separator").maxX(), frameOf("A").minX() - 8);
    // The bar is 24 pt high at the top of a screen 982 pt high, and Y grows upwards here: 982 - 24
    // = 958.
    EXPECT_EQ(frameOf("tovalin_separator").minY(), 958);
    EXPECT_EQ(frameOf("tovalin_separator").height(), 24);
}

TEST_F(SimulatedStatusBarTest, PositionZeroPlacesAnItemAnewAtTheRightEnd)
{
    desktop.load(plainScenario());
    // Zero is a stored number, yet it does not act like a missing one: an item without a position
    // goes to the left end, an item with zero to the right end.
    defaults.set(preferredPositionKey("tovalin_toggle"), 0.0);
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    EXPECT_EQ(order().front(), "tovalin_toggle");
}

TEST_F(SimulatedStatusBarTest, StoredPositionOfTheWrongKindCountsAsNone)
{
    desktop.load(plainScenario());
    // The key exists but holds text. Reading it as a number must fail quietly, so the item lands
    // at the left end (the back of the order) like an item with no stored position.
    defaults.set(preferredPositionKey("tovalin_toggle"), std::string("right"));
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    EXPECT_EQ(order().back(), "tovalin_toggle");
}

TEST_F(SimulatedStatusBarTest, LengthReadsBackAtOnceWhileFramesFollowAfterTheLatency)
{
    auto scenario = plainScenario();
    // Both delays count from the change itself, not one after the other: after a new length the
    // window follows at 0.05 and the button at 0.15.
    scenario.options.layoutLatency = 0.05;
    scenario.options.buttonLatency = 0.15;
    desktop.load(scenario);
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    auto fold = makeOwnItem(env.statusBar(), 16, "tovalin_separator");
    // A variable item reads back the constant it was given, not the width that layout works out
    // for it.
    EXPECT_EQ(arrow->length(), platform::kVariableStatusItemLength);
    EXPECT_EQ(fold->button()->window()->frame().width(), 0) << "not laid out yet";
    // 0.2 is past both delays, so window and button have settled before the first rectangle is
    // taken. The copy in "before" stays as the reference for the right edge.
    loop.advance(0.2);
    const auto before = *fold->button()->screenRect();
    EXPECT_EQ(before.width(), 16);

    fold->setLength(400);
    EXPECT_EQ(fold->length(), 400);
    // No time has passed since the call, so the window still has its old width although the length
    // already reads 400.
    EXPECT_EQ(fold->button()->window()->frame().width(), 16);
    // 0.06 is past the window's delay of 0.05 but short of the button's 0.15, which is the span in
    // which the two disagree.
    loop.advance(0.06);
    // The window shows the new length; the button still has its old size.
    EXPECT_EQ(fold->button()->window()->frame().width(), 400);
    // The right edge stays fixed and the item grows to the left: 400 - 16 = 384 pt further in that
    // direction.
    EXPECT_EQ(fold->button()->window()->frame().maxX(), before.maxX());
    EXPECT_EQ(fold->button()->bounds().width(), 16);
    // Now 0.16 has passed since the change, just beyond the button's 0.15, so the button catches
    // up with its window.
    loop.advance(0.1);
    EXPECT_EQ(fold->button()->screenRect()->width(), 400);
    EXPECT_EQ(fold->button()->screenRect()->maxX(), before.maxX());
}

TEST_F(SimulatedStatusBarTest, WithoutLatencyEveryReadSeesTheChangesBeforeItAndTheTurnsEndShowsTheRest)
{
    desktop.load(plainScenario());
    auto fold = makeOwnItem(env.statusBar(), 16, "tovalin_separator");
    // The first layout of the new item must be over before the observer is added, or its resize
    // would be counted too.
    loop.runUntilIdle();
    int resizes = 0;
    auto counting = env.notifications().addObserver(
        std::string(platform::kWindowDidResize), fold->button()->window(), [&](const auto&) { ++resizes; });

    fold->setLength(200);
    // This read applies the pending length and sends one resize. The bounds read after it finds
    // nothing pending, so the count stays at 1.
    EXPECT_EQ(fold->button()->window()->frame().width(), 200) << "a read shows the change at once";
    EXPECT_EQ(fold->button()->bounds().width(), 200);
    EXPECT_EQ(resizes, 1);
    // Changes that nothing reads in between are shown together when the turn ends.
    fold->setLength(300);
    // Looking at the counter does not touch the bar, so neither 300 nor 250 is applied yet. When
    // the loop runs, only the last length is shown, with a single notification, and the count goes
    // from 1 to 2.
    fold->setLength(250);
    EXPECT_EQ(resizes, 1);
    loop.runUntilIdle();
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(frameOf("tovalin_separator").width(), 250);
}

TEST_F(SimulatedStatusBarTest, VariableItemIsAsWideAsItsContent)
{
    desktop.load(plainScenario());
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    auto image = env.statusBar().systemSymbolImage("chevron.left", "Collapse");
    ASSERT_TRUE(image);
    image->pointSize = 13;
    arrow->button()->setImage(image);
    arrow->button()->setImagePosition(platform::ImagePosition::imageOnly);
    // Reading the frame here settles the layout with the image in place, before the image is
    // exchanged for a title.
    const double withImage = frameOf("tovalin_toggle").width();
    arrow->button()->setImage(std::nullopt);
    arrow->button()->setImagePosition(platform::ImagePosition::noImage);
    arrow->button()->setTitle("◀◀◀");
    EXPECT_GT(withImage, 16);
    EXPECT_NE(frameOf("tovalin_toggle").width(), withImage);

    // The options are changed on the running desktop. The symbol that was found above is now
    // missing, and the lookup gives nothing instead of an empty image.
    desktop.options().missingSymbols.insert("chevron.left");
    EXPECT_FALSE(env.statusBar().systemSymbolImage("chevron.left", ""));
}

TEST_F(SimulatedStatusBarTest, ScreenRectIsTheBoundsConvertedThroughTheWindowAlsoInASharedHost)
{
    desktop.load(plainScenario());
    auto arrow = makeOwnItem(env.statusBar(), 24, "tovalin_toggle");
    auto fold = makeOwnItem(env.statusBar(), 16, "tovalin_separator");
    // Takes the two steps by hand, from button to window and from window to screen, as the
    // independent value that screenRect must match.
    const auto converted = [](const platform::StatusBarButton& button) {
        return button.window()->convertToScreen(button.convertToWindow(button.bounds()));
    };
    // The order false, then true matters: the shared host is set in the second pass and is not
    // taken back, and the check after the loop relies on it.
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "fold button shown in the arrow's host" : "own windows");
        if (shared)
            desktop.options().sharedButtonHosts["tovalin_separator"] = "tovalin_toggle";
        for (const auto& item : {arrow, fold}) {
            const auto& button = *item->button();
            EXPECT_EQ(button.screenRect(), converted(button));
            // The window's screen frame, read alone, is its screen's.
            const auto screen = button.window()->screen();
            ASSERT_TRUE(screen);
            EXPECT_EQ(button.window()->screenFrame(), screen->frame);
        }
    }
    // With the fold button shown in the arrow's host, both buttons start at the same left edge
    // although the items differ in length.
    EXPECT_EQ(fold->button()->screenRect()->minX(), arrow->button()->screenRect()->minX());
}

TEST_F(SimulatedStatusBarTest, CommandDragMovesAnItemAcrossAnotherAndRewritesItsPosition)
{
    desktop.load(plainScenario());
    defaults.set(preferredPositionKey("tovalin_toggle"), 5.0);
    defaults.set(preferredPositionKey("tovalin_separator"), 15.0);
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    auto fold = makeOwnItem(env.statusBar(), 16, "tovalin_separator");
    std::vector<std::pair<platform::EventType, double>> actions;
    // The action has to be asked for on both press and release, since the test looks at the
    // button's place at each of the two moments.
    fold->button()->sendActionOn(platform::eventMask(platform::EventType::leftMouseDown)
        | platform::eventMask(platform::EventType::leftMouseUp));
    fold->button()->setAction([&](platform::StatusBarButton& b) {
        auto e = env.input().currentEvent();
        // A failed ASSERT leaves only this lambda, not the test; the missing entry is then caught
        // by the size check on actions further down.
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->modifierFlags & platform::ModifierFlags::command);
        actions.emplace_back(e->type, b.screenRect()->maxX());
    });

    // Own item from right to left across B: lands just left of B.
    const double before = frameOf("tovalin_separator").maxX();
    ASSERT_TRUE(desktop.commandDrag("tovalin_separator", "B"));
    // The drag is still under way when commandDrag returns: the button stays pressed until the
    // loop has advanced.
    EXPECT_EQ(env.input().pressedMouseButtons(), platform::MouseButtons::left);
    loop.advance(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"tovalin_toggle", "A", "B", "tovalin_separator", "C"}));
    // 25 lies between the positions of B and C, so the new place takes one rewritten number and
    // the neighbours keep theirs.
    EXPECT_EQ(defaults.readNumber(preferredPositionKey("tovalin_separator")).valueOr(0), 25.0);
    EXPECT_EQ(env.input().pressedMouseButtons(), 0u);
    EXPECT_FALSE(env.input().modifierFlags() & platform::ModifierFlags::command);
    // Both halves of the click reach the item; the release already sees the moved frame.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].first, platform::EventType::leftMouseDown);
    EXPECT_EQ(actions[0].second, before);
    EXPECT_EQ(actions[1].first, platform::EventType::leftMouseUp);
    // Crossing B moves the item to the left, so its right edge is smaller at the release than at
    // the press.
    EXPECT_LT(actions[1].second, before);

    // Another application's item from left to right across the arrow: lands right of it.
    ASSERT_TRUE(desktop.commandDrag("C", "tovalin_toggle"));
    loop.advance(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"C", "tovalin_toggle", "A", "B", "tovalin_separator"}));
    // That position lives in C's own defaults, not the program's.
    EXPECT_FALSE(defaults.has(preferredPositionKey("Item-0")));
}

TEST_F(SimulatedStatusBarTest, AllowListHidesEveryItemOfOtherBundlesIncludingOwnOnes)
{
    desktop.load(plainScenario());
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    // The set names the bundles that may stay. Only B's is in it, so A and the program's own
    // toggle go, while the clock stays because system items are not filtered.
    desktop.statusBar().setAllowListFilter(std::set<std::string>{"com.example.b"});
    EXPECT_EQ(desktop.statusBar().find("A")->placement(), sim::ItemPlacement::absent);
    EXPECT_EQ(desktop.statusBar().find("tovalin_toggle")->placement(), sim::ItemPlacement::absent);
    EXPECT_EQ(desktop.statusBar().find("Clock")->placement(), sim::ItemPlacement::shown);
    // B closes up to the system side.
    EXPECT_EQ(frameOf("B").maxX(), 1396);

    // An empty optional lifts the filter, which differs from a set with nothing in it, and the
    // hidden toggle returns without being made again.
    desktop.statusBar().setAllowListFilter(std::nullopt);
    EXPECT_EQ(desktop.statusBar().find("tovalin_toggle")->placement(), sim::ItemPlacement::shown);
}

TEST_F(SimulatedStatusBarTest, RemovedItemLeavesTheBarButKeepsItsStoredPosition)
{
    desktop.load(plainScenario());
    auto fold = makeOwnItem(env.statusBar(), 16, "tovalin_separator");
    // Nothing was stored beforehand; the number read here was written when the new item was given
    // its place.
    const auto position = defaults.readNumber(preferredPositionKey("tovalin_separator"));
    env.statusBar().removeStatusItem(fold);
    EXPECT_EQ(desktop.statusBar().find("tovalin_separator"), nullptr);
    EXPECT_EQ(defaults.readNumber(preferredPositionKey("tovalin_separator")).value, position.value);
    // The program may still hold the item; it no longer takes part in anything.
    fold->setLength(100);
    EXPECT_EQ(fold->length(), 100);
}
