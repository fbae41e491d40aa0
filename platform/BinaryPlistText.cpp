#include "platform/BinaryPlistText.h"

#include "platform/BinaryPlistLayout.h"

#include <cstdint>

namespace tovalin::platform {

namespace {

bool textHoldsNul(std::string_view bytes, uint64_t at)
{
    const auto kind = static_cast<bplist::Kind>(static_cast<uint8_t>(bytes[at]) >> 4);
    if (kind != bplist::Kind::asciiText && kind != bplist::Kind::utf16Text)
        return false;
    const auto counted = bplist::countedAt(bytes, at);
    if (!counted)
        return false;
    const uint64_t unit = kind == bplist::Kind::utf16Text ? 2 : 1;
    if (counted->start > bytes.size() || counted->count > (bytes.size() - counted->start) / unit)
        return false;
    for (uint64_t i = 0; i < counted->count; ++i) {
        const uint64_t p = counted->start + i * unit;
        if (bytes[p] == '\0' && (unit == 1 || bytes[p + 1] == '\0'))
            return true;
    }
    return false;
}

} // namespace

bool binaryPlistHoldsNulInText(std::string_view bytes)
{
    const auto trailer = bplist::readTrailer(bytes);
    if (!trailer)
        return false;
    for (uint64_t i = 0; i < trailer->objectCount; ++i) {
        const auto at = bplist::objectStart(bytes, *trailer, i);
        if (at && textHoldsNul(bytes, *at))
            return true;
    }
    return false;
}

} // namespace tovalin::platform
