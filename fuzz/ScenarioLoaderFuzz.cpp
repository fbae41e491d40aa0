// Any text as a scenario file: the loader either gives a scenario or throws its error.

#include "platform/sim/Scenario.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        tovalin::sim::scenarioFromText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
