#pragma once

#include <Qt>

#include <optional>
#include <string>

namespace tovalin::qt {

/// A key a person pressed in the desktop viewer as the chord text the simulated desktop reads
/// ("cmd+opt+shift+b"). Linux keyboards have no ⌘ key, so Ctrl stands for ⌘, Alt for ⌥ and
/// Meta (the Super key) for ⌃. Absent for a lone modifier key and for keys the simulated
/// keyboard does not have.
std::optional<std::string> chordText(int key, Qt::KeyboardModifiers modifiers);

} // namespace tovalin::qt
