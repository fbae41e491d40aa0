#pragma once

#include "app/HotkeyChord.h"
#include "platform/Event.h"
#include "platform/HotKeys.h"
#include "platform/Liveness.h"
#include "platform/Signal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

class Environment;

/// The owner of the global hot key: the stored chord, its system-wide registration, the key
/// monitors that stand in when the system refuses it, the conflict state the Hotkeys page shows,
/// and recording a new chord. A press toggles the fully expanded bar.
///
/// Main thread only. Every effect of a key event, and the conflict state of a registration, is
/// queued on the main queue, so observers see it after the call that caused it has returned.
class HotkeyManager {
public:
    using Chord = HotkeyChord;
    using Slot = HotkeySlot;
    static constexpr platform::EventHotKeyID hotKeyIDToggleDeep{platform::fourCharCode("TVHK"), 2};

    /// Loads the stored chord (the default one when there is none or it is unusable).
    explicit HotkeyManager(Environment& env);
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    static HotkeyManager& shared();

    /// Starts over from nothing: the system-wide hot key, or when the system refuses it the
    /// global key-down monitor; and in every case the local monitor for the program's own
    /// windows. Calling it again leaves one set, never two.
    void registerHotkeys();
    /// Removes the local monitor, the global monitor, the hot key and its handler, in that order.
    void unregisterHotkeys();

    const Chord& deepChord() const { return m_deepChord; }
    std::optional<Slot> recording() const { return m_recording; }
    /// The handler or the hot key was refused.
    bool hasHotkeyConflict() const { return m_hasHotkeyConflict; }
    /// The system refused the hot key itself.
    bool hasConflictDeep() const { return m_hasConflictDeep; }
    /// The conflict warning while in conflict, "" otherwise.
    const std::string& conflictMessage() const { return m_conflictMessage; }
    /// The last registration went through the system-wide path.
    bool didRegisterCarbon() const { return m_didRegisterCarbon; }
    /// Fires after any of the published values above changed.
    platform::Signal<>& changed() { return m_changed; }

    // Recording and display.

    /// The next key-down with a modifier becomes the chord; Escape cancels.
    void beginRecording(Slot slot);
    /// "Press a new shortcut" while recording, else the chord as glyphs and key (⌥⇧⌘B).
    std::string display(Slot slot) const;
    /// The lower-case letter of an ANSI letter key; absent for any other key.
    static std::optional<std::string> letter(std::uint16_t keyCode);
    /// The chord's letter as a menu key equivalent, "" when its key has none.
    std::string keyEquivalent(Slot slot) const;
    /// The chord's modifiers, as stored, as the menu entry's key-equivalent mask.
    std::uint64_t modifierMask(Slot slot) const;

private:
    bool registerCarbonHotKeys();
    void installFallbackMonitors();
    /// Whether a key-down was handled (a handled event is swallowed by the local monitor).
    bool handleKeyEvent(const platform::Event& event);
    bool recordKeyEvent(const platform::Event& event);
    platform::OSStatus carbonHotKeyHandler(const platform::HotKeyEvent* event);
    void queueToggle();
    /// `conflictDeep` absent keeps `hasConflictDeep`; `deepStatus` is the hot key's own status.
    void queueConflict(bool conflict, std::optional<bool> conflictDeep, std::optional<platform::OSStatus> deepStatus);
    void publish();

    Environment& m_env;
    platform::Subscription m_globalMonitor;
    platform::Subscription m_localMonitor;
    Chord m_deepChord = Chord::defaultDeep();
    std::optional<Slot> m_recording;
    std::optional<platform::EventHotKeyRef> m_hotKeyRefToggleDeep;
    std::optional<platform::EventHandlerRef> m_eventHandlerRef;
    bool m_didRegisterCarbon = false;
    bool m_hasHotkeyConflict = false;
    bool m_hasConflictDeep = false;
    std::string m_conflictMessage;
    platform::Signal<> m_changed;
    platform::Liveness m_liveness;
};

} // namespace tovalin
