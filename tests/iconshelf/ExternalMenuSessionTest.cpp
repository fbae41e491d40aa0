/*
 * Tests ExternalMenuAccessSession, which watches another application's menu and calls back once
 * when access to it is over. The fixture loads two simulated applications; most tests open a menu
 * through `desktop`, start a session with watch() and count its callbacks in sessionEnds. Time
 * passes in loop.advance(), so a delayed check or the watchdog runs during those calls. The last
 * test works through StatusBarController instead, where the end of a session must close the access
 * it belongs to and no other.
 */
#include "statusbar/StatusBarController.h"
#include "tests/iconshelf/MenuActionDesktop.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tovalin;
using namespace tovalin::testing;

class ExternalMenuSession : public MenuActionDesktop {
protected:
    void SetUp() override
    {
        load({app("com.example.menu", "Menu", {menuItem("menu", {"AXPress"})}),
            app("com.example.other", "Other", {menuItem("other", {"AXPress"})})});
        scan();
    }

    platform::AXElement element(std::string_view appName) { return scanned(appName).element; }
    void open(std::string_view item) { desktop.pressForeignItem(desktop.statusBar().find(item)); }
    // Assigning destroys the previous session after the new one is built. A session still running
    // would add its own end to sessionEnds, so these tests end one before watching again.
    void watch(std::string_view appName)
    {
        session = std::make_unique<ExternalMenuAccessSession>(env, element(appName), [this] { ++sessionEnds; });
    }
    /// Ends 0.2 s after `interaction`, not before.
    void expectEndsAfterACheck(const std::function<void()>& interaction)
    {
        // 0.19 s and then 0.02 s more put the two looks on either side of 0.2 s, so that no result
        // hangs on fractions adding up to exactly 0.2.
        const int before = sessionEnds;
        interaction();
        loop.advance(0.19);
        EXPECT_EQ(sessionEnds, before);
        loop.advance(0.02);
        EXPECT_EQ(sessionEnds, before + 1);
        EXPECT_TRUE(session->isStopped());
    }
    void deliverToOthers(platform::EventType type, uint16_t keyCode = 0)
    {
        platform::Event e;
        e.type = type;
        e.keyCode = keyCode;
        desktop.input().deliverToOthers(e);
    }
};

TEST_F(ExternalMenuSession, EndsWhenTheMenuClosesTheUserClicksElsewhereOrPressesAClosingKey)
{
    const std::map<std::string, std::function<void()>> ways = {
        {"menu closed", [this] { desktop.closeForeignMenu(); }},
        {"click elsewhere",
            [this] {
                desktop.clickAt({700, 500});
            }},
        {"right mouse up",
            [this] {
                // The menu is closed first: a mouse-up over an open menu does not end a session,
                // as the next test shows for the left button.
                desktop.closeForeignMenu();
                deliverToOthers(platform::EventType::rightMouseUp);
            }},
        {"escape", [this] { desktop.pressKeyChord("escape"); }},
        {"return", [this] { desktop.pressKeyChord("return"); }},
        {"keypad enter", [this] { desktop.pressKeyChord("enter"); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        sessionEnds = 0;
        open("menu");
        watch("Menu");
        expectEndsAfterACheck(way);
        // A close and a mouse-up can each ask for a check; the extra second shows that they still
        // make one end.
        loop.advance(1);
        EXPECT_EQ(sessionEnds, 1);
    }
}

TEST_F(ExternalMenuSession, AMouseUpOverTheOpenMenuAndOtherKeysKeepTheSession)
{
    open("menu");
    watch("Menu");
    deliverToOthers(platform::EventType::leftMouseUp);
    deliverToOthers(platform::EventType::keyDown, 48);
    deliverToOthers(platform::EventType::keyUp, 48);
    loop.advance(1);
    EXPECT_EQ(sessionEnds, 0);
    desktop.closeForeignMenu();
    loop.advance(1);
    ASSERT_EQ(sessionEnds, 1);
    watch("Menu");

    // With no menu showing now, Tab and the arrow keys still look at nothing; Return does.
    for (const auto* key : {"tab", "left", "down"})
        desktop.pressKeyChord(key);
    loop.advance(1);
    EXPECT_EQ(sessionEnds, 1);
    expectEndsAfterACheck([this] { desktop.pressKeyChord("return"); });
}

TEST_F(ExternalMenuSession, EndsAtOnceWhenTheApplicationQuitsAndAtTheWatchdog)
{
    open("menu");
    watch("Menu");
    desktop.quit("com.example.menu");
    // Advancing by 0 runs what is already due without moving the clock: quitting does not wait for
    // the 0.2 s check.
    loop.advance(0);
    EXPECT_EQ(sessionEnds, 1);

    open("other");
    watch("Other");
    // 299.9 s and 0.2 s more straddle the 300 s limit. The watchdog gives up the watch but leaves
    // the menu open.
    loop.advance(299.9);
    EXPECT_EQ(sessionEnds, 1);
    loop.advance(0.2);
    EXPECT_EQ(sessionEnds, 2);
    EXPECT_EQ(desktop.openForeignMenu(), "Other");
}

TEST_F(ExternalMenuSession, EndsExactlyOnceHoweverItIsStopped)
{
    open("menu");
    watch("Menu");
    session->stop();
    session->stop();
    desktop.closeForeignMenu();
    desktop.pressKeyChord("escape");
    // 400 s goes past the 300 s watchdog, so a timer left behind by stop() would show up as a
    // second end.
    loop.advance(400);
    session.reset();
    EXPECT_EQ(sessionEnds, 1);

    // A check already scheduled when it stops finds it stopped; destroying it ends nothing twice.
    open("menu");
    watch("Menu");
    desktop.closeForeignMenu();
    session->stop();
    loop.advance(1);
    EXPECT_EQ(sessionEnds, 2);

    // Destroying a session that is still running counts as its end, hence 3.
    watch("Other");
    session.reset();
    EXPECT_EQ(sessionEnds, 3);
}

TEST_F(ExternalMenuSession, OurOwnClickAndTheReleaseOfTheChoosingKeyNeverEndIt)
{
    // An item that needs the synthesized click and whose menu takes half a second to appear: the
    // click's marked mouse-up reaches the session well before the menu shows.
    load({app("com.example.late", "Late", {menuItem("late", {})})},
        [](sim::Scenario& s) { s.options.foreignMenuDelay = 0.5; });
    scan();
    const auto run = act(scanned("Late"));
    EXPECT_EQ(run.accepted, true);
    ASSERT_TRUE(session);
    loop.advance(2);
    EXPECT_EQ(sessionEnds, 0);
    EXPECT_EQ(desktop.openForeignMenu(), "Late");

    // The Return that chose the item is let go after the session began, before the menu shows.
    desktop.closeForeignMenu();
    loop.advance(1);
    ASSERT_EQ(sessionEnds, 1);
    watch("Late");
    // No menu is showing here, so a check would end the session; the release must not start one.
    desktop.releaseKey("return");
    loop.advance(1);
    EXPECT_EQ(sessionEnds, 1);
    open("late");
    expectEndsAfterACheck([this] { desktop.pressKeyChord("return"); });
}

TEST_F(ExternalMenuSession, AReplacedSessionEndingLateLeavesTheNewerAccessAlone)
{
    auto& bar = StatusBarController::shared();
    // The access has to begin before endingCurrentAccess() is called, since the callback belongs
    // to the access that is current when it is made. That is why the older session's late end
    // leaves the newer access active.
    bar.beginExternalMenuAccess();
    auto replaced = std::make_unique<ExternalMenuAccessSession>(
        env, element("Menu"), ExternalMenuAccessSession::endingCurrentAccess(bar));
    // A second activation takes over without stopping the first session.
    bar.beginExternalMenuAccess();
    auto current = std::make_unique<ExternalMenuAccessSession>(
        env, element("Other"), ExternalMenuAccessSession::endingCurrentAccess(bar));

    replaced.reset();
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());
    current.reset();
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());

    // A session stopped before the next activation begins ends its own access as usual.
    bar.beginExternalMenuAccess();
    auto first = std::make_unique<ExternalMenuAccessSession>(
        env, element("Menu"), ExternalMenuAccessSession::endingCurrentAccess(bar));
    first->stop();
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());
}
