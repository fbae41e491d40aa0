#pragma once

#include <string_view>

namespace tovalin {

/// The system settings page where the user changes what the menu bar shows.
namespace MenuBarSettingsLink {
/// The Dock page before system version 13, the Control Center page from 13 on.
std::string_view url(int majorVersion);
} // namespace MenuBarSettingsLink

} // namespace tovalin
