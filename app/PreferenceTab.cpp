/*
 * Maps the preference tabs to their stored numbers, labels and symbols, and keeps the selected one
 * in the defaults. The selection travels as a raw number: `select` and `store` write it, `stored`
 * reads it back, and `fromRaw` tells whether a tab has it.
 */
#include "app/PreferenceTab.h"

#include "app/DistributionPolicy.h"
#include "app/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <array>

namespace tovalin::PreferenceTabs {

namespace {

// A new tab must be listed here too, or `fromRaw` rejects its number and `visibleCases` leaves it
// out. This order is also the tab bar's.
constexpr std::array<PreferenceTab, 4> kAllCases
    = {PreferenceTab::general, PreferenceTab::items, PreferenceTab::shortcuts, PreferenceTab::about};

} // namespace

std::optional<PreferenceTab> fromRaw(int64_t raw)
{
    // Compares with the listed tabs instead of casting, so 3 gives no tab while 4 gives About.
    for (auto tab : kAllCases) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

std::vector<PreferenceTab> visibleCases()
{
    std::vector<PreferenceTab> visible;
    for (auto tab : kAllCases) {
        const auto& ids = DistributionPolicy::preferenceTabIDs;
        if (std::find(ids.begin(), ids.end(), rawValue(tab)) != ids.end())
            visible.push_back(tab);
    }
    return visible;
}

std::string_view labelKey(PreferenceTab tab)
{
    switch (tab) {
    case PreferenceTab::general:
        return "tab_general";
    case PreferenceTab::items:
        return "tab_items";
    case PreferenceTab::shortcuts:
        return "tab_hotkeys";
    case PreferenceTab::about:
        return "tab_about";
    }
    // Reached only by a value cast from a number without a tab, which then reads as General.
    return "tab_general";
}

std::string_view systemImage(PreferenceTab tab)
{
    switch (tab) {
    case PreferenceTab::general:
        return "gearshape.fill";
    case PreferenceTab::items:
        return "square.grid.2x2.fill";
    case PreferenceTab::shortcuts:
        return "command";
    case PreferenceTab::about:
        return "info.circle.fill";
    }
    return "gearshape.fill";
}

double switchAnimationSeconds(bool reduceMotion)
{
    return reduceMotion ? 0.0 : 0.15;
}

int64_t stored(const platform::UserDefaults& defaults)
{
    return defaults.readInteger(SettingsKeys::preferenceTab.name).valueOr(SettingsKeys::preferenceTab.fallback);
}

// Writes `raw` unchecked, so a reader of `stored` must be ready for a number that `fromRaw`
// refuses.
void store(platform::UserDefaults& defaults, int64_t raw)
{
    defaults.set(SettingsKeys::preferenceTab.name, platform::PropertyValue(raw));
}

void select(platform::UserDefaults& defaults, PreferenceTab tab)
{
    store(defaults, rawValue(tab));
}

// The observer receives no value and has to call `stored` for the new number.
platform::Subscription onStoredChange(platform::UserDefaults& defaults, std::function<void()> observer)
{
    return defaults.observe(SettingsKeys::preferenceTab.name, std::move(observer));
}

} // namespace tovalin::PreferenceTabs
