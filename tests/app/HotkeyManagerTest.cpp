/*
 * Drives HotkeyManager against a simulated desktop and follows a chord from stored defaults to a
 * bar toggle. Registration first tries a system-wide hot key, with a local monitor beside it; when
 * that fails, a global monitor is added as the fallback. Toggles and conflict flags arrive through
 * the run loop, so tests call runUntilIdle before reading them. The bar's recorded calls, the log
 * and the desktop's registration and monitor counts show which path was taken.
 */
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

// The default chord's modifiers in Carbon bits, which differ from the ModifierFlags bits used in
// the stored form.
constexpr std::uint32_t kCarbonOptionShiftCommand = cmdKey | optionKey | shiftKey;
const std::string kConflictWarning
    = "⚠️ Shortcut conflict detected: One or more global shortcuts are already occupied by "
      "another application (e.g. screenshot tools).";
// A single entry, so comparing with it also proves that one press did not toggle twice.
const std::vector<std::string> kToggled{"toggleBar(deep: true)"};

/// The default desktop with "Files" in front and the bar's commands recorded.
class HotkeyManagerTest : public tovalin::testing::DesktopFixture {
protected:
    HotkeyManager& manager() { return HotkeyManager::shared(); }

    /// Another application holds ⌥⇧⌘B; the press still reaches key monitors when `reachesMonitors`.
    void holdDefaultChordElsewhere(bool reachesMonitors)
    {
        desktop.hotKeys().holdChord({11, kCarbonOptionShiftCommand, "com.example.snap", reachesMonitors});
    }
    // A local monitor sees only events delivered to this program, so its windows must be in front
    // before keys are pressed.
    void bringOwnWindowsToFront() { desktop.workspace().activateCurrentApplication(true); }

    /// A local monitor added after the manager's: it sees only what the manager lets through.
    void watchPassingKeys()
    {
        // Returning the event passes it on unchanged, so the probe records without swallowing. It
        // must be added after registerHotkeys, or it would see keys before the manager has had its
        // turn.
        m_probe = desktop.input().addLocalMonitor(eventMask(EventType::keyDown), [this](const Event& event) {
            passed.push_back(event.keyCode);
            return std::optional<Event>(event);
        });
    }

    RecordingBarCommands bar{env};
    std::vector<std::uint16_t> passed;

private:
    Subscription m_probe;
};

TEST_F(HotkeyManagerTest, StoredChordIsReadOnlyInItsExactShape)
{
    using Dict = PropertyValue::Dictionary;
    const auto controlOption = static_cast<std::int64_t>(ModifierFlags::control | ModifierFlags::option);
    // A chord is accepted only if both entries are integers, the key code fits 16 bits and some
    // modifier is set. 70000 is above 65535, and 11.0 is refused although its value is whole. Bits
    // beyond the four modifiers do not disqualify a chord: 0x10000 comes back as capsLock.
    const struct {
        const char* name;
        PropertyValue stored;
        std::optional<HotkeyChord> chord;
    } cases[] = {
        {"recorded chord", Dict{{"keyCode", 40}, {"modifiers", controlOption}},
            HotkeyChord{40, ModifierFlags::control | ModifierFlags::option}},
        {"extra bits kept as stored", Dict{{"keyCode", 11}, {"modifiers", controlOption | 0x10000}},
            HotkeyChord{11, ModifierFlags::control | ModifierFlags::option | ModifierFlags::capsLock}},
        {"key code out of range", Dict{{"keyCode", 70000}, {"modifiers", controlOption}}, std::nullopt},
        {"negative modifiers", Dict{{"keyCode", 11}, {"modifiers", -1}}, std::nullopt},
        {"string key code", Dict{{"keyCode", "11"}, {"modifiers", controlOption}}, std::nullopt},
        {"real key code", Dict{{"keyCode", 11.0}, {"modifiers", controlOption}}, std::nullopt},
        {"boolean modifiers", Dict{{"keyCode", 11}, {"modifiers", true}}, std::nullopt},
        {"missing modifiers", Dict{{"keyCode", 11}}, std::nullopt},
        {"no modifier at all", Dict{{"keyCode", 11}, {"modifiers", 0}}, std::nullopt},
        {"not a dictionary", PropertyValue("⌥⇧⌘B"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyChord::fromStored(c.stored), c.chord) << c.name;
}

TEST_F(HotkeyManagerTest, UnusableStoredChordFallsBackToTheDefaultAndIsLeftAlone)
{
    // 0x1A0000 is shift 0x20000, option 0x80000 and command 0x100000 added up, a valid mask, so
    // the key code alone makes this chord unusable.
    const PropertyValue stored(PropertyValue::Dictionary{{"keyCode", 70000}, {"modifiers", 0x1A0000}});
    defaults.set(SettingsKeys::deepHotkey.name, stored);
    EXPECT_EQ(manager().deepChord(), HotkeyChord::defaultDeep());
    EXPECT_EQ(manager().display(HotkeySlot::deep), "⌥⇧⌘B");
    // Falling back must not write the default over the user's entry.
    EXPECT_EQ(defaults.object(SettingsKeys::deepHotkey.name), stored);
    EXPECT_TRUE(log.contains("state", "hotkey stored chord ignored (keyCode out of range)"));
}

TEST_F(HotkeyManagerTest, RegistersTheChordSystemWideAndAPressTogglesOnTheMainQueue)
{
    // Stored before registering, because registerHotkeys takes the chord from the defaults.
    defaults.set(
        SettingsKeys::deepHotkey.name, HotkeyChord{40, ModifierFlags::control | ModifierFlags::option}.storedForm());
    manager().registerHotkeys();

    const auto registrations = desktop.hotKeys().registrations();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].keyCode, 40);
    // The stored flags have been translated to Carbon bits on the way to the registration.
    EXPECT_EQ(registrations[0].modifiers, controlKey | optionKey);
    EXPECT_EQ(registrations[0].id, HotkeyManager::hotKeyIDToggleDeep);
    EXPECT_TRUE(manager().didRegisterCarbon());
    EXPECT_EQ(desktop.input().localMonitorCount(), 1u);
    // The global monitor belongs to the fallback; with a working hot key it could report the same
    // press again.
    EXPECT_EQ(desktop.input().globalMonitorCount(), 0u);
    // The line names the chord actually registered.
    EXPECT_EQ(log.lines("state").back(), "Carbon hotkey registered OK (⌃⌥K system-wide)");

    desktop.pressKeyChord("ctrl+opt+k");
    EXPECT_TRUE(bar.calls.empty()) << "the toggle is queued, not run inside the handler";
    loop.runUntilIdle();
    EXPECT_EQ(bar.calls, kToggled);
    EXPECT_TRUE(bar.allOnMain);
    EXPECT_TRUE(log.contains("state", "carbon hotkey fired, id=2"));
    EXPECT_FALSE(manager().hasHotkeyConflict());
    EXPECT_TRUE(log.processLines().empty());
}

TEST_F(HotkeyManagerTest, RegisteringAgainLeavesOneSetAndUnregisteringRemovesEverything)
{
    // The system-wide pass must come first, since the chord held in the second pass is not
    // released. Each pass ends unregistered, so the next one starts from zero.
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "fallback" : "system-wide");
        if (refused)
            holdDefaultChordElsewhere(false);
        manager().registerHotkeys();
        // The second call has to remove the first set before adding its own, or the counts below
        // would be 2.
        manager().registerHotkeys();
        loop.runUntilIdle();
        // A refused chord leaves no registration, but the handler and the local monitor are there
        // in both passes.
        EXPECT_EQ(desktop.hotKeys().registrations().size(), refused ? 0u : 1u);
        EXPECT_EQ(desktop.hotKeys().installedHandlerCount(), 1u);
        EXPECT_EQ(desktop.input().localMonitorCount(), 1u);
        EXPECT_EQ(desktop.input().globalMonitorCount(), refused ? 1u : 0u);

        manager().unregisterHotkeys();
        EXPECT_TRUE(desktop.hotKeys().registrations().empty());
        EXPECT_EQ(desktop.hotKeys().installedHandlerCount(), 0u);
        EXPECT_EQ(desktop.input().localMonitorCount(), 0u);
        EXPECT_EQ(desktop.input().globalMonitorCount(), 0u);
        // The flag has to fall with the registration, otherwise it would still report a hot key
        // that is gone.
        EXPECT_FALSE(manager().didRegisterCarbon());
    }
}

TEST_F(HotkeyManagerTest, RefusedChordIsPublishedAndTheFallbackMonitorTogglesFromOtherApplications)
{
    // With true the press still gets to key monitors, which the fallback needs in order to see it.
    holdDefaultChordElsewhere(true);
    int changes = 0;
    // The connection is kept in a local so that it stays alive while changes are counted.
    auto observing = manager().changed().connect([&] { ++changes; });
    manager().registerHotkeys();

    EXPECT_FALSE(manager().didRegisterCarbon());
    EXPECT_FALSE(manager().hasConflictDeep()) << "the conflict is published after the call returns";
    EXPECT_EQ(changes, 0);
    loop.runUntilIdle();
    EXPECT_TRUE(manager().hasConflictDeep());
    EXPECT_TRUE(manager().hasHotkeyConflict());
    EXPECT_EQ(manager().conflictMessage(), kConflictWarning);
    // Flag and message are published with a single notification, not one for each.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(log.contains("state", "Carbon hotkey failed -> passive monitor fallback"));
    EXPECT_EQ(log.processLines(),
        (std::vector<std::string>{"Tovalin: Carbon hotkey registration had issues; installing fallback monitor.",
            "Tovalin: Hotkey conflict detected. statusDeep=-9878"}));
    // The handler stays installed although its hot key was refused.
    EXPECT_EQ(desktop.hotKeys().installedHandlerCount(), 1u);
    // This monitor is the fallback; it catches the press below while "Files" is in front.
    EXPECT_EQ(desktop.input().globalMonitorCount(), 1u);

    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    EXPECT_EQ(bar.calls, kToggled);

    // Once the holder lets go, the next registration clears the conflict.
    desktop.hotKeys().releaseChord(11, kCarbonOptionShiftCommand);
    // A new registration retries the system-wide path from the start, and success also takes the
    // fallback monitor away.
    manager().registerHotkeys();
    loop.runUntilIdle();
    EXPECT_TRUE(manager().didRegisterCarbon());
    EXPECT_FALSE(manager().hasConflictDeep());
    EXPECT_FALSE(manager().hasHotkeyConflict());
    EXPECT_EQ(manager().conflictMessage(), "");
    EXPECT_EQ(desktop.input().globalMonitorCount(), 0u);
}

TEST_F(HotkeyManagerTest, RefusedHandlerSkipsTheRegistrationAndKeepsTheHotKeyConflictFlag)
{
    holdDefaultChordElsewhere(false);
    manager().registerHotkeys();
    loop.runUntilIdle();
    // The test is about a flag that survives, so it has to be set before the second registration.
    ASSERT_TRUE(manager().hasConflictDeep());

    // Freeing the chord leaves the handler as the only thing that can fail. hasConflictDeep
    // staying true then shows that a registration which never reached the hot key does not touch
    // that flag.
    desktop.hotKeys().releaseChord(11, kCarbonOptionShiftCommand);
    desktop.hotKeys().setHandlerInstallFailure(-9870);
    // Drops the lines of the first registration so that the exact comparison below covers only the
    // second.
    log.clear();
    manager().registerHotkeys();
    loop.runUntilIdle();

    EXPECT_TRUE(desktop.hotKeys().registrations().empty()) << "no hot key without its handler";
    EXPECT_TRUE(manager().hasHotkeyConflict());
    EXPECT_TRUE(manager().hasConflictDeep()) << "only the hot key's own refusal sets it";
    EXPECT_EQ(manager().conflictMessage(), kConflictWarning);
    // No "Hotkey conflict detected" line is expected, because the hot key was not tried and has no
    // status to report.
    EXPECT_EQ(log.processLines(),
        (std::vector<std::string>{"Tovalin: InstallEventHandler failed with OSStatus=-9870",
            "Tovalin: Carbon hotkey registration had issues; installing fallback monitor."}));
}

TEST_F(HotkeyManagerTest, HandlerActsOnTheIdentifierNumberOnly)
{
    manager().registerHotkeys();
    auto& hotKeys = env.hotKeys();
    // Key codes 0 and 1 are A and S. The first hot key has the manager's signature with id 1, the
    // second a foreign signature with id 2, so each differs from the real one in one part only.
    ASSERT_EQ(hotKeys.registerEventHotKey(0, cmdKey | controlKey, {fourCharCode("TVHK"), 1}, 0).status, noErr);
    ASSERT_EQ(hotKeys.registerEventHotKey(1, cmdKey | controlKey, {fourCharCode("XXXX"), 2}, 0).status, noErr);

    desktop.pressKeyChord("cmd+ctrl+a");
    loop.runUntilIdle();
    // The handler runs and logs the id, but only id 2 leads to a toggle.
    EXPECT_TRUE(bar.calls.empty());
    EXPECT_TRUE(log.contains("state", "carbon hotkey fired, id=1"));

    desktop.pressKeyChord("cmd+ctrl+s");
    loop.runUntilIdle();
    EXPECT_EQ(bar.calls, kToggled) << "another signature with id 2 still toggles";

    // A pressed event whose identifier cannot be read is ignored without a line.
    desktop.hotKeys().setHotKeyIDReadable(false);
    log.clear();
    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    // The list still holds the earlier toggle, so equality means that this press added none.
    EXPECT_EQ(bar.calls, kToggled);
    EXPECT_TRUE(log.lines("state").empty());
}

TEST_F(HotkeyManagerTest, LocalMonitorSwallowsTheChordInOwnWindowsAndPassesOtherKeys)
{
    // No hot key at all, so the chord reaches the key monitors.
    desktop.hotKeys().setHandlerInstallFailure(-9870);
    manager().registerHotkeys();
    // Added after the manager's monitor and so called after it; a key recorded here is one the
    // manager let through.
    watchPassingKeys();
    bringOwnWindowsToFront();

    desktop.pressKeyChord("cmd+opt+shift+b");
    desktop.pressKeyChord("cmd+opt+shift+c");
    // Caps lock does not take part; a missing modifier does.
    desktop.pressKeyChord("caps+cmd+opt+shift+b");
    desktop.pressKeyChord("cmd+shift+b");
    loop.runUntilIdle();

    // 8 is C, and 11 is B from the press without option. The two presses that matched, with and
    // without caps lock, are missing because the manager swallowed them.
    EXPECT_EQ(passed, (std::vector<std::uint16_t>{8, 11}));
    EXPECT_EQ(bar.calls, (std::vector<std::string>(2, "toggleBar(deep: true)")));
}

TEST_F(HotkeyManagerTest, MonitorsIgnoreStoredBitsBesidesTheFourModifiers)
{
    // Hand-edited defaults: the system-wide path uses only the four modifiers, so the fallback
    // must match the same chord.
    defaults.set(SettingsKeys::deepHotkey.name,
        PropertyValue(PropertyValue::Dictionary{{"keyCode", 11}, {"modifiers", 0x1A0000 | 0x10000}}));
    holdDefaultChordElsewhere(true);
    manager().registerHotkeys();
    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    EXPECT_EQ(bar.calls, kToggled);
    // Masking is done when comparing, not when reading: 0x1A0000 | 0x10000 is returned whole
    // although the press above matched without caps lock.
    EXPECT_EQ(manager().modifierMask(HotkeySlot::deep), 0x1A0000u | 0x10000u) << "the menu gets the value as stored";
}

TEST_F(HotkeyManagerTest, PressWithoutABarIsLoggedAndDropped)
{
    // Takes away the recorder the fixture put in place, so the queued toggle finds no bar when it
    // runs.
    env.uninstall<BarCommands>();
    manager().registerHotkeys();
    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    EXPECT_TRUE(bar.calls.empty());
    // The press itself was handled; the missing bar is noticed only when the queued toggle runs.
    EXPECT_TRUE(log.contains("state", "hotkey toggle dropped: no status bar yet"));
}

} // namespace
