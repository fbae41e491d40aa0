/*
 * Drives mouse clicks, key chords and menus through a simulated desktop and checks who gets to see
 * each event. Events for other applications go to global monitors; the application's own events
 * pass through local monitors, which may swallow them, before they reach the status item button.
 * The fixture logs what that button's action sees as the current event, so the order of delivery
 * can be compared as text. The menu tests measure virtual time, since opening a menu blocks the
 * caller until tracking ends. Parsing and describing key chords is tested without the desktop.
 */
#include "platform/Menu.h"
#include "platform/sim/KeyChord.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;
using platform::Event;
using platform::eventMask;
using platform::EventType;

namespace {

class SimulatedInputTest : public DesktopFixture {
protected:
    void SetUp() override
    {
        desktop.load(plainScenario());
        arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
        // The mask has both left events but only the release on the right. A left click therefore
        // sends two actions, and a right click one.
        arrow->button()->sendActionOn(eventMask(EventType::leftMouseDown) | eventMask(EventType::leftMouseUp)
            | eventMask(EventType::rightMouseUp));
        arrow->button()->setAction([this](platform::StatusBarButton&) {
            // An action can run without any event behind it, as with performClick, and this is
            // logged as "nil".
            auto e = env.input().currentEvent();
            actions.push_back(e ? std::string(platform::eventTypeName(e->type)) : std::string("nil"));
        });
    }

    std::shared_ptr<platform::StatusItem> arrow;
    std::vector<std::string> actions;
};

} // namespace

TEST_F(SimulatedInputTest, GlobalMonitorsSeeOnlyOtherApplicationsEvents)
{
    std::vector<int> seen;
    // Records the target process, so the test can tell whose click was seen and not just that
    // there was one.
    auto monitor = env.input().addGlobalMonitor(
        eventMask(EventType::leftMouseDown), [&](const Event& e) { seen.push_back(e.targetProcessIdentifier); });
    ASSERT_TRUE(desktop.click("A"));
    ASSERT_TRUE(desktop.click("tovalin_toggle"));
    // This point belongs to the files application, as the second recorded process shows. The own
    // item's click between the two is absent from the list and appears only in actions.
    desktop.clickAt({700, 400});
    const int a = desktop.workspace().app("com.example.A")->info.processIdentifier;
    const int files = desktop.workspace().app("com.example.files")->info.processIdentifier;
    EXPECT_EQ(seen, (std::vector<int>{a, files}));
    EXPECT_EQ(actions, (std::vector<std::string>{"leftMouseDown", "leftMouseUp"}));

    // Dropping the handle ends the monitoring, so the next click leaves the count at two.
    monitor.reset();
    desktop.click("A");
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SimulatedInputTest, LocalMonitorsSeeOwnEventsAndMaySwallowThem)
{
    std::vector<std::string> seen;
    // The mask covers all event types, so any own event that leaked to global monitors would show
    // up in the list.
    auto global
        = env.input().addGlobalMonitor(~platform::EventMask{0}, [&](const Event&) { seen.push_back("global"); });
    auto swallowDown = env.input().addLocalMonitor(eventMask(EventType::leftMouseDown), [&](const Event&) {
        seen.push_back("local");
        // An empty result stops the event here. The monitor below returns the event itself, which
        // would let it go on.
        return std::optional<Event>();
    });
    auto later = env.input().addLocalMonitor(eventMask(EventType::leftMouseDown), [&](const Event& e) {
        seen.push_back("later");
        return std::optional<Event>(e);
    });
    desktop.click("tovalin_toggle");
    // The swallowed mouse-down reached neither the later monitor nor the button.
    EXPECT_EQ(seen, (std::vector<std::string>{"local"}));
    // The mouse-up is outside both local masks and still reaches the button, so swallowing one
    // half of a click does not cancel the other.
    EXPECT_EQ(actions, (std::vector<std::string>{"leftMouseUp"}));
}

TEST_F(SimulatedInputTest, CurrentEventOnlyDuringHandlingAndNoneForPerformClick)
{
    desktop.setModifierFlags(platform::ModifierFlags::option);
    desktop.rightClick("tovalin_toggle");
    EXPECT_EQ(actions, (std::vector<std::string>{"rightMouseUp"}));
    // The current event lasts only as long as its handling, so nothing is left over once the click
    // has returned.
    EXPECT_FALSE(env.input().currentEvent());
    arrow->button()->performClick();
    EXPECT_EQ(actions.back(), "nil");
    // Modifier flags are state rather than part of an event, and stay set after the click.
    EXPECT_EQ(env.input().modifierFlags(), platform::ModifierFlags::option);
}

TEST_F(SimulatedInputTest, ItemsThatCannotBeSeenCannotBeClicked)
{
    // An empty set is a filter that lets nothing through, hiding foreign and own items alike.
    // Clicking a hidden item gives the same false as clicking a name that does not exist.
    desktop.statusBar().setAllowListFilter(std::set<std::string>{});
    EXPECT_FALSE(desktop.click("A"));
    EXPECT_FALSE(desktop.click("tovalin_toggle"));
    EXPECT_FALSE(desktop.click("no such item"));
    EXPECT_TRUE(actions.empty());
}

TEST_F(SimulatedInputTest, KeyChordsGoToTheFrontApplicationUnlessAHotKeyConsumesThem)
{
    std::vector<std::string> seen;
    auto global = env.input().addGlobalMonitor(
        eventMask(EventType::keyDown), [&](const Event& e) { seen.push_back("global " + std::to_string(e.keyCode)); });
    auto local = env.input().addLocalMonitor(eventMask(EventType::keyDown), [&](const Event& e) {
        // The mask keeps the shift, control, option and command bits. For this chord they are
        // 0x20000 + 0x80000 + 0x100000 = 0x1A0000, with the control bit 0x40000 clear.
        seen.push_back("local " + std::to_string(e.modifierFlags & 0x1E0000));
        return std::optional<Event>();
    });
    ASSERT_TRUE(desktop.pressKeyChord("cmd+opt+shift+b"));
    // With the own application in front the same chord moves from the global to the local monitor.
    env.workspace().activateCurrentApplication(true);
    ASSERT_TRUE(desktop.pressKeyChord("⌥⇧⌘B"));
    EXPECT_EQ(seen, (std::vector<std::string>{"global 11", "local " + std::to_string(0x1A0000)}));

    // The interceptor runs ahead of the monitors. Of the next two chords only cmd+c, whose key
    // code is not 11, adds an entry, taking the list from two to three.
    desktop.input().setKeyChordInterceptor([](const Event& e) { return e.keyCode == 11; });
    desktop.pressKeyChord("cmd+opt+shift+b");
    desktop.pressKeyChord("cmd+c");
    EXPECT_EQ(seen.size(), 3u) << "the consumed chord reaches no monitor";
    EXPECT_FALSE(desktop.pressKeyChord("cmd+nonsense"));
}

TEST(KeyChord, ReadsWordsAndSymbols)
{
    const auto a = sim::parseKeyChord("cmd+opt+shift+b");
    const auto b = sim::parseKeyChord("⌥⇧⌘B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->keyCode, 11);
    EXPECT_EQ(sim::describeKeyChord(*a), "⌥⇧⌘B");
    EXPECT_EQ(sim::parseKeyChord("control-space")->keyCode, 49);
    // A hyphen also separates parts, as in the line above, but at the end it has to be read as the
    // key itself.
    EXPECT_EQ(sim::parseKeyChord("cmd+-")->keyCode, 27);
    EXPECT_FALSE(sim::parseKeyChord(""));
    EXPECT_FALSE(sim::parseKeyChord("hyper+b"));
    EXPECT_FALSE(sim::parseKeyChord("key"));
    // A number after "key" must fit in 16 bits, and "key" without a number is no chord either.
    EXPECT_FALSE(sim::parseKeyChord("key70000"));
}

// Takes 130 key codes with three modifier sets, 390 chords in all, to text and back. Codes without
// a familiar symbol are included, so describeKeyChord must never produce text that parseKeyChord
// refuses.
TEST(KeyChord, ReadsEveryChordItDescribes)
{
    namespace Flags = platform::ModifierFlags;
    const uint64_t modifierSets[] = {0, Flags::command, Flags::control | Flags::option | Flags::shift | Flags::command};
    for (unsigned code = 0; code < 130; ++code) {
        for (const uint64_t modifiers : modifierSets) {
            sim::KeyChord chord{static_cast<uint16_t>(code), modifiers, ""};
            const std::string shown = sim::describeKeyChord(chord);
            const auto read = sim::parseKeyChord(shown);
            ASSERT_TRUE(read) << shown;
            EXPECT_EQ(read->keyCode, chord.keyCode) << shown;
            EXPECT_EQ(read->modifiers, chord.modifiers) << shown;
            EXPECT_EQ(sim::describeKeyChord(*read), shown);
        }
    }
}

TEST_F(SimulatedInputTest, MenuFromPerformClickIsTrackedSynchronouslyWithTimersRunning)
{
    std::vector<std::string> log;
    auto begin = env.notifications().addObserver(
        std::string(platform::kMenuDidBeginTracking), [&](const platform::Notification&) { log.push_back("begin"); });
    auto end = env.notifications().addObserver(
        std::string(platform::kMenuDidEndTracking), [&](const platform::Notification&) { log.push_back("end"); });
    int commonTicks = 0;
    int defaultTicks = 0;
    auto common = loop.scheduleRepeating(0.2, [&] { ++commonTicks; });
    // Same interval as the timer above, but limited to the default mode, which is not served while
    // a menu is tracked.
    auto deferred = loop.scheduleRepeating(
        0.2, [&] { ++defaultTicks; }, platform::RunLoopModes::defaultOnly);

    auto menu = std::make_shared<platform::Menu>("context");
    platform::MenuItem quit;
    quit.title = "Quit";
    quit.action = [&] { log.push_back("quit chosen"); };
    menu->addItem(quit);
    arrow->setMenu(menu);
    // Scripts the next menu to have "Quit" chosen after 0.9 seconds. This must come before
    // performClick, which does not return until the menu has closed.
    desktop.scriptMenu({0.9, "Quit"});

    const double start = loop.uptime();
    arrow->button()->performClick();
    arrow->setMenu(nullptr);
    // The chosen item's action runs after the end notification, not during tracking.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", "quit chosen"}));
    EXPECT_NEAR(loop.uptime() - start, 0.9, 0.011);
    // Ticks fall at 0.2, 0.4, 0.6 and 0.8 seconds, all before the menu closes at 0.9.
    EXPECT_EQ(commonTicks, 4);
    EXPECT_EQ(defaultTicks, 0);
    EXPECT_TRUE(actions.empty()) << "a menu click sends no action";
    loop.advance(0.01);
    // The missed ticks are not made up one by one: a single overdue tick fires once the loop runs
    // in default mode again.
    EXPECT_EQ(defaultTicks, 1) << "default-mode work resumes after tracking";
    common.cancel();
    deferred.cancel();
}

TEST_F(SimulatedInputTest, UnscriptedMenuClosesByItselfAndCodeCanCancelTracking)
{
    auto menu = std::make_shared<platform::Menu>("context");
    menu->addItem(platform::MenuItem{
        "Item", [] { FAIL() << "nothing was chosen"; }, "", std::nullopt, true, false, false, 0, nullptr});
    arrow->setMenu(menu);
    const double start = loop.uptime();
    desktop.click("tovalin_toggle");
    EXPECT_NEAR(loop.uptime() - start, desktop.options().menuAutoCloseAfter, 0.011);

    // The cancel has to be queued beforehand because performClick blocks. It works only because
    // delayed blocks keep running during tracking.
    loop.asyncAfter(0.3, [menu] { menu->cancelTracking(); });
    const double again = loop.uptime();
    arrow->button()->performClick();
    EXPECT_NEAR(loop.uptime() - again, 0.3, 0.011);
    EXPECT_FALSE(menu->isTracking());
}
