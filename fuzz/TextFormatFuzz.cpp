// Any format with texts and numbers of every kind in any order: the formatter never crashes.

#include "app/TextFormat.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

using tovalin::formatPlaceholders;
using tovalin::formatText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the arguments' kinds, the next eight give a number, the rest is the format.
    const uint8_t kinds = size > 0 ? data[0] : 0;
    uint64_t bits = 0;
    if (size >= 9)
        std::memcpy(&bits, data + 1, sizeof bits);
    const std::string_view format(
        reinterpret_cast<const char*>(data) + std::min<size_t>(size, 9), size - std::min<size_t>(size, 9));
    double real = 0;
    std::memcpy(&real, &bits, sizeof real);
    const auto integer = static_cast<int64_t>(bits);
    auto arg = [&](int slot) -> tovalin::FormatArg {
        switch ((kinds >> (2 * slot)) & 3) {
        case 0:
            return format;
        case 1:
            return integer;
        case 2:
            return real;
        default:
            return std::numeric_limits<int64_t>::min();
        }
    };
    formatText(format, {arg(0), arg(1), arg(2), arg(3)});
    formatText(format, {});
    formatPlaceholders(format);
    return 0;
}
