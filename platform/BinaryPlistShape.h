#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// What a binary property list may make its reader build. The property-list library recurses
/// once per level and builds a fresh copy each time an object is referred to again, so a small
/// file can exhaust the stack or grow without end before any later check could refuse it.
struct BinaryPlistBounds {
    /// Arrays and dictionaries on one path, the root counting as one.
    int deepestNesting;
    /// References the reader would follow, one referred to twice counting twice.
    uint64_t mostReferences;
    /// Bytes the value would take in a file with every shared object written out in full, each
    /// value at its widest encoding.
    uint64_t largestExpansion;
};

/// Why a binary property list is past one of `bounds` (or refers back into itself), found in
/// one pass over its object table before the library reads it; absent when it is within them.
/// Bytes that are not a well-formed binary property list give absent where their shape cannot
/// be read: refusing those is the library's job.
std::optional<std::string> binaryPlistShapeFault(std::string_view bytes, const BinaryPlistBounds& bounds);

} // namespace tovalin::platform
