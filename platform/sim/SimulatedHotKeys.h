#pragma once

#include "platform/HotKeys.h"
#include "platform/Liveness.h"
#include "platform/MainQueue.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::sim {

/// A chord another application holds as its own hot key. Registering it fails with
/// `eventHotKeyExistsErr`; pressing it goes to the holder.
struct HeldChord {
    std::uint16_t keyCode = 0;
    /// Registration modifier masks (`platform::cmdKey` …).
    std::uint32_t modifiers = 0;
    std::string owner;
    /// Whether a press still reaches key monitors. Off by default: the holder's hot key consumes
    /// the key-down as the system does; on models a holder that merely reserves the chord.
    bool reachesMonitors = false;
};

struct HotKeysOptions {
    std::vector<HeldChord> heldChords;
    /// When present, installing a handler fails with this status.
    std::optional<platform::OSStatus> handlerInstallFailure;
    /// When false, a pressed event's hot-key identifier cannot be read by the handler.
    bool hotKeyIDReadable = true;
};

/// Reads the "hotKeys" section of a scenario; throws `std::runtime_error` naming the bad field.
HotKeysOptions hotKeysOptionsFromJson(const nlohmann::json& section);

/// The simulated global hot-key registry.
///
/// The simulated input asks `consumeKeyDown` about every key-down before any key monitor sees
/// it. A chord registered here, or held by another application (unless that holder lets it
/// through), is consumed and reaches no monitor. For a chord registered here the installed
/// handlers for pressed hot keys run on the main thread, newest first, until one returns anything
/// but `eventNotHandledErr`. Caps lock, fn and other flags do not take part in matching.
class SimulatedHotKeys final : public platform::HotKeys {
public:
    /// One registration of this program, as the registry holds it.
    struct Registration {
        platform::EventHotKeyRef ref;
        std::uint16_t keyCode = 0;
        std::uint32_t modifiers = 0;
        platform::EventHotKeyID id;
    };

    explicit SimulatedHotKeys(platform::MainQueue& mainQueue, HotKeysOptions options = {});
    ~SimulatedHotKeys() override;

    // platform::HotKeys
    platform::HotKeyResult<platform::EventHandlerRef> installEventHandler(
        std::vector<platform::EventTypeSpec> types, Handler handler) override;
    platform::OSStatus removeEventHandler(platform::EventHandlerRef handler) override;
    platform::HotKeyResult<platform::EventHotKeyRef> registerEventHotKey(
        std::uint32_t keyCode, std::uint32_t modifiers, platform::EventHotKeyID id, std::uint32_t options) override;
    platform::OSStatus unregisterEventHotKey(platform::EventHotKeyRef hotKey) override;

    /// Input hook: `modifierFlags` are the raw key-event flags. True when the key-down was
    /// consumed by a hot key and must not reach the monitors.
    bool consumeKeyDown(std::uint16_t keyCode, std::uint64_t modifierFlags);

    /// A new world: the options replace the old ones and every handler and registration is gone.
    void load(HotKeysOptions options);

    // Driver
    void holdChord(HeldChord chord);
    void releaseChord(std::uint16_t keyCode, std::uint32_t modifiers);
    void setHandlerInstallFailure(std::optional<platform::OSStatus> status);
    void setHotKeyIDReadable(bool readable);

    // Observation
    std::vector<Registration> registrations() const;
    std::size_t installedHandlerCount() const;
    /// Owners of held chords that received a press, in order.
    std::vector<std::string> pressesTakenByOthers() const;

    /// Key-event flags to registration modifier masks (shift, control, option, command only).
    static std::uint32_t carbonModifiers(std::uint64_t modifierFlags);

private:
    struct HandlerEntry {
        platform::EventHandlerRef ref;
        std::vector<platform::EventTypeSpec> types;
        Handler handler;
    };
    void deliverPress(platform::EventHotKeyID id);

    platform::MainQueue& m_mainQueue;
    mutable std::mutex m_mutex;
    HotKeysOptions m_options;
    std::vector<std::shared_ptr<HandlerEntry>> m_handlers;
    std::vector<Registration> m_registrations;
    std::vector<std::string> m_pressesTakenByOthers;
    std::uint64_t m_nextRef = 1;
    platform::Liveness m_liveness;
};

} // namespace tovalin::sim
