#pragma once

#include "platform/Event.h"
#include "platform/Geometry.h"

#include <cstdint>

namespace tovalin::platform {

/// Which state an event source keeps (CGEventSourceStateID).
enum class EventSourceState {
    /// A source of its own: the events it makes carry no modifier or button state of the user.
    privateState,
    /// The state of every source of the login session together.
    combinedSession,
    /// The state of the hardware.
    hidSystem,
};

/// The event-system field that carries a source's user data (kCGEventSourceUserData).
inline constexpr int kEventSourceUserDataField = 42;

/// A mouse event made by this program for posting (CGEventCreateMouseEvent and its fields).
/// Locations are global top-left coordinates (y down from the primary screen's top), as the
/// event system uses them.
struct SyntheticMouseEvent {
    EventSourceState source = EventSourceState::privateState;
    /// leftMouseDown/Up or rightMouseDown/Up.
    EventType type = EventType::leftMouseDown;
    Point location;
    uint64_t flags = 0;
    /// The click-state field (1 for a single click).
    int64_t clickState = 1;
    /// Field 42, the source user data; the program marks its own events here.
    int64_t sourceUserData = 0;
};

/// Posting events into the window server (CoreGraphics). Callable from any thread; posted events
/// reach the window server, which routes them on the main thread in the order they were posted.
class EventPosting {
public:
    virtual ~EventPosting() = default;

    /// Whether this process may post events (CGPreflightPostEventAccess); never asks the user.
    virtual bool preflightPostEventAccess() const = 0;
    /// Whether a mouse button is down in the combined session state (CGEventSourceButtonState);
    /// `button` is a `MouseButtons` bit.
    virtual bool isButtonDown(uint32_t button) const = 0;
    /// The cursor in global top-left coordinates (the location of an empty new event).
    virtual Point cursorLocation() const = 0;
    /// Moves the cursor without making an event (CGWarpMouseCursorPosition).
    virtual void warpCursor(Point topLeftLocation) = 0;
    /// Posts at the HID event tap: the event goes to whatever window lies at its location.
    virtual void post(const SyntheticMouseEvent& event) = 0;
};

} // namespace tovalin::platform
