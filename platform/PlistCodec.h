#pragma once

#include "platform/BinaryPlistShape.h"
#include "platform/PropertyValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// How deep arrays and dictionaries may nest in a stored property list, the root counting as
/// one. Deeper files are refused rather than decoded by recursion without end.
constexpr int kDeepestPlistNesting = 64;
/// What a binary file may make the reader build; past any bound it is refused before it is read.
/// Settings of a few thousand values lie far within both; only objects shared many times over
/// come near them.
constexpr BinaryPlistBounds kBinaryPlistBounds{kDeepestPlistNesting, 1u << 16, 16u << 20};

/// Binary property-list bytes of a dictionary whose values are all storable.
std::string encodePlist(const PropertyValue::Dictionary& root);
/// The root dictionary of an XML or binary property list. Absent when the bytes are not a
/// property list, its root is not a dictionary, or it holds what this store could not give back
/// unchanged; `whyNot` then says which.
std::optional<PropertyValue::Dictionary> decodePlist(std::string_view bytes, std::string* whyNot = nullptr);
/// Why a value under `key` could not be stored and read back unchanged (a text holding U+0000 or
/// bytes that are not UTF-8, a date outside what the format holds, a real that is not a number,
/// nesting deeper than the files allow); absent when it can.
std::optional<std::string> unstorableReason(std::string_view key, const PropertyValue& value);

} // namespace tovalin::platform
