#pragma once

#include "platform/Input.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovalin::sim {

/// Pointer, buttons, modifier state and the event monitors. The desktop's driver feeds events
/// in; this class only keeps state and routes them.
///
/// Routing: an event for THIS program runs the local monitors in the order they were added (each
/// may change or swallow it), then the program handles what is left; an event for ANOTHER
/// application runs the global monitors, which can only observe it.
///
/// Key chords: before either kind of monitor sees a key-down, the key chord interceptor (when
/// installed) may consume it, as a registered global hot key does; a consumed key-down reaches
/// no monitor. The hot-key simulation installs it.
class SimulatedInput final : public platform::Input {
public:
    /// Returns true when it consumed the key-down.
    using KeyChordInterceptor = std::function<bool(const platform::Event& keyDown)>;

    SimulatedInput() = default;

    // platform::Input
    platform::Point mouseLocation() const override { return m_location; }
    uint32_t pressedMouseButtons() const override { return m_buttons; }
    uint64_t modifierFlags() const override { return m_appFlags; }
    uint64_t combinedSessionFlags() const override { return m_sessionFlags; }
    std::optional<platform::Event> currentEvent() const override { return m_current; }
    [[nodiscard]] platform::Subscription addGlobalMonitor(platform::EventMask mask, GlobalHandler handler) override;
    [[nodiscard]] platform::Subscription addLocalMonitor(platform::EventMask mask, LocalHandler handler) override;

    // State the driver sets.
    void setMouseLocation(platform::Point location) { m_location = location; }
    void setPressedMouseButtons(uint32_t buttons) { m_buttons = buttons; }
    /// Sets both modifier sources.
    void setModifierFlags(uint64_t flags)
    {
        m_appFlags = flags;
        m_sessionFlags = flags;
    }
    /// Sets the two sources apart, as when one lags the other.
    void setModifierFlags(uint64_t appKitFlags, uint64_t sessionFlags)
    {
        m_appFlags = appKitFlags;
        m_sessionFlags = sessionFlags;
    }
    void setKeyChordInterceptor(KeyChordInterceptor interceptor) { m_interceptor = std::move(interceptor); }
    bool hasKeyChordInterceptor() const { return static_cast<bool>(m_interceptor); }

    /// Runs the interceptor on a key-down; true when it consumed the event.
    bool interceptKeyDown(const platform::Event& event) const;
    /// An event for this program: local monitors run; returns what is left to dispatch (absent
    /// when a monitor swallowed it). The event is the current event until `endEvent`.
    std::optional<platform::Event> beginOwnEvent(const platform::Event& event);
    void endEvent() { m_current.reset(); }
    /// An event for another application: global monitors observe it.
    void deliverToOthers(const platform::Event& event);

    size_t localMonitorCount() const;
    size_t globalMonitorCount() const;

private:
    struct Monitor {
        platform::EventMask mask = 0;
        GlobalHandler global;
        LocalHandler local;
        bool active = true;
    };
    platform::Subscription add(std::shared_ptr<Monitor> monitor, std::vector<std::shared_ptr<Monitor>>& list);

    platform::Point m_location;
    uint32_t m_buttons = 0;
    uint64_t m_appFlags = 0;
    uint64_t m_sessionFlags = 0;
    std::optional<platform::Event> m_current;
    KeyChordInterceptor m_interceptor;
    std::shared_ptr<std::vector<std::shared_ptr<Monitor>>> m_global
        = std::make_shared<std::vector<std::shared_ptr<Monitor>>>();
    std::shared_ptr<std::vector<std::shared_ptr<Monitor>>> m_local
        = std::make_shared<std::vector<std::shared_ptr<Monitor>>>();
};

} // namespace tovalin::sim
