/*
 * Tests the simulated desktop's accessibility interface, from reading elements and pressing items
 * to observers, hit tests and synthetic clicks. A fixture loads a scenario in which applications
 * A, B and C differ in menus, attributes and answering time; the helpers then walk from a process
 * identifier to the application element, its extras bar and the items in it. Time is the virtual
 * clock of the shared loop, so delays are asserted as exact numbers. Tests with a worker queue
 * start the call there, advance the loop from the main thread and wait for the queue to go idle
 * before reading the results.
 */
#include "platform/WorkerQueue.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <unordered_set>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;
using platform::AXElement;
using platform::AXError;
namespace AX = platform::AX;

namespace {

/// The plain desktop, with A's item opening a menu, B's item a badly made toggle, and C answering
/// slowly.
class SimulatedAccessibilityTest : public DesktopFixture {
protected:
    void SetUp() override
    {
        // Applications are picked by position: 2 is A, 3 is B and 4 is C. A change of order in
        // plainScenario would put these settings on the wrong ones.
        auto scenario = plainScenario();
        auto& a = scenario.apps[2].items[0];
        a.autosaveName = "a.item";
        a.menu = {"Open A", "Quit A"};
        a.accessibility.title = "A status";
        a.accessibility.identifier = "a.identifier";
        a.accessibility.actions = {"AXPress", "AXShowMenu"};
        auto& b = scenario.apps[3].items[0];
        b.autosaveName = "b.item";
        b.accessibility.role = "AXButton";
        // The number is the raw error that reading the position gives back; the attribute test
        // sees it as cannotComplete.
        b.accessibility.unreadable = {{"AXPosition", -25204}};
        b.accessibility.numberValued = {{"AXHelp", 7}};
        // Each attribute read from C costs 0.05 s of virtual time, which the timing tests count
        // on.
        scenario.apps[4].accessibility.latency = 0.05;
        // Subclasses change the scenario here, after the edits above and before the load. As SetUp
        // makes the call and not a constructor, the override is reached.
        adjust(scenario);
        desktop.load(scenario);
    }
    virtual void adjust(sim::Scenario&) { }

    platform::Accessibility& ax() { return env.accessibility(); }
    // Looked up afresh on each call, so a relaunched application gives its current process
    // identifier. The bundle must be known to the workspace, as the result is dereferenced
    // unchecked.
    int pidOf(const std::string& bundle) { return desktop.workspace().app(bundle)->info.processIdentifier; }

    /// The items of an application as a scan reads them.
    std::vector<AXElement> itemsOf(const std::string& bundle)
    {
        // Takes two attribute reads, the extras bar and then its children, so listing C's items
        // moves the clock by 0.1 s.
        auto app = ax().applicationElement(pidOf(bundle));
        auto bar = platform::axValueAs<AXElement>(ax().copyAttribute(app, AX::extrasMenuBar).value);
        // An application without an extras bar and a failed read both end as an empty list. Tests
        // that care about the error call copyAttribute themselves.
        if (!bar)
            return {};
        return platform::axValueAs<std::vector<AXElement>>(ax().copyAttribute(*bar, AX::children).value)
            .value_or(std::vector<AXElement>{});
    }
    // Gives the first item, or a null element when there is none, so a test can check isNull
    // before relying on it.
    AXElement itemOf(const std::string& bundle)
    {
        auto items = itemsOf(bundle);
        return items.empty() ? AXElement() : items.front();
    }
    // Empty both when the read fails and when the value is of another kind, such as B's numeric
    // help.
    std::optional<std::string> text(const AXElement& e, std::string_view name)
    {
        return platform::axValueAs<std::string>(ax().copyAttribute(e, name).value);
    }
    /// Whether an element shows an open menu among its children, as a menu watcher checks.
    bool showsMenu(const AXElement& e)
    {
        auto children = platform::axValueAs<std::vector<AXElement>>(ax().copyAttribute(e, AX::children).value);
        for (const auto& child : children.value_or(std::vector<AXElement>{})) {
            // A child whose role can't be read gives an empty optional, which equals neither role,
            // so it is passed over.
            const auto role = text(child, AX::role);
            if (role != std::string(AX::roleMenu) && role != std::string(AX::rolePopover))
                continue;
            // The first menu or popover decides the answer. Its visible attribute counts if it
            // reads as a bool; otherwise a non-empty list of visible children stands for being
            // shown.
            if (auto visible = platform::axValueAs<bool>(ax().copyAttribute(child, AX::visible).value))
                return *visible;
            auto shown
                = platform::axValueAs<std::vector<AXElement>>(ax().copyAttribute(child, AX::visibleChildren).value);
            return shown && !shown->empty();
        }
        return false;
    }
};

} // namespace

TEST_F(SimulatedAccessibilityTest, ElementsKeepTheirIdentityUntilTheirItemIsMadeAnew)
{
    // Two separate walks from the application must lead to equal elements with equal hashes, or a
    // set keyed by element would hold the same item twice.
    const AXElement first = itemOf("com.example.A");
    const AXElement again = itemOf("com.example.A");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.hash(), again.hash());
    EXPECT_NE(first, itemOf("com.example.B"));
    // Three elements go in and two stay, since first and again are equal.
    std::unordered_set<AXElement> set{first, again, itemOf("com.example.B")};
    EXPECT_EQ(set.size(), 2u);
    // The timeout travels with the reference but does not make it another element.
    AXElement timed = first;
    ASSERT_EQ(ax().setMessagingTimeout(timed, 0.12), AXError::success);
    EXPECT_EQ(timed, first);
    EXPECT_EQ(ax().setMessagingTimeout(timed, -1), AXError::illegalArgument);
    EXPECT_EQ(ax().pid(first).pid, pidOf("com.example.A"));

    // Quitting kills the reference for good: it reads as invalid, and the relaunched item is a
    // different element although bundle and item are the same.
    ASSERT_TRUE(desktop.quit("com.example.A"));
    EXPECT_EQ(ax().copyAttribute(first, AX::role).error, AXError::invalidUIElement);
    ASSERT_TRUE(desktop.launch("com.example.A"));
    desktop.settle();
    const AXElement relaunched = itemOf("com.example.A");
    ASSERT_FALSE(relaunched.isNull());
    EXPECT_NE(relaunched, first);
}

TEST_F(SimulatedAccessibilityTest, AttributesHaveTheirKindsOrTheirErrors)
{
    const AXElement a = itemOf("com.example.A");
    const AXElement b = itemOf("com.example.B");
    EXPECT_EQ(text(a, AX::role), "AXMenuBarItem");
    EXPECT_EQ(text(a, AX::title), "A status");
    EXPECT_EQ(text(a, AX::identifier), "a.identifier");
    EXPECT_EQ(text(b, AX::role), "AXButton");
    EXPECT_EQ(text(b, AX::description), "B");
    // Global top-left coordinates: the 24 pt bar is at y 0 of the 982 pt screen.
    const auto frame = desktop.statusBar().find("a.item")->committedFrame();
    // Status bar frames count y upward from the bottom of the screen, accessibility positions
    // downward from the top. The top edge is therefore maxY: an item reaching 982 gives y 0, while
    // its lower edge at 958 would give 24.
    EXPECT_EQ(platform::axValueAs<platform::Point>(ax().copyAttribute(a, AX::position).value),
        (platform::Point{frame.minX(), 982 - frame.maxY()}));
    EXPECT_EQ(platform::axValueAs<platform::Size>(ax().copyAttribute(a, AX::size).value), frame.size);

    struct Case {
        AXElement element;
        std::string_view attribute;
        AXError error;
    };
    // Each row fails for its own reason: an attribute without a value, a read set up to fail, an
    // unknown name, a null element, and a process identifier with no application. In the last, the
    // element can be made and the error shows only on reading.
    const Case cases[] = {
        {b, AX::title, AXError::noValue},
        {b, AX::position, AXError::cannotComplete},
        {a, "AXNoSuchThing", AXError::attributeUnsupported},
        {AXElement(), AX::role, AXError::illegalArgument},
        {ax().applicationElement(99999), AX::role, AXError::invalidUIElement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ax().copyAttribute(c.element, c.attribute).error, c.error) << c.attribute;
    // A wrong kind reads fine but is no text.
    const auto help = ax().copyAttribute(b, AX::help);
    EXPECT_EQ(help.error, AXError::success);
    EXPECT_FALSE(platform::axValueAs<std::string>(help.value));
    EXPECT_EQ(platform::axValueAs<double>(help.value), 7.0);

    auto parent = platform::axValueAs<AXElement>(ax().copyAttribute(a, AX::parent).value);
    ASSERT_TRUE(parent);
    EXPECT_EQ(text(*parent, AX::role), "AXMenuBar");
    EXPECT_EQ(ax().copyActionNames(a).names, (std::vector<std::string>{"AXPress", "AXShowMenu"}));

    // Trust is checked on each call, so an element obtained earlier is refused too, as is a new
    // observer.
    desktop.setAccessibilityTrusted(false);
    EXPECT_FALSE(ax().isProcessTrusted());
    EXPECT_EQ(ax().copyAttribute(a, AX::role).error, AXError::apiDisabled);
    EXPECT_EQ(ax().createObserver(pidOf("com.example.A"), [](const AXElement&, std::string_view) {}).error,
        AXError::apiDisabled);
}

namespace {

// The tuple holds, in order, whether the press opens the menu, the raw result it returns, whether
// a menu is expected, and the expected error.
class AccessibilityActionTest : public SimulatedAccessibilityTest,
                                public ::testing::WithParamInterface<std::tuple<bool, int, bool, AXError>> {
protected:
    void adjust(sim::Scenario& scenario) override
    {
        // Only the press behaviour changes; A keeps the menu and actions that SetUp gave it.
        auto& a = scenario.apps[2].items[0].accessibility;
        a.press.opensMenu = std::get<0>(GetParam());
        a.press.result = std::get<1>(GetParam());
    }
};

} // namespace

TEST_P(AccessibilityActionTest, PressAnswersAndOpensTheMenuAsTheItemDoes)
{
    const auto [opens, result, menuOpens, error] = GetParam();
    const AXElement a = itemOf("com.example.A");
    EXPECT_EQ(ax().performAction(a, AX::press), error);
    // The open menu must show in three places alike: under the item, in the desktop's own state
    // and under the application element.
    EXPECT_EQ(showsMenu(a), menuOpens);
    EXPECT_EQ(desktop.openForeignMenu().has_value(), menuOpens);
    EXPECT_EQ(showsMenu(ax().applicationElement(pidOf("com.example.A"))), menuOpens);
}

// In each row the expected menu follows the first value and the expected error the second. A
// caller can't conclude from an error that no menu opened, nor from success that one did.
INSTANTIATE_TEST_SUITE_P(Outcomes, AccessibilityActionTest,
    ::testing::Values(std::make_tuple(true, 0, true, AXError::success),
        // A toggle-type item: the press works and nothing shows.
        std::make_tuple(false, 0, false, AXError::success),
        // "Cannot complete" although the menu did open, and without it.
        std::make_tuple(true, -25204, true, AXError::cannotComplete),
        std::make_tuple(false, -25204, false, AXError::cannotComplete),
        std::make_tuple(false, -25200, false, AXError::failure)));

TEST_F(SimulatedAccessibilityTest, ActionsAnItemDoesNotOfferAreUnsupported)
{
    EXPECT_EQ(ax().performAction(itemOf("com.example.B"), AX::showMenu), AXError::actionUnsupported);
    // An item without a menu answers the press and shows nothing.
    EXPECT_EQ(ax().performAction(itemOf("com.example.B"), AX::press), AXError::success);
    EXPECT_FALSE(desktop.openForeignMenu());
}

TEST_F(SimulatedAccessibilityTest, SlowAndHungApplicationsAreWaitedForOnTheVirtualClock)
{
    AXElement slow = itemOf("com.example.C");
    // Compared with the absolute uptime, so this must stay the first use of C in the test; another
    // read before it would add 0.05.
    EXPECT_DOUBLE_EQ(loop.uptime(), 0.05 * 2); // the extras bar, then its children
    // Taken before the timeout is set, so the difference of exactly 0.05 also shows that setting
    // it costs no time.
    const double before = loop.uptime();
    ASSERT_EQ(ax().setMessagingTimeout(slow, 0.12), AXError::success);
    EXPECT_EQ(text(slow, AX::description), "C");
    EXPECT_DOUBLE_EQ(loop.uptime() - before, 0.05);

    // The same application hung: every call waits out the caller's timeout and cannot complete.
    auto hung = plainScenario();
    hung.apps[4].accessibility.hung = true;
    desktop.load(hung);
    // The desktop was loaded anew, so the element is made again from the current process
    // identifier.
    AXElement app = ax().applicationElement(pidOf("com.example.C"));
    ASSERT_EQ(ax().setMessagingTimeout(app, 0.12), AXError::success);

    // On a worker (the shelf's scan queue): the worker waits 0.12 s of virtual time.
    platform::WorkerQueue scan("test.scan", &loop);
    // Written on the worker and read on the main thread, hence atomic. The -1 means that no answer
    // has come yet.
    std::atomic<double> answeredAt{-1};
    std::atomic<int> error{0};
    const double start = loop.uptime();
    scan.async([&] {
        error = platform::rawValue(ax().copyAttribute(app, AX::extrasMenuBar).error);
        answeredAt = loop.uptime();
    });
    // Stops just short of the timeout: after 0.119 s the worker is still waiting, and the next
    // 0.001 s brings it to 0.12.
    loop.advance(0.119);
    EXPECT_EQ(answeredAt.load(), -1);
    loop.advance(0.001);
    // Advancing the clock only releases the worker; it still needs real time to store its results.
    scan.waitUntilIdle();
    EXPECT_DOUBLE_EQ(answeredAt.load() - start, 0.12);
    EXPECT_EQ(error.load(), -25204);

    // On the main thread the call blocks it for the timeout, here the system default of 6 s.
    const double mainStart = loop.uptime();
    // The timeout belongs to the reference, so this newly made element doesn't have the 0.12 set
    // on app.
    EXPECT_EQ(
        ax().copyAttribute(ax().applicationElement(pidOf("com.example.C")), AX::role).error, AXError::cannotComplete);
    EXPECT_DOUBLE_EQ(loop.uptime() - mainStart, 6.0);
}

TEST_F(SimulatedAccessibilityTest, MenuObserversHearTheCloseOnlyWhileTheirSourceIsInTheLoop)
{
    const AXElement a = itemOf("com.example.A");
    std::vector<std::string> heard;
    auto created = ax().createObserver(
        pidOf("com.example.A"), [&](const AXElement&, std::string_view name) { heard.emplace_back(name); });
    ASSERT_EQ(created.error, AXError::success);
    auto observer = created.observer;
    EXPECT_EQ(observer->addNotification(a, AX::menuClosed), AXError::success);
    EXPECT_EQ(observer->addNotification(a, AX::elementDestroyed), AXError::success);
    // A second registration of the same notification on the same element is refused, and the first
    // stays in force, as the single delivery below shows.
    EXPECT_EQ(observer->addNotification(a, AX::menuClosed), AXError::notificationAlreadyRegistered);
    observer->addRunLoopSourceToMainLoop();

    ASSERT_EQ(ax().performAction(a, AX::press), AXError::success);
    ASSERT_TRUE(showsMenu(a));
    desktop.pressKeyChord("escape");
    EXPECT_FALSE(showsMenu(a));
    EXPECT_TRUE(heard.empty()); // delivered on the main queue, not from inside the close
    loop.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"AXMenuClosed"}));

    // A close already on its way is dropped when the source goes first.
    ASSERT_EQ(ax().performAction(a, AX::showMenu), AXError::success);
    desktop.pressKeyChord("escape");
    // The order matters: the close is already queued but the loop hasn't run, so removing the
    // source now must discard it.
    observer->removeRunLoopSourceFromMainLoop();
    loop.runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);

    // Registrations outlive the removal of the source, so the quit is heard without registering
    // again. The dropped close doesn't turn up late.
    observer->addRunLoopSourceToMainLoop();
    ASSERT_TRUE(desktop.quit("com.example.A"));
    loop.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"AXMenuClosed", "AXUIElementDestroyed"}));
}

TEST_F(SimulatedAccessibilityTest, HitTestsFindTheTopmostThingAndNeverAHiddenItem)
{
    const AXElement system = ax().systemWideElement();
    // Takes points counted from the bottom of the screen, as the status bar gives them, and flips
    // them for the hit test, which counts from the top.
    auto at = [&](platform::Point p) { return ax().elementAtPosition(system, float(p.x), float(982 - p.y)); };
    const auto aFrame = desktop.statusBar().find("a.item")->committedFrame();
    const auto hitA = at(aFrame.center());
    ASSERT_EQ(hitA.error, AXError::success);
    EXPECT_EQ(hitA.element, itemOf("com.example.A"));

    // C hides (the allow-list leaves it out) on a system that drops hidden items: it is not
    // listed, and its place finds the bar.
    desktop.options().hiddenItemsReading = sim::HiddenItemsReading::absent;
    // Kept from before the item hides, both as the place to probe and as the last shown frame to
    // compare with.
    const auto cFrame = desktop.statusBar().find("C")->committedFrame();
    desktop.statusBar().setAllowListFilter(std::set<std::string>{"com.example.a", "com.example.b"});
    desktop.settle();
    EXPECT_TRUE(itemsOf("com.example.C").empty());
    const auto hidden = at(cFrame.center());
    ASSERT_EQ(hidden.error, AXError::success);
    EXPECT_EQ(text(hidden.element, AX::role), "AXMenuBar");

    // Where hidden items stay readable, they keep the frame they last showed.
    desktop.options().hiddenItemsReading = sim::HiddenItemsReading::lastShownFrame;
    ASSERT_EQ(itemsOf("com.example.C").size(), 1u);
    EXPECT_EQ(platform::axValueAs<platform::Point>(ax().copyAttribute(itemOf("com.example.C"), AX::position).value),
        (platform::Point{cFrame.minX(), 982 - cFrame.maxY()}));
    desktop.statusBar().setAllowListFilter(std::nullopt);
    desktop.settle();

    // A panel of this program over the item takes the point; its image element leads back.
    sim::SimulatedWindowSystem windows(desktop.screens(), desktop.workspace());
    desktop.attachWindowSystem(&windows);
    // The panel starts 5 points left of and below the item and is 40 on a side, so it reaches 35
    // points past the item's corner and covers its centre.
    auto panel = windows.makePanel(platform::Rect(aFrame.minX() - 5, aFrame.minY() - 5, 40, 40), 0);
    panel->setLevel(platform::WindowLevel::statusBar);
    panel->orderFrontRegardless();
    EXPECT_EQ(text(at(aFrame.center()).element, AX::role), "AXWindow");
    panel->orderOut();
    EXPECT_EQ(at(aFrame.center()).element, itemOf("com.example.A"));
    // The window system is a local object and the desktop holds a pointer to it, so it is detached
    // before it goes out of scope.
    desktop.attachWindowSystem(nullptr);
}

TEST_F(SimulatedAccessibilityTest, TrustTakenAwayStopsAReaderMidWay)
{
    platform::WorkerQueue scan("test.trust", &loop);
    // Starts at 1, which neither success (0) nor the expected error gives, so a read that never
    // ran would be noticed.
    std::vector<int> results(3, 1);
    const AXElement app = ax().applicationElement(pidOf("com.example.C"));
    scan.async([&] {
        for (size_t i = 0; i < results.size(); ++i)
            results[i] = platform::rawValue(ax().copyAttribute(app, AX::role).error);
    });
    loop.advance(0.05); // the first answer arrives; the second is on its way
    desktop.setAccessibilityTrusted(false);
    loop.advance(0.05);
    scan.waitUntilIdle();
    // The second read was under way when trust went and fails as the third does: trust counts when
    // the answer arrives, not only when the call starts.
    EXPECT_EQ(results, (std::vector<int>{0, -25211, -25211}));
    desktop.setAccessibilityTrusted(true);
    // The same reference works again once trust is back.
    EXPECT_EQ(ax().copyAttribute(app, AX::role).error, AXError::success);
}

TEST_F(SimulatedAccessibilityTest, ASynthesizedClickOpensAnotherApplicationsMenuAndCarriesItsMarker)
{
    constexpr int64_t kMarker = 0x54564C4E;
    std::vector<platform::Event> seen;
    auto monitor = env.input().addGlobalMonitor(
        platform::eventMask(platform::EventType::leftMouseDown) | platform::eventMask(platform::EventType::leftMouseUp),
        [&](const platform::Event& e) { seen.push_back(e); });
    auto& events = env.eventPosting();
    ASSERT_TRUE(events.preflightPostEventAccess());
    const auto frame = desktop.statusBar().find("a.item")->committedFrame();
    const platform::Point centre{frame.center().x, 982 - frame.center().y};

    // From a worker, as the item action clicks: down, a short wait, up.
    platform::WorkerQueue action("test.action", &loop);
    std::atomic<bool> downHeld{false};
    action.async([&] {
        platform::SyntheticMouseEvent down;
        down.location = centre;
        down.sourceUserData = kMarker;
        events.post(down);
        // Waits on the virtual clock, so the button stays down for 0.04 s and the next line
        // samples it between the two events.
        loop.sleep(0.04);
        downHeld = events.isButtonDown(platform::MouseButtons::left);
        // Copied from the press, so the release has the same location and marker, as the monitor's
        // check of both events requires.
        auto up = down;
        up.type = platform::EventType::leftMouseUp;
        events.post(up);
    });
    // Covers the 0.04 s wait with room to spare, so both events are posted by the time the worker
    // is idle.
    loop.advance(0.1);
    action.waitUntilIdle();
    EXPECT_EQ(desktop.openForeignMenu(), "A");
    EXPECT_TRUE(downHeld.load());
    EXPECT_FALSE(events.isButtonDown(platform::MouseButtons::left));
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& e : seen) {
        EXPECT_EQ(e.sourceUserData, kMarker);
        EXPECT_EQ(e.clickCount, 1);
        EXPECT_EQ(e.targetProcessIdentifier, pidOf("com.example.A"));
    }
    EXPECT_EQ(events.cursorLocation(), centre);
    events.warpCursor(platform::Point{10, 12});
    // The cursor is warped in coordinates from the top and the mouse location is read from the
    // bottom: y 12 becomes 970.
    EXPECT_EQ(env.input().mouseLocation(), (platform::Point{10, 982 - 12}));

    // Without post-event access the system drops posted events without a word.
    desktop.closeForeignMenu();
    // The menu was closed first, so an open menu at the end could only come from the event posted
    // below.
    desktop.eventPosting().setAccess(false);
    EXPECT_FALSE(events.preflightPostEventAccess());
    platform::SyntheticMouseEvent again;
    again.location = centre;
    events.post(again);
    loop.advance(0.1);
    EXPECT_FALSE(desktop.openForeignMenu());
}
