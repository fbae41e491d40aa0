#pragma once

#include "platform/PlistCodec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// What an XML property list's entries may weigh before the library reads it, in references
/// (one for each element below an entry's value, and two for the entry itself).
struct XmlWeighing {
    /// The most one entry may weigh: a heavier one could never be written back.
    uint64_t mostPerEntry;
    /// The most all entries may weigh together.
    uint64_t mostInAll;
    /// Which keys go last when entries must go to keep within `mostInAll`.
    OwnsKey ownsKey;
    /// When given, the root key whose dictionary's entries are weighed in place of the root's.
    std::string_view within = {};
};

/// A copy of an XML property list without the entries of its root dictionary past `weighing`,
/// each told to `leftOut`: every entry heavier than `mostPerEntry`, then, while the rest weigh
/// more than `mostInAll`, keys the program does not use before its own, the heaviest first.
/// Absent when no entry goes. The property-list library builds every value of a file before
/// anything can be weighed, so a file of a few tens of megabytes would take a gigabyte to read:
/// a single pass over the text weighs the entries first. Bytes whose elements the pass cannot
/// follow give absent, and are the library's to refuse.
std::optional<std::string> withoutHeavyXmlEntries(
    std::string_view bytes, const XmlWeighing& weighing, PlistLeftOut& leftOut);

} // namespace tovalin::platform
