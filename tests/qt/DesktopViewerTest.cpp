/*
 * Sends Qt mouse and key events to the canvas and checks what reaches the simulated desktop behind
 * it: a click, a Command-drag, a key chord. Another test checks that a program window gets a frame
 * widget inside the canvas and that the frame follows the window's moves. Targets are read from an
 * item's current frame, so tests settle the desktop before they aim. The last test needs no
 * desktop and checks the key-to-text table by itself.
 */
#include "platform/StatusBar.h"
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/KeyChordText.h"
#include "statusbar/StatusBarController.h"
#include "tests/qt/QtFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tovalin {
namespace {

class DesktopViewerTest : public testing::QtFixture {
protected:
    QPoint pointOf(const platform::StatusItem& item) const
    {
        // The frame is read anew on each call, so a point kept from before a move may miss the
        // item.
        return canvas.toSurface(item.button()->window()->frame()).center();
    }

    /// Shown items of other applications, right to left.
    std::vector<std::shared_ptr<sim::SimulatedStatusItem>> shownForeignItems() const
    {
        std::vector<std::shared_ptr<sim::SimulatedStatusItem>> out;
        for (const auto& item : desktop.statusBar().orderedItems()) {
            if (!item->owner().ownProcess && !item->owner().systemSide
                && item->placement() == sim::ItemPlacement::shown)
                out.push_back(item);
        }
        return out;
    }

    // Built on the base fixture's desktop and windows, which exist before it and outlive it.
    qt::DesktopCanvas canvas{desktop, windows};
};

TEST_F(DesktopViewerTest, AClickOnAStatusItemClicksItOnTheDesktop)
{
    // An item that acts on mouse-up only, so one click is one action; stored far right, clear of
    // the notch.
    defaults.set(platform::preferredPositionKey("viewer_probe"), platform::PropertyValue(1.0));
    auto arrow = desktop.statusBar().statusItem(24.0);
    arrow->setAutosaveName("viewer_probe");
    desktop.settle();
    int clicks = 0;
    arrow->button()->setAction([&](platform::StatusBarButton&) { ++clicks; });
    // Stops here if the point misses the item; otherwise a miss would look like a click that was
    // lost.
    ASSERT_TRUE(canvas.itemAt(pointOf(*arrow)));

    QTest::mouseClick(&canvas, Qt::LeftButton, {}, pointOf(*arrow));
    processEvents();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopViewerTest, ADragWithCommandHeldMovesAnItemAcrossAnother)
{
    desktop.settle();
    auto items = shownForeignItems();
    ASSERT_GE(items.size(), 2u);
    const auto right = items[0];
    const auto left = items[1];
    // Positions grow leftwards, so the item on the right has the smaller number; the drag must
    // turn this order round.
    ASSERT_LT(right->position(), left->position());

    // Qt's Control stands for the Mac's Command here.
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::ControlModifier, pointOf(*right));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::ControlModifier, pointOf(*left));
    processEvents();
    desktop.advance(1.0);

    EXPECT_GT(right->position(), left->position()) << desktop.menuBarText();
}

TEST_F(DesktopViewerTest, KeysBecomeKeyChordsForTheFrontApplication)
{
    std::vector<platform::Event> seen;
    auto monitor = desktop.input().addGlobalMonitor(
        platform::eventMask(platform::EventType::keyDown), [&](const platform::Event& e) { seen.push_back(e); });

    QTest::keyClick(&canvas, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    processEvents();

    ASSERT_EQ(seen.size(), 1u);
    // 11 is the Mac virtual key code of B, not a character code.
    EXPECT_EQ(seen[0].keyCode, 11);
    const uint64_t chord
        = platform::ModifierFlags::command | platform::ModifierFlags::option | platform::ModifierFlags::shift;
    // Compared for equality, so an extra modifier, such as Control passed on beside Command, fails
    // too.
    EXPECT_EQ(seen[0].modifierFlags & platform::ModifierFlags::deviceIndependentMask, chord);
}

TEST_F(DesktopViewerTest, WindowsAppearAtTheirSimulatedPlaces)
{
    createArrow();
    StatusBarController::shared().openPreferences();
    auto window = StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow();
    QWidget* frame = windows.frameOf(*window);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parentWidget(), &canvas);
    EXPECT_EQ(frame->geometry(), canvas.toSurface(window->frame()));

    window->setFrameOrigin(platform::Point{20, 100});
    // No events are processed after the move, so the frame has to follow within the call itself.
    EXPECT_EQ(frame->geometry(), canvas.toSurface(window->frame()));
}

TEST(KeyChordTextTest, LinuxModifiersStandForTheMacOnes)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // No value means the key yields no chord, as for Control pressed alone.
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, "opt+shift+cmd+b"},
        {Qt::Key_Space, Qt::MetaModifier, "ctrl+space"},
        {Qt::Key_F5, {}, "f5"},
        {Qt::Key_Return, {}, "return"},
        {Qt::Key_Escape, {}, "escape"},
        {Qt::Key_Comma, Qt::ControlModifier, "cmd+,"},
        {Qt::Key_7, {}, "7"},
        {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Plus, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The trace prints the Qt key as a number, for example 66 for Key_B.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(qt::chordText(c.key, c.modifiers), c.expected);
    }
}

} // namespace
} // namespace tovalin
