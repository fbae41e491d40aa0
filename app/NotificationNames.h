#pragma once

#include <string_view>

namespace tovalin {

/// The four names the program's parts signal each other with. Each is posted on the default
/// notification centre from the main thread, without an object and without user info.
namespace NotificationNames {
inline constexpr std::string_view appLanguageDidChange = "appLanguageDidChange";
inline constexpr std::string_view itemCategoryDidChange = "com.zellaklabs.tovalin.itemCategoryDidChange";
inline constexpr std::string_view menuBarCatalogDidChange = "com.zellaklabs.tovalin.menuBarCatalogDidChange";
inline constexpr std::string_view nativeVisibilityAvailabilityDidChange = "com.zellaklabs.tovalin.nativeAvailability";
} // namespace NotificationNames

/// Posts one of the names above the way the program always does: no object, no user info.
void postNotification(std::string_view name);

} // namespace tovalin
