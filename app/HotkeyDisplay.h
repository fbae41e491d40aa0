#pragma once

#include "app/HotkeyChord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovalin {

/// How a hot-key chord reads to the user.
namespace HotkeyDisplay {

/// The lower-case letter of one of the 26 ANSI letter keys; absent for every other key.
std::optional<char> letter(std::uint16_t keyCode);

/// The modifier glyphs in the platform's order (⌃⌥⇧⌘), then the key's letter upper-cased, or
/// "#" and the key code for a key without one: ⌥⇧⌘B, ⌘#96. Bits outside the four hot-key
/// modifiers show nothing.
std::string text(const HotkeyChord& chord);

} // namespace HotkeyDisplay

} // namespace tovalin
