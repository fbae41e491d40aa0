#pragma once

#include <string>
#include <string_view>

namespace tovalin::sim {

/// `text` as it may reach a terminal: application names and other desktop texts come from scenario
/// files, so control characters (an escape sequence, a carriage return) are shown as `\xNN` instead
/// of acting on the terminal. Line breaks and tabs stay, since console lines use them.
std::string terminalSafe(std::string_view text);

} // namespace tovalin::sim
