#pragma once

#include "platform/PropertyValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// How the program names its own version from the main bundle's information dictionary, whose
/// values may be of any property-list kind.
namespace BundleVersionPolicy {

inline constexpr std::string_view shortVersionKey = "CFBundleShortVersionString";
inline constexpr std::string_view buildKey = "CFBundleVersion";

/// The value when it is a text; absent for a missing value or one of another kind.
std::optional<std::string> text(const std::optional<platform::PropertyValue>& value);
/// The short version when it is a non-empty text, else "1.0.0".
std::string shortVersion(const std::optional<platform::PropertyValue>& value);
/// The build when it is a text (an empty one stays empty), else "".
std::string build(const std::optional<platform::PropertyValue>& value);

} // namespace BundleVersionPolicy

} // namespace tovalin
