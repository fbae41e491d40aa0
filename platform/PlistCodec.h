#pragma once

#include "platform/BinaryPlistShape.h"
#include "platform/PropertyValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// How deep arrays and dictionaries may nest in a stored property list, the root counting as
/// one. Deeper files are refused rather than decoded by recursion without end.
constexpr int kDeepestPlistNesting = 64;
/// What a binary file may make the reader build; past any bound it is refused before it is read.
/// Settings of a few thousand values lie far within both; only objects shared many times over
/// come near them.
constexpr BinaryPlistBounds kBinaryPlistBounds{kDeepestPlistNesting, 1u << 16, 16u << 20};
/// The largest settings file read at all. A file within the bounds above is well under it; one
/// past it is not read to its end (a link to an endless device stops here too).
constexpr uint64_t kLargestPlistFile = 2 * kBinaryPlistBounds.largestExpansion;
/// The longest text (a key, a string) the store keeps. Identifiers and names from other
/// applications are far shorter; one past it is no identifier anyone reads.
constexpr size_t kLongestStoredText = 1024;

/// Whether a key is one of the program's own settings; without one, every key counts as its own.
using OwnsKey = std::function<bool(std::string_view key)>;

/// Binary property-list bytes of a dictionary whose values are all storable.
std::string encodePlist(const PropertyValue::Dictionary& root);
/// Why the reader refuses these bytes before it reads a value (too large a file, or a binary
/// one past `kBinaryPlistBounds`); absent when it goes on to read them. The writer asks it too,
/// so the store never writes a file its own reader refuses.
std::optional<std::string> plistFileFault(std::string_view bytes);
/// What the reader left out of a file it read: each value with where it was and why, the first
/// `kMostLeftOutNamed` of them, and how many there were in all.
struct PlistLeftOut {
    struct Value {
        /// The root's key, then each key or index on the way down to the value.
        std::string where;
        std::string why;
    };
    static constexpr size_t kMostLeftOutNamed = 8;
    std::vector<Value> named;
    size_t count = 0;

    void add(std::string where, std::string why);
    /// How many went and, of the first, where each was and why, for a log line.
    std::string describe() const;
};

/// The root dictionary of an XML or binary property list. A value this store could not give
/// back unchanged (a real that is not a number, a text holding U+0000 or bytes that are not
/// UTF-8, a date or an integer past what it keeps, a kind of value user defaults do not have) is
/// left out, with the entry it stood in, and the rest is read. An XML file is weighed before
/// the library builds a value: an entry the writer could never write back is left out, and so
/// are entries past a few times what it could, keys the program does not use first (`ownsKey`,
/// as `keptSettingsOf` orders them), the heaviest first; those of the dictionary under the root
/// key `weighWithin` in place of the root's, when given. `leftOut` tells what went. Absent when
/// the bytes are not a property list, its root is not a dictionary, or it nests too deep;
/// `whyNot` then says which.
std::optional<PropertyValue::Dictionary> decodePlist(std::string_view bytes, std::string* whyNot = nullptr,
    PlistLeftOut* leftOut = nullptr, const OwnsKey& ownsKey = {}, std::string_view weighWithin = {});
/// Why a value under `key` could not be stored and read back unchanged (a text holding U+0000 or
/// bytes that are not UTF-8, a date outside what the format holds, a real that is not a number,
/// nesting deeper than the files allow) or is not stored at all (a key or a text longer than
/// `kLongestStoredText`); absent when it can.
std::optional<std::string> unstorableReason(std::string_view key, const PropertyValue& value);
/// What the store keeps of `value` under `key`: the value with the texts longer than
/// `kLongestStoredText`, and the entries under such keys, left out of its arrays and
/// dictionaries at any depth (`leftOut` counts them). Absent when the value cannot be kept at
/// all; `whyNot` then says why, as `unstorableReason` does.
std::optional<PropertyValue> storableForm(
    std::string_view key, PropertyValue value, size_t* leftOut = nullptr, std::string* whyNot = nullptr);

} // namespace tovalin::platform
