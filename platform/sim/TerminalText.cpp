/*
 * Replaces control bytes one at a time; the bytes of multi-byte UTF-8 characters are 0x80 or above
 * and pass through unchanged.
 */
#include "platform/sim/TerminalText.h"

#include <cstdio>

namespace tovalin::sim {

std::string terminalSafe(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7f) {
            // Four characters, as in \x1B, plus the terminating null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            safe += escaped;
        } else {
            safe += c;
        }
    }
    return safe;
}

} // namespace tovalin::sim
