/*
 * Checks the simulated system services from both ends: a scenario or a call on `desktop` sets the
 * stage, and the program's view through `env` is compared with it. Loading a scenario decides what
 * the machine offers, so a test edits its copy first and loads it before asking for anything. Key
 * presses and assertions take effect through the run loop, which therefore runs before the results
 * are read. The last test needs no desktop and reads a scenario straight from JSON.
 */
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::platform;
using namespace tovalin::testing;

namespace {

constexpr EventHotKeyID kToggleHotKeyID{fourCharCode("TVHK"), 2};
// The same modifiers as the typed chord cmd+opt+shift+b; together with key code 11, the B key,
// they name the chord registered below.
constexpr std::uint32_t kOptionShiftCommandKeys = cmdKey | optionKey | shiftKey;

class DesktopSystemServicesTest : public DesktopFixture {
protected:
    /// Counts key-downs the program's monitors see.
    void watchKeys()
    {
        // Returning the event passes it on, so counting does not swallow the key. The
        // subscriptions go into members because the counting must continue after this function
        // returns.
        m_local = env.input().addLocalMonitor(eventMask(EventType::keyDown), [this](const Event& event) {
            ++localKeys;
            return std::optional<Event>(event);
        });
        m_global = env.input().addGlobalMonitor(eventMask(EventType::keyDown), [this](const Event&) { ++globalKeys; });
    }

    /// Activates an assertion that allows `ids`; returns it.
    FrameworkObjectRef allow(std::vector<std::string> ids)
    {
        // The framework must be present in the loaded scenario and its library opened before this
        // is called: without it `classNamed` finds no class, and the results are dereferenced here
        // unchecked.
        auto& framework = env.menuBarFramework();
        auto configuration = framework.initWithAllowedSystemItems(
            framework.alloc(*framework.classNamed(kAssessmentConfigurationClass)), {0}, ids);
        auto assertion = framework.allocInit(*framework.classNamed(kAssessmentAssertionClass));
        framework.activateWithConfiguration(assertion, configuration, [](std::optional<FrameworkError>) {});
        // Activation completes in simulated time and the bar is laid out afterwards, so callers
        // can read the bar text as soon as this returns.
        loop.advance(1);
        desktop.settle();
        return assertion;
    }

    int localKeys = 0;
    int globalKeys = 0;

private:
    Subscription m_local;
    Subscription m_global;
};

} // namespace

TEST_F(DesktopSystemServicesTest, RegisteredChordReachesTheHandlerAndNoMonitor)
{
    desktop.load(plainScenario());
    watchKeys();
    std::vector<std::optional<EventHotKeyID>> fired;
    const auto handler = env.hotKeys().installEventHandler(
        {{kEventClassKeyboard, kEventHotKeyPressed}}, [&](const HotKeyEvent* event) {
            fired.push_back(event->hotKeyID());
            return noErr;
        });
    ASSERT_TRUE(handler.ref);
    auto hotKey = env.hotKeys().registerEventHotKey(11, kOptionShiftCommandKeys, kToggleHotKeyID, 0);
    ASSERT_TRUE(hotKey.ref);

    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    // One press gives one call carrying the registered ID. The sum below is zero only if neither
    // monitor saw the key.
    EXPECT_EQ(fired, (std::vector<std::optional<EventHotKeyID>>{kToggleHotKeyID}));
    EXPECT_EQ(localKeys + globalKeys, 0);

    // Unregistered, the chord goes to the front application like any key.
    env.hotKeys().unregisterEventHotKey(*hotKey.ref);
    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    // The handler is still installed, so the unchanged count shows that unregistering the chord
    // alone stops the calls. The press shows up in the global monitor, which watches keys going to
    // other applications.
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(globalKeys, 1);
}

TEST_F(DesktopSystemServicesTest, ScenarioChordHeldByAnotherApplicationIsRefusedAndTakenByIt)
{
    auto scenario = plainScenario();
    scenario.hotKeys.heldChords = {{11, kOptionShiftCommandKeys, "com.example.snapper", false}};
    desktop.load(scenario);
    watchKeys();

    EXPECT_EQ(env.hotKeys().registerEventHotKey(11, kOptionShiftCommandKeys, kToggleHotKeyID, 0).status,
        eventHotKeyExistsErr);
    // The chord is written in symbols here and in words above; both spellings reach the same key
    // code and modifiers.
    desktop.pressKeyChord("⌥⇧⌘B");
    loop.runUntilIdle();
    // The press goes to the owner named in the scenario, and the program's monitors do not see it.
    EXPECT_EQ(desktop.hotKeys().pressesTakenByOthers(), (std::vector<std::string>{"com.example.snapper"}));
    EXPECT_EQ(localKeys + globalKeys, 0);
}

TEST_F(DesktopSystemServicesTest, GoverningAssertionHidesEveryItemOffItsAllowList)
{
    auto scenario = plainScenario();
    // The default machine has no such framework, so this must be set before loading or
    // `openLibrary` fails.
    scenario.menuBarFramework.present = true;
    desktop.load(scenario);
    auto arrow = makeOwnItem(env.statusBar(), 24, "tovalin_toggle");
    desktop.settle();
    ASSERT_TRUE(env.menuBarFramework().openLibrary(kMenuBarFrameworkPath, kLoadNow | kLoadLocal));
    const auto before = desktop.menuBarText();
    ASSERT_EQ(before.find("hidden"), std::string::npos) << before;

    // Bundle identifiers match whatever their case; system-side items always stay.
    auto first = allow({"COM.EXAMPLE.A", "com.zellaklabs.tovalin.direct"});
    // Hidden items stay in the text with their width and a mark, so one string shows both order
    // and visibility. The clock, past the last bar sign, is on the system side.
    const std::string firstBar = "| tovalin_toggle[24] C[22 hidden] B[22 hidden] A[22] | Clock[100]";
    auto text = desktop.menuBarText();
    EXPECT_NE(text.find(firstBar), std::string::npos) << text;

    // A second active assertion governs while it lasts: the program's own item goes too.
    auto second = allow({"com.example.C"});
    text = desktop.menuBarText();
    // Allow lists are not merged: A, which the first assertion still allows, is hidden because the
    // second names C alone.
    EXPECT_NE(text.find("| tovalin_toggle[24 hidden] C[22] B[22 hidden] A[22 hidden] | Clock[100]"), std::string::npos)
        << text;

    env.menuBarFramework().invalidate(second);
    desktop.settle();
    text = desktop.menuBarText();
    // Ending the second assertion brings back the first one's view without activating it again.
    EXPECT_NE(text.find(firstBar), std::string::npos) << text;
    env.menuBarFramework().invalidate(first);
    desktop.settle();
    // With no assertion left, the text matches the one taken at the start exactly, so no mark or
    // width lingers.
    EXPECT_EQ(desktop.menuBarText(), before);
}

TEST_F(DesktopSystemServicesTest, DefaultMachineHasNoFrameworkLoginItemsAndAnEmptyFeed)
{
    EXPECT_EQ(env.system().osMajorVersion(), 27);
    EXPECT_FALSE(env.menuBarFramework().openLibrary(kMenuBarFrameworkPath, kLoadNow | kLoadLocal));
    EXPECT_FALSE(env.menuBarFramework().classNamed(kAssessmentAssertionClass));
    EXPECT_TRUE(env.loginItems().isAvailable());
    // Available and registered are separate answers: the service exists here, but nothing is
    // registered with it.
    EXPECT_EQ(env.loginItems().status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(desktop.updateFramework().feed().result, sim::UpdateFeedOptions::Result::noUpdate);
    EXPECT_FALSE(desktop.updateFramework().feed().startError);

    // A machine below 13 has no login-item service.
    desktop.load(plainScenario(12));
    EXPECT_FALSE(env.loginItems().isAvailable());
}

TEST_F(DesktopSystemServicesTest, ChangingPreferredLanguagesPostsTheLocaleChange)
{
    int posts = 0;
    auto observer
        = env.notifications().addObserver(std::string(kCurrentLocaleDidChange), [&](const Notification&) { ++posts; });
    desktop.setPreferredLanguages({"de-DE", "en-US"});
    EXPECT_EQ(env.system().preferredLanguages(), (std::vector<std::string>{"de-DE", "en-US"}));
    desktop.setPreferredLanguages({});
    EXPECT_TRUE(env.system().preferredLanguages().empty());
    // An empty list is stored as empty and posts like any other. The loop is not run in between,
    // so the posts arrive during the calls themselves.
    EXPECT_EQ(posts, 2);
}

TEST(DesktopSystemServicesScenario, SectionsAreReadFromTheDocumentAndBadOnesNamed)
{
    // Sections that are left out, the applications among them, are accepted, so a document may
    // name just what it changes.
    const auto scenario = sim::scenarioFromJson(nlohmann::json::parse(R"({
        "hotKeys": {"heldChords": [{"keyCode": 11, "modifiers": ["command"], "owner": "x"}]},
        "loginItems": {"status": "enabled"},
        "menuBarFramework": {"present": true, "activation": {"outcome": "never"}},
        "updateFeed": {"result": "updateAvailable", "version": "2.0"}
    })"));
    EXPECT_EQ(scenario.hotKeys.heldChords.size(), 1u);
    EXPECT_EQ(scenario.loginItems.status, LoginItemStatus::enabled);
    EXPECT_TRUE(scenario.menuBarFramework.present);
    EXPECT_EQ(scenario.menuBarFramework.activation.outcome, sim::ActivationScript::Outcome::never);
    EXPECT_EQ(scenario.updateFeed.version, "2.0");

    try {
        sim::scenarioFromJson(nlohmann::json::parse(R"({"loginItems": {"status": "on"}})"));
        // Reached only if the bad status was accepted. The message must carry the path of the
        // field, so that whoever wrote the scenario can find it.
        ADD_FAILURE() << "accepted a bad status";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("loginItems.status"), std::string::npos) << error.what();
    }
}
