#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// Event kinds, with AppKit's raw values so that masks are `1 << raw` as AppKit builds them
/// (left mouse-down | left mouse-up | right mouse-up = 0x16, key-down = 1 << 10).
enum class EventType : int {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    otherMouseDown = 25,
    otherMouseUp = 26,
};

using EventMask = uint64_t;

constexpr EventMask eventMask(EventType type)
{
    return EventMask{1} << static_cast<int>(type);
}
constexpr bool maskContains(EventMask mask, EventType type)
{
    return (mask & eventMask(type)) != 0;
}

/// The type's name as AppKit's description prints it ("leftMouseDown", "keyDown", ...).
std::string_view eventTypeName(EventType type);

/// Modifier flag bits, as both AppKit's modifier flags and the event system's flags state use
/// them.
namespace ModifierFlags {
inline constexpr uint64_t capsLock = 1ull << 16;
inline constexpr uint64_t shift = 1ull << 17;
inline constexpr uint64_t control = 1ull << 18;
inline constexpr uint64_t option = 1ull << 19;
inline constexpr uint64_t command = 1ull << 20;
inline constexpr uint64_t numericPad = 1ull << 21;
inline constexpr uint64_t help = 1ull << 22;
inline constexpr uint64_t function = 1ull << 23;
inline constexpr uint64_t deviceIndependentMask = 0xffff0000ull;

/// A modifier's symbol as menus and shortcuts show it.
struct Glyph {
    uint64_t flag;
    std::string_view text;
};
/// The four shown modifiers in the platform's order (⌃⌥⇧⌘).
inline constexpr Glyph glyphs[] = {
    {control, "\u2303"},
    {option, "\u2325"},
    {shift, "\u21E7"},
    {command, "\u2318"},
};
/// The glyphs of the shown modifiers in `mask`, in that order.
inline std::string glyphText(uint64_t mask)
{
    std::string text;
    for (const auto& glyph : glyphs) {
        if (mask & glyph.flag)
            text += glyph.text;
    }
    return text;
}
} // namespace ModifierFlags

/// Pressed mouse buttons as a bit mask: bit 0 left, bit 1 right, bit 2 the other button.
namespace MouseButtons {
inline constexpr uint32_t left = 1u << 0;
inline constexpr uint32_t right = 1u << 1;
inline constexpr uint32_t other = 1u << 2;
} // namespace MouseButtons

/// One input event.
struct Event {
    EventType type = EventType::leftMouseDown;
    /// The flags held when the event happened (device-independent bits above plus raw bits).
    uint64_t modifierFlags = 0;
    /// Pointer position in global coordinates (y up) when the event happened.
    Point locationInScreen;
    /// The window the event belongs to (own windows only); absent for events outside them.
    std::optional<uint32_t> windowNumber;
    /// Key events: the virtual key code and the characters typed.
    uint16_t keyCode = 0;
    std::string characters;
    int clickCount = 0;
    /// The event system's source user-data field (field 42); synthesized events carry a marker.
    int64_t sourceUserData = 0;
    /// Seconds of system uptime.
    double timestamp = 0.0;
    /// The process the event was delivered to.
    int targetProcessIdentifier = 0;

    bool operator==(const Event&) const = default;
};

} // namespace tovalin::platform
