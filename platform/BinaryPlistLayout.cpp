/*
 * Decodes the trailer, offset table and object headers of a binary property list, giving absent
 * for whatever cannot be read. The trailer comes first, since objectStart finds the table and its
 * entry width there; the offset it returns is what countedAt takes. Multi-byte numbers all pass
 * through readUnsigned and its bounds check.
 */
#include "platform/BinaryPlistLayout.h"

namespace tovalin::platform::bplist {

namespace {

constexpr unsigned kCountFollows = 0xF;
constexpr uint64_t kWidestCount = 16;

} // namespace

std::optional<uint64_t> readUnsigned(std::string_view bytes, uint64_t at, uint64_t size)
{
    // Compared by subtraction, because `at + size` could wrap around for large values from the
    // file.
    if (size == 0 || at > bytes.size() || size > bytes.size() - at)
        return std::nullopt;
    uint64_t value = 0;
    // Ten bytes start at index 2, leaving the low eight; the bytes 01 02 give 258.
    for (uint64_t i = size > 8 ? size - 8 : 0; i < size; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

std::optional<Trailer> readTrailer(std::string_view bytes)
{
    if (bytes.size() < kMagic.size() + kTrailerSize || bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    const uint64_t end = bytes.size() - kTrailerSize;
    const auto offsetSize = readUnsigned(bytes, end + 6, 1);
    const auto referenceSize = readUnsigned(bytes, end + 7, 1);
    const auto objectCount = readUnsigned(bytes, end + 8, 8);
    const auto topObject = readUnsigned(bytes, end + 16, 8);
    const auto tableStart = readUnsigned(bytes, end + 24, 8);
    // Dividing avoids an overflowing product: 100 bytes of table at offset size 2 allow 50
    // objects. `topObject` is not compared with the count here, so callers must do that.
    if (!offsetSize || *offsetSize == 0 || !referenceSize || *referenceSize == 0 || !objectCount || !topObject
        || !tableStart || *tableStart > end || *objectCount > (end - *tableStart) / *offsetSize)
        return std::nullopt;
    return Trailer{*offsetSize, *referenceSize, *objectCount, *topObject, *tableStart, end};
}

std::optional<uint64_t> objectStart(std::string_view bytes, const Trailer& trailer, uint64_t index)
{
    if (index >= trailer.objectCount)
        return std::nullopt;
    const auto at = readUnsigned(bytes, trailer.tableStart + index * trailer.offsetSize, trailer.offsetSize);
    if (!at || *at >= bytes.size())
        return std::nullopt;
    return at;
}

std::optional<Counted> countedAt(std::string_view bytes, uint64_t at)
{
    if (at >= bytes.size())
        return std::nullopt;
    const uint64_t count = static_cast<uint8_t>(bytes[at]) & 0xF;
    if (count != kCountFollows)
        return Counted{count, at + 1};
    const uint64_t next = at + 1;
    if (next >= bytes.size() || static_cast<uint8_t>(bytes[next]) >> 4 != static_cast<unsigned>(Kind::integer))
        return std::nullopt;
    // The low half is a power of two: 5F 11 01 00 has width 2, count 256 and contents starting 4
    // bytes after the marker. Whether the contents fit is left to the caller.
    const uint64_t width = uint64_t{1} << (static_cast<uint8_t>(bytes[next]) & 0xF);
    if (width > kWidestCount)
        return std::nullopt;
    const auto counted = readUnsigned(bytes, next + 1, width);
    if (!counted)
        return std::nullopt;
    return Counted{*counted, next + 1 + width};
}

} // namespace tovalin::platform::bplist
