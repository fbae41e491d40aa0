#pragma once

#include "platform/Event.h"
#include "platform/PropertyValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovalin {

/// Which hot key a call is about. Only one exists.
enum class HotkeySlot {
    deep,
};

/// The four modifier bits a hot key uses: shift, control, option, command.
inline constexpr std::uint64_t kHotkeyModifierMask = platform::ModifierFlags::shift | platform::ModifierFlags::control
    | platform::ModifierFlags::option | platform::ModifierFlags::command;

/// A key with modifiers: a virtual key code and a modifier-flag set (`platform::ModifierFlags`).
struct HotkeyChord {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;

    /// ⌥⇧⌘B.
    static constexpr HotkeyChord defaultDeep()
    {
        return {
            11, platform::ModifierFlags::command | platform::ModifierFlags::option | platform::ModifierFlags::shift};
    }

    /// The stored form {"keyCode", "modifiers"}, both integers.
    platform::PropertyValue storedForm() const;
    /// Reads a stored chord. Absent unless it is a dictionary whose "keyCode" is an integer in
    /// 0...65535 and whose "modifiers" is a non-negative integer holding at least one of the four
    /// modifiers; `problem` then says why. Other bits are kept as stored.
    static std::optional<HotkeyChord> fromStored(const platform::PropertyValue& stored, std::string* problem = nullptr);

    bool operator==(const HotkeyChord&) const = default;
};

} // namespace tovalin
