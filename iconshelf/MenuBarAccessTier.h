#pragma once

// The enumeration itself lives with the bar's interface to the shelf, which names a tier when
// it opens the shelf; its stored values and labels are the shelf's.
#include "statusbar/IconShelfSeam.h"

#include "model/ItemCategory.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

namespace MenuBarAccessTiers {
/// In the order the shelf's picker shows them.
inline constexpr std::array<MenuBarAccessTier, 4> allCases = {
    MenuBarAccessTier::all,
    MenuBarAccessTier::pinned,
    MenuBarAccessTier::folded,
    MenuBarAccessTier::hidden,
};
/// The tier whose raw value is exactly `raw` (letter case counts); absent for anything else.
std::optional<MenuBarAccessTier> fromRaw(std::string_view raw);
} // namespace MenuBarAccessTiers

/// The tier of the applications the filter selects; absent for `all`, which selects every one.
std::optional<ItemCategory> itemCategory(MenuBarAccessTier tier);
/// "all", or the raw value of the tier's `ItemCategory` ("always_visible", "hidden",
/// "always_hidden"): the stored form, and what an application's saved tier is matched against.
std::string_view rawValue(MenuBarAccessTier tier);
/// The string-table key of the tier's label.
std::string_view labelKey(MenuBarAccessTier tier);
/// The label in the current interface language.
std::string label(MenuBarAccessTier tier);

} // namespace tovalin
