/*
 * Keeps one chord registered as a hot key and turns each press into a queued toggle of the bar.
 * Presses come by two routes, the system's hot-key event through carbonHotKeyHandler() or key-down
 * monitors through handleKeyEvent(), and both end in queueToggle(). registerHotkeys() first clears
 * whatever is held, then tries the system route and adds the global monitor only if that fails.
 * Callbacks and queued blocks carry a liveness token and test it before touching the manager,
 * because they may run after it is gone.
 */
#include "app/HotkeyManager.h"

#include "app/BarCommands.h"
#include "app/Diag.h"
#include "app/Environment.h"
#include "app/HotkeyDisplay.h"
#include "app/LocalizationManager.h"
#include "app/SettingsKeys.h"

#include <string>

namespace tovalin {

using namespace tovalin::platform;

namespace {

constexpr EventMask kKeyDownMask = eventMask(EventType::keyDown);

/// Hot-key registration masks for a chord's modifier flags; other bits are ignored.
std::uint32_t carbonModifiers(std::uint64_t flags)
{
    // The two sets of bits are mapped one by one; the default chord gives cmdKey, optionKey and
    // shiftKey.
    std::uint32_t modifiers = 0;
    if (flags & ModifierFlags::command)
        modifiers |= cmdKey;
    if (flags & ModifierFlags::option)
        modifiers |= optionKey;
    if (flags & ModifierFlags::shift)
        modifiers |= shiftKey;
    if (flags & ModifierFlags::control)
        modifiers |= controlKey;
    return modifiers;
}

} // namespace

HotkeyManager::HotkeyManager(Environment& env)
    : m_env(env)
{
    // m_deepChord already holds the default through its member initializer, so a missing or
    // rejected value needs no assignment and the log line shows that default. A rejected value is
    // not overwritten in the defaults. Nothing is registered here; that takes a call to
    // registerHotkeys().
    const auto stored = env.defaults().object(SettingsKeys::deepHotkey.name);
    if (!stored)
        return;
    std::string problem;
    if (auto chord = Chord::fromStored(*stored, &problem))
        m_deepChord = *chord;
    else
        Diag::log("hotkey stored chord ignored (" + problem + ") -> default " + HotkeyDisplay::text(m_deepChord));
}

HotkeyManager::~HotkeyManager()
{
    unregisterHotkeys();
}

HotkeyManager& HotkeyManager::shared()
{
    return Environment::current().shared<HotkeyManager>();
}

void HotkeyManager::registerHotkeys()
{
    unregisterHotkeys();
    if (registerCarbonHotKeys()) {
        m_didRegisterCarbon = true;
        Diag::log("Carbon hotkey registered OK (" + HotkeyDisplay::text(m_deepChord) + " system-wide)");
    } else {
        m_didRegisterCarbon = false;
        Diag::log("Carbon hotkey failed -> passive monitor fallback");
        ProcessLog::log("Carbon hotkey registration had issues; installing fallback monitor.");
        installFallbackMonitors();
    }
    // Own windows: the system delivers no hot key while the chord is held elsewhere, and key
    // monitors of other applications never see our events.
    m_localMonitor = m_env.input().addLocalMonitor(
        kKeyDownMask, [this, alive = m_liveness.token()](const Event& event) -> std::optional<Event> {
            if (!alive.alive())
                return event;
            // Returning nothing swallows the key-down; returning the event lets it travel on as
            // usual.
            if (handleKeyEvent(event))
                return std::nullopt;
            return event;
        });
}

void HotkeyManager::unregisterHotkeys()
{
    m_localMonitor.reset();
    m_globalMonitor.reset();
    if (m_hotKeyRefToggleDeep) {
        m_env.hotKeys().unregisterEventHotKey(*m_hotKeyRefToggleDeep);
        m_hotKeyRefToggleDeep.reset();
    }
    if (m_eventHandlerRef) {
        m_env.hotKeys().removeEventHandler(*m_eventHandlerRef);
        m_eventHandlerRef.reset();
    }
    m_didRegisterCarbon = false;
}

bool HotkeyManager::registerCarbonHotKeys()
{
    auto& hotKeys = m_env.hotKeys();
    const std::uint32_t modifiers = carbonModifiers(m_deepChord.modifiers);
    if (m_hotKeyRefToggleDeep) {
        hotKeys.unregisterEventHotKey(*m_hotKeyRefToggleDeep);
        m_hotKeyRefToggleDeep.reset();
    }
    if (m_eventHandlerRef) {
        hotKeys.removeEventHandler(*m_eventHandlerRef);
        m_eventHandlerRef.reset();
    }

    // The handler goes in before the hot key, so a press right after registration already has a
    // receiver.
    auto handler = hotKeys.installEventHandler(
        {{kEventClassKeyboard, kEventHotKeyPressed}}, [this, alive = m_liveness.token()](const HotKeyEvent* event) {
            return alive.alive() ? carbonHotKeyHandler(event) : noErr;
        });
    // A success status without a reference also counts as failure, since there would be nothing to
    // remove later. The hot key has not been tried yet, so the second argument is absent and
    // m_hasConflictDeep keeps its last value.
    if (handler.status != noErr || !handler.ref) {
        ProcessLog::log("InstallEventHandler failed with OSStatus=" + std::to_string(handler.status));
        queueConflict(true, std::nullopt, std::nullopt);
        return false;
    }
    m_eventHandlerRef = handler.ref;

    auto hotKey = hotKeys.registerEventHotKey(m_deepChord.keyCode, modifiers, hotKeyIDToggleDeep, 0);
    // If only the hot key is refused, the handler stays installed and m_eventHandlerRef keeps it
    // for the next unregisterHotkeys().
    const bool failed = hotKey.status != noErr || !hotKey.ref;
    if (!failed)
        m_hotKeyRefToggleDeep = hotKey.ref;
    queueConflict(failed, failed, hotKey.status);
    return !failed;
}

void HotkeyManager::queueConflict(bool conflict, std::optional<bool> conflictDeep, std::optional<OSStatus> deepStatus)
{
    // Queued even on the main thread, so observers see it after the registration has returned.
    m_env.mainQueue().async([this, alive = m_liveness.token(), conflict, conflictDeep, deepStatus] {
        if (!alive.alive())
            return;
        if (conflictDeep)
            m_hasConflictDeep = *conflictDeep;
        m_hasHotkeyConflict = conflict;
        m_conflictMessage = conflict ? LocalizationManager::shared().tr("hotkey_conflict_warning") : std::string();
        if (conflict && deepStatus)
            ProcessLog::log("Hotkey conflict detected. statusDeep=" + std::to_string(*deepStatus));
        // Comes after the fields are set, so an observer does not read a new flag with an old
        // message. It also runs on success, which is how an earlier warning disappears.
        publish();
    });
}

void HotkeyManager::installFallbackMonitors()
{
    // Sees the chord only while another application is in front, and cannot keep it from there.
    m_globalMonitor
        = m_env.input().addGlobalMonitor(kKeyDownMask, [this, alive = m_liveness.token()](const Event& event) {
              if (alive.alive())
                  handleKeyEvent(event);
          });
}

OSStatus HotkeyManager::carbonHotKeyHandler(const HotKeyEvent* event)
{
    if (!event)
        return noErr;
    const auto id = event->hotKeyID();
    if (!id)
        return noErr;
    Diag::log("carbon hotkey fired, id=" + std::to_string(id->id));
    // Only the number tells our hot keys apart; the signature is not compared.
    if (id->id == hotKeyIDToggleDeep.id)
        queueToggle();
    return noErr;
}

bool HotkeyManager::handleKeyEvent(const Event& event)
{
    // Recording comes first: a key-down seen here then goes to the recorder and is not compared
    // with the current chord.
    if (m_recording)
        return recordKeyEvent(event);
    // Compare the four modifier bits on both sides: the system-wide registration ignores any
    // other stored bit, and so must the monitors, or the chord would work in one path only.
    if (event.keyCode == m_deepChord.keyCode
        && (event.modifierFlags & kHotkeyModifierMask) == (m_deepChord.modifiers & kHotkeyModifierMask)) {
        queueToggle();
        return true;
    }
    return false;
}

void HotkeyManager::queueToggle()
{
    m_env.mainQueue().async([this, alive = m_liveness.token()] {
        if (!alive.alive())
            return;
        // The bar is looked up when the block runs, not when the key is pressed, so a bar created
        // in between still gets the toggle.
        if (auto* bar = BarCommands::of(m_env))
            bar->toggleBar(true);
        else
            Diag::log("hotkey toggle dropped: no status bar yet");
    });
}

void HotkeyManager::publish()
{
    m_changed.emit();
}

} // namespace tovalin
