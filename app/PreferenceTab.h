#pragma once

#include "platform/Signal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tovalin {

namespace platform {
class UserDefaults;
}

/// The preference tabs by their stored number; the window shows the one stored under
/// `SettingsKeys::preferenceTab`. The numbers are stored, so they never change: About is 4 and no
/// tab is 3.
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

namespace PreferenceTabs {
/// Exactly the four stored numbers; no tab for any other.
std::optional<PreferenceTab> fromRaw(int64_t raw);
/// The tabs the tab bar shows, in order: those of `DistributionPolicy::preferenceTabIDs`.
std::vector<PreferenceTab> visibleCases();
/// The string-table key of the tab's label.
std::string_view labelKey(PreferenceTab tab);
/// The system symbol beside the label.
std::string_view systemImage(PreferenceTab tab);
/// How long a click on a tab takes to move the selection: none with Reduce Motion.
double switchAnimationSeconds(bool reduceMotion);

/// The stored tab's number (one no tab has included); General's while none is stored.
int64_t stored(const platform::UserDefaults& defaults);
/// Stores the tab the preferences window shows; an open window moves to it.
void store(platform::UserDefaults& defaults, int64_t raw);
void select(platform::UserDefaults& defaults, PreferenceTab tab);
[[nodiscard]] platform::Subscription onStoredChange(platform::UserDefaults& defaults, std::function<void()> observer);
} // namespace PreferenceTabs

} // namespace tovalin
