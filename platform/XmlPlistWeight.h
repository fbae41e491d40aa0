#pragma once

#include "platform/PlistCodec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// A copy of an XML property list without the entries of its root dictionary that each make the
/// reader follow more than `mostReferences` references (one for each element below the entry's
/// value, and two for the entry itself), each told to `leftOut`; absent when no entry is that
/// heavy. The property-list library builds every value of a file before anything can be
/// weighed, so a file of a few tens of megabytes would take a gigabyte to read: a single pass
/// over the text weighs the entries first. Bytes whose elements the pass cannot follow give
/// absent, and are the library's to refuse.
std::optional<std::string> withoutHeavyXmlEntries(
    std::string_view bytes, uint64_t mostReferences, PlistLeftOut& leftOut);

} // namespace tovalin::platform
