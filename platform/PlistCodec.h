#pragma once

#include "platform/PropertyValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// XML property-list text of a dictionary.
std::string encodePlist(const PropertyValue::Dictionary& root);
/// The root dictionary of an XML or binary property list; absent when the bytes are not a
/// property list or its root is not a dictionary.
std::optional<PropertyValue::Dictionary> decodePlist(std::string_view bytes);

} // namespace tovalin::platform
