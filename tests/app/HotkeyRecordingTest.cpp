/*
 * Checks how chords are shown as text and how a new one is recorded. During recording the
 * manager's key monitors take the presses: escape cancels, a key without a modifier is swallowed,
 * and a chord with one is stored at once and registered on the next loop turn. Until that turn the
 * stored chord and the registered one differ, which several checks rely on. The fixture starts
 * every recording test with the default chord registered and recording already begun.
 */
#include "app/HotkeyDisplay.h"
#include "app/HotkeyManager.h"
#include "app/SettingsKeys.h"
#include "platform/Event.h"
#include "tests/app/RecordingBarCommands.h"
#include "tests/support/DesktopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::platform;
using tovalin::testing::RecordingBarCommands;

namespace {

TEST(HotkeyDisplay, GlyphsInPlatformOrderThenTheKey)
{
    namespace F = ModifierFlags;
    // The second row gives its flags in reverse and still expects ⌃⌥⇧⌘, so the order comes from
    // the display code. A key without a letter shows # and its code, as in "⌘#96".
    const struct {
        HotkeyChord chord;
        const char* text;
    } cases[] = {
        {HotkeyChord::defaultDeep(), "⌥⇧⌘B"},
        {{0, F::command | F::shift | F::option | F::control}, "⌃⌥⇧⌘A"},
        {{40, F::option | F::control}, "⌃⌥K"},
        {{96, F::command}, "⌘#96"},
        {{53, F::shift}, "⇧#53"},
        // Bits outside the four modifiers show nothing.
        {{6, F::command | F::capsLock | F::function}, "⌘Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyDisplay::text(c.chord), c.text);

    // The position in the string is the key code: 'a' is 0, 'b' is 11 and 'y' is 16. The question
    // mark holds place 10, which has no letter, so that later letters keep their positions.
    const std::string letters = "asdfhgzxcv?bqweryt";
    for (std::uint16_t code = 0; code < letters.size(); ++code) {
        if (letters[code] == '?')
            EXPECT_FALSE(HotkeyDisplay::letter(code));
        else
            EXPECT_EQ(HotkeyDisplay::letter(code), letters[code]) << code;
    }
    EXPECT_EQ(HotkeyDisplay::letter(46), 'm');
    EXPECT_FALSE(HotkeyDisplay::letter(18)) << "digits have no letter";
}

/// Recording through the key monitors of the default desktop, the program's windows in front.
class HotkeyRecordingTest : public tovalin::testing::DesktopFixture {
protected:
    void SetUp() override
    {
        // The manager's monitor must exist before the probe is added, or the probe would also
        // record keys the manager swallows. The loop runs so that nothing from registration is
        // still queued when recording starts.
        manager().registerHotkeys();
        loop.runUntilIdle();
        // Key presses then go to this program, where the local monitor can take them.
        desktop.workspace().activateCurrentApplication(true);
        m_probe = desktop.input().addLocalMonitor(eventMask(EventType::keyDown), [this](const Event& event) {
            passed.push_back(event.keyCode);
            return std::optional<Event>(event);
        });
        manager().beginRecording(HotkeySlot::deep);
        // Removes the lines of the first registration, so that a later match can only come from
        // re-registering.
        log.clear();
    }

    HotkeyManager& manager() { return HotkeyManager::shared(); }
    // at(0) throws when nothing is registered, so the test fails instead of reading past the end.
    std::uint16_t registeredKeyCode() { return desktop.hotKeys().registrations().at(0).keyCode; }

    RecordingBarCommands bar{env};
    std::vector<std::uint16_t> passed;

private:
    Subscription m_probe;
};

TEST_F(HotkeyRecordingTest, EscapeEndsRecordingAndChangesNothing)
{
    // While a slot records, its display is the prompt; the chord returns when recording ends.
    EXPECT_EQ(manager().display(HotkeySlot::deep), "Press a new shortcut");
    desktop.pressKeyChord("escape");
    loop.runUntilIdle();
    EXPECT_FALSE(manager().recording());
    EXPECT_EQ(manager().display(HotkeySlot::deep), "⌥⇧⌘B");
    // Cancelling must not write the default chord out as if the user had chosen it.
    EXPECT_FALSE(defaults.has(SettingsKeys::deepHotkey.name));
    EXPECT_EQ(registeredKeyCode(), 11);
    EXPECT_TRUE(passed.empty());
}

TEST_F(HotkeyRecordingTest, KeyWithoutModifierIsSwallowedAndRecordingGoesOn)
{
    desktop.pressKeyChord("a");
    // Caps lock and fn do not count as modifiers here, so this press is treated like the bare key
    // before it.
    desktop.pressKeyChord("caps+fn+a");
    loop.runUntilIdle();
    // recording() gives the slot being recorded, or nothing, so this checks both that it goes on
    // and for which slot.
    EXPECT_EQ(manager().recording(), HotkeySlot::deep);
    EXPECT_EQ(manager().display(HotkeySlot::deep), "Press a new shortcut");
    EXPECT_TRUE(passed.empty());
    EXPECT_FALSE(defaults.has(SettingsKeys::deepHotkey.name));
}

TEST_F(HotkeyRecordingTest, ChordWithModifierIsStoredAndRegisteredOnTheNextTurn)
{
    desktop.pressKeyChord("ctrl+opt+k");
    EXPECT_FALSE(manager().recording());
    EXPECT_EQ(manager().deepChord(), (HotkeyChord{40, ModifierFlags::control | ModifierFlags::option}));
    // 786432 is control 262144 plus option 524288, the ModifierFlags values and not the Carbon
    // ones.
    EXPECT_EQ(defaults.object(SettingsKeys::deepHotkey.name),
        PropertyValue(PropertyValue::Dictionary{{"keyCode", 40}, {"modifiers", 786432}}));
    EXPECT_EQ(manager().display(HotkeySlot::deep), "⌃⌥K");
    EXPECT_EQ(manager().keyEquivalent(HotkeySlot::deep), "k");
    EXPECT_EQ(registeredKeyCode(), 11) << "re-registered after the monitor has returned";

    loop.runUntilIdle();
    ASSERT_EQ(desktop.hotKeys().registrations().size(), 1u);
    EXPECT_EQ(registeredKeyCode(), 40);
    EXPECT_EQ(desktop.input().localMonitorCount(), 2u) << "ours and the probe";
    EXPECT_TRUE(log.contains("state", "Carbon hotkey registered OK (⌃⌥K system-wide)"));
    // The press that was recorded must not also count as a use of the shortcut.
    EXPECT_TRUE(bar.calls.empty());

    desktop.pressKeyChord("ctrl+opt+k");
    loop.runUntilIdle();
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"toggleBar(deep: true)"}));
}

TEST_F(HotkeyRecordingTest, OnlyTheFourModifiersAreRecordedAndKeysWithoutLetterShowTheirCode)
{
    // Caps lock and fn are dropped before storing, which leaves command alone. F5 has code 96 and
    // no letter, so the display shows the code and the key equivalent is empty.
    desktop.pressKeyChord("caps+fn+cmd+f5");
    EXPECT_EQ(manager().deepChord(), (HotkeyChord{96, ModifierFlags::command}));
    EXPECT_EQ(manager().display(HotkeySlot::deep), "⌘#96");
    EXPECT_EQ(manager().keyEquivalent(HotkeySlot::deep), "");
    EXPECT_EQ(manager().modifierMask(HotkeySlot::deep), ModifierFlags::command);
}

TEST_F(HotkeyRecordingTest, ChordTypedInAnotherApplicationIsRecordedThroughTheFallbackMonitor)
{
    // Gives up the default chord taken during setup, so that the other application can hold it and
    // the next registration is refused. Recording goes on through both calls.
    manager().unregisterHotkeys();
    desktop.hotKeys().holdChord({11, cmdKey | optionKey | shiftKey, "com.example.snap", false});
    manager().registerHotkeys();
    loop.runUntilIdle();
    ASSERT_EQ(desktop.input().globalMonitorCount(), 1u);
    // With "Files" in front the local monitor gets nothing, which leaves the global one to record
    // the chord.
    desktop.activate("com.example.files");

    desktop.pressKeyChord("cmd+shift+y");
    loop.runUntilIdle();
    EXPECT_EQ(manager().deepChord(), (HotkeyChord{16, ModifierFlags::command | ModifierFlags::shift}));
    // Only ⌥⇧⌘B is held elsewhere. The new ⇧⌘Y is free, so re-registering succeeds system-wide and
    // the fallback monitor goes away.
    EXPECT_TRUE(manager().didRegisterCarbon());
    EXPECT_EQ(desktop.input().globalMonitorCount(), 0u);
}

} // namespace
