#pragma once

#include <cstdint>
#include <string_view>

namespace tovalin {

/// The preference tabs by their stored number; the window shows the one stored under
/// `kPreferenceTabDefaultsKey`.
enum class PreferenceTab : int64_t {
    general = 0,
    items = 1,
    shortcuts = 2,
    about = 4,
};

constexpr int64_t rawValue(PreferenceTab tab)
{
    return static_cast<int64_t>(tab);
}

inline constexpr std::string_view kPreferenceTabDefaultsKey = "preferences_selected_tab";

} // namespace tovalin
