/*
 * Checks the simulated hot key service on a virtual run loop, so that no real key press or waiting
 * is involved. A test registers a chord, feeds key presses through consumeKeyDown and then drains
 * the loop before it looks at what the handlers received. The return value of consumeKeyDown tells
 * whether a press was swallowed, which is a separate matter from whether a handler ran. Chords
 * held by other applications, injected failures and the JSON form of the options are covered as
 * well.
 */
#include "platform/sim/SimulatedHotKeys.h"
#include "platform/Event.h"
#include "platform/sim/VirtualRunLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

using namespace tovalin;
using namespace tovalin::platform;

namespace {

constexpr EventHotKeyID kToggleID{fourCharCode("TVHK"), 2};
// The chord exists in two encodings: this mask is what registration takes, while consumeKeyDown
// takes the ModifierFlags below. Both must name the same three modifiers, or the presses in these
// tests stop matching.
constexpr std::uint32_t kOptionShiftCommand = cmdKey | optionKey | shiftKey;
constexpr std::uint64_t kOptionShiftCommandFlags
    = ModifierFlags::command | ModifierFlags::option | ModifierFlags::shift;
constexpr std::uint16_t kKeyB = 11;

class SimulatedHotKeysTest : public ::testing::Test {
protected:
    // One delivery as the handler saw it. The id is empty when the event could not supply one,
    // which is different from a press with another id.
    struct Press {
        std::optional<EventHotKeyID> id;
        bool onMain = false;
    };

    // Records each press before returning the given answer, so a press is logged even if the
    // answer passes it on. A failed installation is reported but does not stop the test; the
    // caller then gets a default ref.
    EventHandlerRef installRecordingHandler(OSStatus answer = noErr)
    {
        auto result = hotKeys.installEventHandler(
            {{kEventClassKeyboard, kEventHotKeyPressed}}, [this, answer](const HotKeyEvent* event) {
                presses.push_back({event->hotKeyID(), loop.isMainThread()});
                return answer;
            });
        EXPECT_EQ(result.status, noErr);
        return result.ref.value_or(EventHandlerRef{});
    }

    // Declared before hotKeys, which is constructed from it and therefore has to be destroyed
    // first.
    sim::VirtualRunLoop loop;
    sim::SimulatedHotKeys hotKeys{loop};
    std::vector<Press> presses;
};

} // namespace

TEST_F(SimulatedHotKeysTest, RegisteredChordIsConsumedAndDeliveredToTheHandlerOnMain)
{
    installRecordingHandler();
    const auto registered = hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0);
    ASSERT_EQ(registered.status, noErr);
    ASSERT_TRUE(registered.ref);

    // Caps lock and fn do not take part in matching; a missing modifier or another key does.
    EXPECT_TRUE(
        hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags | ModifierFlags::capsLock | ModifierFlags::function));
    // Option is missing here, and the next line has the right modifiers with key 12 instead of 11.
    // Neither may be swallowed, which is why just one press is expected below.
    EXPECT_FALSE(hotKeys.consumeKeyDown(kKeyB, ModifierFlags::command | ModifierFlags::shift));
    EXPECT_FALSE(hotKeys.consumeKeyDown(12, kOptionShiftCommandFlags));
    // Handlers are judged only after the loop is drained, whereas the consumed answer is available
    // at once.
    loop.runUntilIdle();

    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].id, kToggleID);
    EXPECT_TRUE(presses[0].onMain);
}

TEST_F(SimulatedHotKeysTest, ChordHeldByAnotherApplicationIsRefusedAndGoesToItsHolder)
{
    // The last value decides whether the press still reaches the monitors: false swallows it, true
    // lets it through.
    hotKeys.holdChord({kKeyB, kOptionShiftCommand, "com.example.snapper", false});
    hotKeys.holdChord({kKeyB, cmdKey | controlKey, "com.example.reserver", true});
    installRecordingHandler();

    const auto refused = hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0);
    EXPECT_EQ(refused.status, eventHotKeyExistsErr);
    EXPECT_FALSE(refused.ref);
    // A refusal must leave no entry behind, otherwise the later registration of the same chord
    // would fail.
    EXPECT_TRUE(hotKeys.registrations().empty());

    // The holder's hot key consumes the press; a holder that only reserves the chord lets the
    // monitors see it.
    EXPECT_TRUE(hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags));
    EXPECT_FALSE(hotKeys.consumeKeyDown(kKeyB, ModifierFlags::command | ModifierFlags::control));
    loop.runUntilIdle();
    EXPECT_TRUE(presses.empty());
    // Both holders are credited in press order, even though the second press was reported as not
    // consumed.
    EXPECT_EQ(
        hotKeys.pressesTakenByOthers(), (std::vector<std::string>{"com.example.snapper", "com.example.reserver"}));

    // Once the holder lets go the chord can be registered.
    hotKeys.releaseChord(kKeyB, kOptionShiftCommand);
    EXPECT_EQ(hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0).status, noErr);
    // The application's own registration blocks a second one just as a foreign holder does, even
    // with the same id.
    EXPECT_EQ(hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0).status, eventHotKeyExistsErr);
}

TEST_F(SimulatedHotKeysTest, HandlerInstallationCanFailWhileRegistrationStillConsumesTheChord)
{
    // The injected status must come back unchanged from the installation, together with an empty
    // ref and no handler counted.
    hotKeys.setHandlerInstallFailure(-9870);
    const auto install = hotKeys.installEventHandler(
        {{kEventClassKeyboard, kEventHotKeyPressed}}, [](const HotKeyEvent*) { return noErr; });
    EXPECT_EQ(install.status, -9870);
    EXPECT_FALSE(install.ref);
    EXPECT_EQ(hotKeys.installedHandlerCount(), 0u);

    ASSERT_EQ(hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0).status, noErr);
    // Registration does not depend on a handler, so the chord is swallowed although nothing is
    // there to react to it.
    EXPECT_TRUE(hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags));
    loop.runUntilIdle();
}

TEST_F(SimulatedHotKeysTest, HandlerMayBeUnableToReadTheHotKeyID)
{
    installRecordingHandler();
    ASSERT_EQ(hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0).status, noErr);
    // The setting belongs to the moment of the press. It is switched back before the loop is
    // drained, yet the first press must still arrive without an id and the second with one.
    hotKeys.setHotKeyIDReadable(false);
    hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags);
    hotKeys.setHotKeyIDReadable(true);
    hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags);
    loop.runUntilIdle();

    ASSERT_EQ(presses.size(), 2u);
    EXPECT_FALSE(presses[0].id);
    EXPECT_EQ(presses[1].id, kToggleID);
}

TEST_F(SimulatedHotKeysTest, NewestHandlerRunsFirstAndUnhandledPassesOn)
{
    std::vector<std::string> order;
    auto older = hotKeys.installEventHandler({{kEventClassKeyboard, kEventHotKeyPressed}}, [&](const HotKeyEvent*) {
        order.push_back("older");
        return noErr;
    });
    auto newer = hotKeys.installEventHandler({{kEventClassKeyboard, kEventHotKeyPressed}}, [&](const HotKeyEvent*) {
        order.push_back("newer");
        // This answer hands the event to the next older handler; with noErr, "older" would be
        // missing from the order.
        return eventNotHandledErr;
    });
    // Installed last, so it would run first if handlers were not filtered by event kind. Its
    // absence from the expected order proves the filter.
    auto other = hotKeys.installEventHandler({{kEventClassKeyboard, 6}}, [&](const HotKeyEvent*) {
        order.push_back("other kind");
        return noErr;
    });
    ASSERT_TRUE(older.ref && newer.ref && other.ref);
    ASSERT_EQ(hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0).status, noErr);
    hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags);
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"newer", "older"}));
}

TEST_F(SimulatedHotKeysTest, UnregisteringAndRemovingEndDeliveryAndUnknownRefsAreRejected)
{
    const auto handler = installRecordingHandler();
    const auto hotKey = hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0);
    ASSERT_TRUE(hotKey.ref);

    EXPECT_EQ(hotKeys.unregisterEventHotKey(*hotKey.ref), noErr);
    // A ref is good for one removal. Using it again gives paramErr, and the chord passes through
    // unconsumed from then on.
    EXPECT_EQ(hotKeys.unregisterEventHotKey(*hotKey.ref), paramErr);
    EXPECT_FALSE(hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags));

    EXPECT_EQ(hotKeys.removeEventHandler(handler), noErr);
    EXPECT_EQ(hotKeys.removeEventHandler(handler), paramErr);
    // Registers again with the handler gone, to separate the two effects: the press is consumed,
    // but nothing is recorded.
    ASSERT_EQ(hotKeys.registerEventHotKey(kKeyB, kOptionShiftCommand, kToggleID, 0).status, noErr);
    EXPECT_TRUE(hotKeys.consumeKeyDown(kKeyB, kOptionShiftCommandFlags));
    loop.runUntilIdle();
    EXPECT_TRUE(presses.empty());
}

TEST(SimulatedHotKeysScenario, ReadsHeldChordsAndFaultsAndNamesBadFields)
{
    const auto options = sim::hotKeysOptionsFromJson(nlohmann::json::parse(R"({
        "heldChords": [{"keyCode": 11, "modifiers": ["command", "option", "shift"], "owner": "com.example.snapper"}],
        "handlerInstallFailure": -50,
        "hotKeyIDReadable": false
    })"));
    ASSERT_EQ(options.heldChords.size(), 1u);
    EXPECT_EQ(options.heldChords[0].keyCode, 11);
    EXPECT_EQ(options.heldChords[0].modifiers, kOptionShiftCommand);
    // The JSON leaves this field out, so a held chord swallows its press by default.
    EXPECT_FALSE(options.heldChords[0].reachesMonitors);
    EXPECT_EQ(options.handlerInstallFailure, -50);
    EXPECT_FALSE(options.hotKeyIDReadable);

    // Each row pairs a rejected input with text its error must contain. 70000 is above 65535 and
    // does not fit a 16-bit key code. The wrongly typed flag in the last row is reported under
    // "hotKeys", not under its own name.
    const struct {
        const char* json;
        const char* mentions;
    } bad[] = {
        {R"({"heldChord": []})", "heldChord"},
        {R"({"heldChords": [{"keyCode": 70000}]})", "keyCode"},
        {R"({"heldChords": [{"keyCode": 1, "modifiers": ["hyper"]}]})", "hyper"},
        {R"({"hotKeyIDReadable": "yes"})", "hotKeys"},
    };
    for (const auto& c : bad) {
        try {
            sim::hotKeysOptionsFromJson(nlohmann::json::parse(c.json));
            // Records the failure without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
        }
    }
}
