// Any bytes as a settings file: decoding never crashes, and what it accepts is stored and read
// back unchanged.

#include "platform/PlistCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tovalin::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto root = decodePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root)
        return 0;
    for (const auto& [key, value] : *root) {
        if (unstorableReason(key, value))
            std::abort();
    }
    if (decodePlist(encodePlist(*root)) != root)
        std::abort();
    return 0;
}
