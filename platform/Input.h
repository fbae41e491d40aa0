#pragma once

#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Signal.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tovalin::platform {

/// Pointer, buttons, modifier state and event monitors (AppKit's NSEvent class side plus the
/// event system's state queries). Main thread; handlers run on the main thread.
class Input {
public:
    /// What a local monitor returns: the event (possibly changed) to pass it on, or nothing to
    /// swallow it.
    using LocalHandler = std::function<std::optional<Event>(const Event&)>;
    using GlobalHandler = std::function<void(const Event&)>;

    virtual ~Input() = default;

    /// The pointer in global coordinates (y up). Whether it can report y == a screen's top
    /// (maxY) is the simulated desktop's choice.
    virtual Point mouseLocation() const = 0;
    /// Buttons held now (`MouseButtons` bits).
    virtual uint32_t pressedMouseButtons() const = 0;
    /// AppKit's current modifier flags (NSEvent.modifierFlags).
    virtual uint64_t modifierFlags() const = 0;
    /// The event system's combined-session modifier state (CGEventSourceFlagsState). It can
    /// disagree with `modifierFlags()` for a moment; callers that care read both.
    virtual uint64_t combinedSessionFlags() const = 0;
    /// The event the application is handling right now (NSApp.currentEvent); absent outside
    /// event handling, e.g. during a programmatic `performClick`.
    virtual std::optional<Event> currentEvent() const = 0;

    /// Sees matching events sent to OTHER applications only, and can only observe them.
    /// Destroying or resetting the subscription removes the monitor.
    [[nodiscard]] virtual Subscription addGlobalMonitor(EventMask mask, GlobalHandler handler) = 0;
    /// Sees matching events sent to THIS application before they are dispatched, and may change
    /// or swallow them. Monitors run in the order they were added; a swallowed event reaches no
    /// later monitor and is not dispatched.
    [[nodiscard]] virtual Subscription addLocalMonitor(EventMask mask, LocalHandler handler) = 0;
};

} // namespace tovalin::platform
