#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin::sim {

/// A key with modifiers, as the driver presses it.
struct KeyChord {
    /// Virtual key code of the ANSI layout (B = 11).
    uint16_t keyCode = 0;
    /// `ModifierFlags` bits.
    uint64_t modifiers = 0;
    /// What the key types without modifiers ("b").
    std::string characters;

    bool operator==(const KeyChord&) const = default;
};

/// Reads "cmd+opt+shift+b", "⌥⇧⌘B", "control-space", "F5", "⌘↩", "key10": everything
/// `describeKeyChord` writes. Modifier names: cmd/command/⌘, opt/option/alt/⌥, shift/⇧,
/// ctrl/control/⌃, fn. Absent when a part is not understood.
std::optional<KeyChord> parseKeyChord(std::string_view text);
/// The chord in the platform's symbol order: "⌃⌥⇧⌘B".
std::string describeKeyChord(const KeyChord& chord);

} // namespace tovalin::sim
