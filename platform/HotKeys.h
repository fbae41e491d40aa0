#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tovalin::platform {

/// Status code of the hot-key calls: 0 is success.
using OSStatus = std::int32_t;
/// A four-character code packed big-endian into 32 bits ('TVHK').
using FourCharCode = std::uint32_t;

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;
/// The chord is already registered (by this program or another application).
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
inline constexpr OSStatus eventNotHandledErr = -9874;

constexpr FourCharCode fourCharCode(const char (&code)[5])
{
    return (FourCharCode(static_cast<unsigned char>(code[0])) << 24)
        | (FourCharCode(static_cast<unsigned char>(code[1])) << 16)
        | (FourCharCode(static_cast<unsigned char>(code[2])) << 8) | FourCharCode(static_cast<unsigned char>(code[3]));
}

/// Event class of keyboard events and the kind of a pressed hot key.
inline constexpr FourCharCode kEventClassKeyboard = fourCharCode("keyb");
inline constexpr std::uint32_t kEventHotKeyPressed = 5;

/// Modifier masks of a hot-key registration (not the key-event flags of `Input`).
inline constexpr std::uint32_t cmdKey = 256;
inline constexpr std::uint32_t shiftKey = 512;
inline constexpr std::uint32_t optionKey = 2048;
inline constexpr std::uint32_t controlKey = 4096;

struct EventTypeSpec {
    FourCharCode eventClass = 0;
    std::uint32_t eventKind = 0;
    bool operator==(const EventTypeSpec&) const = default;
};

/// Identifies a registered hot key to its handler.
struct EventHotKeyID {
    FourCharCode signature = 0;
    std::uint32_t id = 0;
    bool operator==(const EventHotKeyID&) const = default;
};

/// Opaque references handed out by the registry; only meaningful to the registry that made them.
struct EventHandlerRef {
    std::uint64_t value = 0;
    bool operator==(const EventHandlerRef&) const = default;
};
struct EventHotKeyRef {
    std::uint64_t value = 0;
    bool operator==(const EventHotKeyRef&) const = default;
};

/// The event a hot-key handler receives.
class HotKeyEvent {
public:
    virtual ~HotKeyEvent() = default;
    /// The pressed hot key's identifier (the event's direct object); absent when the parameter
    /// cannot be read, which handlers must tolerate.
    virtual std::optional<EventHotKeyID> hotKeyID() const = 0;
};

/// The result of a call that creates a reference: `ref` is present only when `status` is noErr.
template <class Ref> struct HotKeyResult {
    OSStatus status = noErr;
    std::optional<Ref> ref;
};

/// The system's global hot-key registry: a handler for pressed hot keys plus chords registered
/// with an identifier.
///
/// A registered chord is consumed by the registry: the key-down never reaches any key monitor
/// (global or local), whether or not a handler is installed. Handlers run on the main thread; the
/// event pointer may be null. A handler that returns `eventNotHandledErr` lets the next
/// installed handler (older ones) see the event.
class HotKeys {
public:
    using Handler = std::function<OSStatus(const HotKeyEvent* event)>;

    virtual ~HotKeys() = default;

    virtual HotKeyResult<EventHandlerRef> installEventHandler(std::vector<EventTypeSpec> types, Handler handler) = 0;
    virtual OSStatus removeEventHandler(EventHandlerRef handler) = 0;
    /// `modifiers` uses the masks above; other bits are ignored. `options` is reserved (0).
    virtual HotKeyResult<EventHotKeyRef> registerEventHotKey(
        std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id, std::uint32_t options)
        = 0;
    virtual OSStatus unregisterEventHotKey(EventHotKeyRef hotKey) = 0;
};

} // namespace tovalin::platform
