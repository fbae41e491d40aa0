/*
 * Keeps the table of hot keys and handlers and decides for each key-down whether a hot key takes
 * it. Registration and lookup compare the key code plus the modifiers reduced to the same four
 * bits, so both sides must be masked alike. A match on this program's own chord is handed to the
 * main thread, where the handlers run. One mutex guards all the tables and is released before a
 * handler is called.
 */
#include "platform/sim/SimulatedHotKeys.h"

#include "platform/Event.h"

#include <algorithm>

namespace tovalin::sim {

using namespace tovalin::platform;

namespace {

// Bits outside these four are stripped wherever a chord is stored, since consumeKeyDown never
// produces them and such a chord could not match.
constexpr std::uint32_t kCarbonModifierMask = cmdKey | shiftKey | optionKey | controlKey;

constexpr EventTypeSpec kHotKeyPressed{kEventClassKeyboard, kEventHotKeyPressed};

// The event a handler receives; an empty identifier stands for one that cannot be read.
class PressedEvent final : public HotKeyEvent {
public:
    explicit PressedEvent(std::optional<EventHotKeyID> id)
        : m_id(id)
    {
    }
    std::optional<EventHotKeyID> hotKeyID() const override { return m_id; }

private:
    std::optional<EventHotKeyID> m_id;
};

} // namespace

SimulatedHotKeys::SimulatedHotKeys(MainQueue& mainQueue, HotKeysOptions options)
    : m_mainQueue(mainQueue)
    , m_options(std::move(options))
{
    for (auto& held : m_options.heldChords)
        held.modifiers &= kCarbonModifierMask;
}

SimulatedHotKeys::~SimulatedHotKeys() = default;

// m_nextRef is not reset, so a reference from before the load cannot match a handler or
// registration made after it.
void SimulatedHotKeys::load(HotKeysOptions options)
{
    std::lock_guard lock(m_mutex);
    m_options = std::move(options);
    for (auto& held : m_options.heldChords)
        held.modifiers &= kCarbonModifierMask;
    m_handlers.clear();
    m_registrations.clear();
    m_pressesTakenByOthers.clear();
}

std::uint32_t SimulatedHotKeys::carbonModifiers(std::uint64_t flags)
{
    std::uint32_t modifiers = 0;
    if (flags & ModifierFlags::command)
        modifiers |= cmdKey;
    if (flags & ModifierFlags::shift)
        modifiers |= shiftKey;
    if (flags & ModifierFlags::option)
        modifiers |= optionKey;
    if (flags & ModifierFlags::control)
        modifiers |= controlKey;
    return modifiers;
}

HotKeyResult<EventHandlerRef> SimulatedHotKeys::installEventHandler(std::vector<EventTypeSpec> types, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // The configured failure comes before the argument checks, so even an invalid call reports
    // that status.
    if (m_options.handlerInstallFailure)
        return {*m_options.handlerInstallFailure, std::nullopt};
    if (!handler || types.empty())
        return {paramErr, std::nullopt};
    // Handlers and hot keys draw from the same counter, so no number is given out twice.
    const EventHandlerRef ref{m_nextRef++};
    m_handlers.push_back(std::make_shared<HandlerEntry>(HandlerEntry{ref, std::move(types), std::move(handler)}));
    return {noErr, ref};
}

OSStatus SimulatedHotKeys::removeEventHandler(EventHandlerRef handler)
{
    std::lock_guard lock(m_mutex);
    const auto removed = std::erase_if(m_handlers, [&](const auto& entry) { return entry->ref == handler; });
    // An unknown reference, including one already removed, gives paramErr.
    return removed ? noErr : paramErr;
}

HotKeyResult<EventHotKeyRef> SimulatedHotKeys::registerEventHotKey(
    std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id, std::uint32_t)
{
    std::lock_guard lock(m_mutex);
    // Checked before the narrowing below; otherwise 0x10004 would be stored as key code 4.
    if (keyCode > 0xFFFF)
        return {paramErr, std::nullopt};
    // Masked before comparing, so two requests that differ only in ignored bits count as the same
    // chord and the second is refused.
    modifiers &= kCarbonModifierMask;
    const auto sameChord
        = [&](auto keyCodeOf, auto modifiersOf) { return keyCodeOf == keyCode && modifiersOf == modifiers; };
    for (const auto& held : m_options.heldChords) {
        if (sameChord(held.keyCode, held.modifiers))
            return {eventHotKeyExistsErr, std::nullopt};
    }
    for (const auto& registration : m_registrations) {
        if (sameChord(registration.keyCode, registration.modifiers))
            return {eventHotKeyExistsErr, std::nullopt};
    }
    const EventHotKeyRef ref{m_nextRef++};
    m_registrations.push_back(Registration{ref, static_cast<std::uint16_t>(keyCode), modifiers, id});
    return {noErr, ref};
}

OSStatus SimulatedHotKeys::unregisterEventHotKey(EventHotKeyRef hotKey)
{
    std::lock_guard lock(m_mutex);
    const auto removed = std::erase_if(m_registrations, [&](const auto& r) { return r.ref == hotKey; });
    return removed ? noErr : paramErr;
}

// Own registrations are searched before held chords. If holdChord adds a chord this program has
// already registered, the press still comes here and the holder is not recorded.
bool SimulatedHotKeys::consumeKeyDown(std::uint16_t keyCode, std::uint64_t modifierFlags)
{
    const std::uint32_t modifiers = carbonModifiers(modifierFlags);
    std::optional<EventHotKeyID> ours;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& registration : m_registrations) {
            if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
                ours = registration.id;
                break;
            }
        }
        if (!ours) {
            for (const auto& held : m_options.heldChords) {
                if (held.keyCode == keyCode && held.modifiers == modifiers) {
                    m_pressesTakenByOthers.push_back(held.owner);
                    // The owner is recorded either way; the result only decides whether the
                    // key-down also travels on to the monitors.
                    return !held.reachesMonitors;
                }
            }
            return false;
        }
    }
    // Called after the lock is released, because deliverPress takes the same non-recursive mutex
    // when it runs on this thread.
    deliverPress(*ours);
    return true;
}

void SimulatedHotKeys::deliverPress(EventHotKeyID id)
{
    m_mainQueue.runOnMain([this, id, alive = m_liveness.token()] {
        // The registry may be destroyed before a queued press runs; the token is tested before any
        // member is touched.
        if (!alive.alive())
            return;
        std::vector<std::shared_ptr<HandlerEntry>> chain;
        bool readable = true;
        {
            std::lock_guard lock(m_mutex);
            readable = m_options.hotKeyIDReadable;
            // Walks backwards so the newest handler comes first. The chain shares ownership of the
            // entries, so handlers can install or remove others while it runs; one removed midway
            // is still called if its turn comes.
            for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it) {
                if (std::find((*it)->types.begin(), (*it)->types.end(), kHotKeyPressed) != (*it)->types.end())
                    chain.push_back(*it);
            }
        }
        const PressedEvent event(readable ? std::optional<EventHotKeyID>(id) : std::nullopt);
        for (const auto& entry : chain) {
            // Any status but eventNotHandledErr ends the chain, errors included.
            if (entry->handler(&event) != eventNotHandledErr)
                break;
        }
    });
}

void SimulatedHotKeys::holdChord(HeldChord chord)
{
    std::lock_guard lock(m_mutex);
    chord.modifiers &= kCarbonModifierMask;
    m_options.heldChords.push_back(std::move(chord));
}

// Removes every held entry for the chord, whoever owns it. The modifiers are masked to match the
// stored form.
void SimulatedHotKeys::releaseChord(std::uint16_t keyCode, std::uint32_t modifiers)
{
    std::lock_guard lock(m_mutex);
    modifiers &= kCarbonModifierMask;
    std::erase_if(m_options.heldChords,
        [&](const HeldChord& held) { return held.keyCode == keyCode && held.modifiers == modifiers; });
}

void SimulatedHotKeys::setHandlerInstallFailure(std::optional<OSStatus> status)
{
    std::lock_guard lock(m_mutex);
    m_options.handlerInstallFailure = status;
}

// Read when a press is delivered, so a change also affects a press that is still queued.
void SimulatedHotKeys::setHotKeyIDReadable(bool readable)
{
    std::lock_guard lock(m_mutex);
    m_options.hotKeyIDReadable = readable;
}

// Returns a copy made under the lock, so the caller's list does not follow later changes.
std::vector<SimulatedHotKeys::Registration> SimulatedHotKeys::registrations() const
{
    std::lock_guard lock(m_mutex);
    return m_registrations;
}

std::size_t SimulatedHotKeys::installedHandlerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_handlers.size();
}

std::vector<std::string> SimulatedHotKeys::pressesTakenByOthers() const
{
    std::lock_guard lock(m_mutex);
    return m_pressesTakenByOthers;
}

} // namespace tovalin::sim
