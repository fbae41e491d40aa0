/*
 * Records a new chord from key events and gives the current one in the forms a display or menu
 * needs. beginRecording() only sets a state; the keys arrive through the monitors that
 * registerHotkeys() installed, until Escape or a chord with a modifier ends the recording.
 */
#include "app/HotkeyManager.h"

#include "app/Environment.h"
#include "app/HotkeyDisplay.h"
#include "app/LocalizationManager.h"
#include "app/SettingsKeys.h"

namespace tovalin {

namespace {

constexpr std::uint16_t kEscapeKeyCode = 53;

} // namespace

void HotkeyManager::beginRecording(Slot slot)
{
    m_recording = slot;
    publish();
}

bool HotkeyManager::recordKeyEvent(const platform::Event& event)
{
    // Tested before the modifiers, so Escape cancels even with some held and cannot become the
    // chord's key. The old chord stays.
    if (event.keyCode == kEscapeKeyCode) {
        m_recording.reset();
        publish();
        return true;
    }
    const std::uint64_t modifiers = event.modifierFlags & kHotkeyModifierMask;
    // A key alone is swallowed and recording goes on: the chord needs a modifier.
    if (modifiers == 0)
        return true;
    // Only the masked bits are kept, so the value stored next passes the checks of fromStored()
    // when it is read back.
    m_deepChord = Chord{event.keyCode, modifiers};
    m_env.defaults().set(SettingsKeys::deepHotkey.name, m_deepChord.storedForm());
    // Cleared before publish(), so an observer that calls display() gets the new chord and not the
    // prompt.
    m_recording.reset();
    publish();
    // Not from inside the monitor that delivered the chord: the monitors are replaced then.
    m_env.mainQueue().async([this, alive = m_liveness.token()] {
        if (alive.alive())
            registerHotkeys();
    });
    return true;
}

std::string HotkeyManager::display(Slot) const
{
    if (m_recording)
        return LocalizationManager::shared().tr("hotkey_press");
    return HotkeyDisplay::text(m_deepChord);
}

std::optional<std::string> HotkeyManager::letter(std::uint16_t keyCode)
{
    if (auto letter = HotkeyDisplay::letter(keyCode))
        return std::string(1, *letter);
    return std::nullopt;
}

std::string HotkeyManager::keyEquivalent(Slot) const
{
    return letter(m_deepChord.keyCode).value_or(std::string());
}

std::uint64_t HotkeyManager::modifierMask(Slot) const
{
    return m_deepChord.modifiers;
}

} // namespace tovalin
