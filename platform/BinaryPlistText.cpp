#include "platform/BinaryPlistText.h"

#include <cstdint>
#include <optional>

namespace tovalin::platform {

namespace {

constexpr std::string_view kMagic = "bplist";
constexpr size_t kTrailerSize = 32;
constexpr unsigned kAsciiString = 0x5;
constexpr unsigned kUtf16String = 0x6;
constexpr unsigned kInteger = 0x1;
constexpr unsigned kLengthFollows = 0xF;

/// Big-endian unsigned of `size` bytes at `at`, absent when it runs past the end.
std::optional<uint64_t> readUnsigned(std::string_view bytes, uint64_t at, uint64_t size)
{
    if (size == 0 || size > 8 || at > bytes.size() || size > bytes.size() - at)
        return std::nullopt;
    uint64_t value = 0;
    for (uint64_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

bool textHoldsNul(std::string_view bytes, uint64_t at)
{
    const auto marker = static_cast<uint8_t>(bytes[at]);
    const unsigned type = marker >> 4;
    if (type != kAsciiString && type != kUtf16String)
        return false;
    uint64_t length = marker & 0xF;
    uint64_t start = at + 1;
    if (length == kLengthFollows) {
        if (start >= bytes.size() || static_cast<uint8_t>(bytes[start]) >> 4 != kInteger)
            return false;
        const uint64_t size = uint64_t{1} << (static_cast<uint8_t>(bytes[start]) & 0x3);
        const auto counted = readUnsigned(bytes, start + 1, size);
        if (!counted)
            return false;
        length = *counted;
        start += 1 + size;
    }
    const uint64_t unit = type == kUtf16String ? 2 : 1;
    if (start > bytes.size() || length > (bytes.size() - start) / unit)
        return false;
    for (uint64_t i = 0; i < length; ++i) {
        const uint64_t p = start + i * unit;
        if (bytes[p] == '\0' && (unit == 1 || bytes[p + 1] == '\0'))
            return true;
    }
    return false;
}

} // namespace

bool binaryPlistHoldsNulInText(std::string_view bytes)
{
    if (bytes.size() < kMagic.size() + kTrailerSize || bytes.substr(0, kMagic.size()) != kMagic)
        return false;
    const uint64_t trailer = bytes.size() - kTrailerSize;
    const auto offsetSize = readUnsigned(bytes, trailer + 6, 1);
    const auto objectCount = readUnsigned(bytes, trailer + 8, 8);
    const auto tableStart = readUnsigned(bytes, trailer + 24, 8);
    if (!offsetSize || *offsetSize == 0 || *offsetSize > 8 || !objectCount || !tableStart || *tableStart > trailer
        || *objectCount > (trailer - *tableStart) / *offsetSize)
        return false;
    for (uint64_t i = 0; i < *objectCount; ++i) {
        const auto at = readUnsigned(bytes, *tableStart + i * *offsetSize, *offsetSize);
        if (at && *at < trailer && textHoldsNul(bytes, *at))
            return true;
    }
    return false;
}

} // namespace tovalin::platform
