/*
 * Looks through every object for texts that hold U+0000 and returns a copy in which each is
 * overwritten by a one-character text. Overwriting in place keeps the length, so the offset table
 * and trailer still fit. The result is absent when no text was replaced or no trailer could be
 * read.
 */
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
    // Also keeps `p + 1` below within the bytes for two-byte characters.
    if (counted->start > bytes.size() || counted->count > (bytes.size() - counted->start) / unit)
        return false;
    for (uint64_t i = 0; i < counted->count; ++i) {
        const uint64_t p = counted->start + i * unit;
        // Tested per character: 01 00 00 41 has two zeros side by side but holds U+0100 and
        // U+0041.
        if (bytes[p] == '\0' && (unit == 1 || bytes[p + 1] == '\0'))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> withNulTextsStandingIn(std::string_view bytes)
{
    const auto trailer = bplist::readTrailer(bytes);
    if (!trailer)
        return std::nullopt;
    std::optional<std::string> standingIn;
    for (uint64_t i = 0; i < trailer->objectCount; ++i) {
        const auto at = bplist::objectStart(bytes, *trailer, i);
        if (!at || !textHoldsNul(bytes, *at))
            continue;
        if (!standingIn)
            standingIn.emplace(bytes);
        // A one-character ASCII text is as short as a text can be that holds U+0000, so it fits
        // where that text stood, whatever its kind.
        (*standingIn)[*at] = static_cast<char>(static_cast<uint8_t>(bplist::Kind::asciiText) << 4 | 1);
        (*standingIn)[*at + 1] = kNulTextStandIn[0];
    }
    return standingIn;
}

} // namespace tovalin::platform
