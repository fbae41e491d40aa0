// Any text as a key chord: the parser never crashes, and what it reads it describes in a form it
// reads back as the same chord.

#include "platform/sim/KeyChord.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tovalin::sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto chord = parseKeyChord(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!chord)
        return 0;
    const std::string shown = describeKeyChord(*chord);
    const auto again = parseKeyChord(shown);
    // Modifiers without a symbol (fn, caps lock) are not shown, so compare what is.
    if (!again || again->keyCode != chord->keyCode || describeKeyChord(*again) != shown)
        std::abort();
    return 0;
}
