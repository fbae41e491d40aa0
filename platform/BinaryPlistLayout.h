#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovalin::platform::bplist {

/// The parts of a binary property list's layout that more than one look at the raw bytes needs:
/// the trailer, where each object starts, and how long an object says it is.
constexpr std::string_view kMagic = "bplist";
constexpr uint64_t kTrailerSize = 32;
/// The kinds of object, in the high half of an object's marker byte.
enum class Kind : uint8_t {
    simple = 0x0,
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    asciiText = 0x5,
    utf16Text = 0x6,
    utf8Text = 0x7,
    uid = 0x8,
    array = 0xA,
    orderedSet = 0xB,
    set = 0xC,
    dictionary = 0xD,
};

/// Big-endian unsigned of `size` bytes at `at`, absent when it runs past the end. Wider than
/// eight bytes, only the low eight count, as the library reads offsets and references.
std::optional<uint64_t> readUnsigned(std::string_view bytes, uint64_t at, uint64_t size);

struct Trailer {
    uint64_t offsetSize;
    uint64_t referenceSize;
    uint64_t objectCount;
    uint64_t topObject;
    uint64_t tableStart;
    /// Where the trailer starts: the end of the objects and the offset table.
    uint64_t end;
};
/// The trailer of bytes that start as a binary property list and whose trailer is consistent,
/// else absent.
std::optional<Trailer> readTrailer(std::string_view bytes);
/// Where object `index` starts, absent when its offset cannot be read or lies past the end.
std::optional<uint64_t> objectStart(std::string_view bytes, const Trailer& trailer, uint64_t index);

/// The count an object's marker announces (elements, bytes or characters) and where what it
/// counts begins; a count of 15 or more follows the marker as an integer object.
struct Counted {
    uint64_t count;
    uint64_t start;
};
std::optional<Counted> countedAt(std::string_view bytes, uint64_t at);

} // namespace tovalin::platform::bplist
