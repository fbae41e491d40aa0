#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// The tier the user gives an application's status item. The raw value is the stored and
/// compared form everywhere; any other string is no tier.
enum class ItemCategory {
    alwaysVisible,
    hidden,
    alwaysHidden,
};

/// The standard system colours a tier is tinted with; views map them to their palette.
enum class SystemColor {
    green,
    blue,
    secondaryLabel,
};

namespace ItemCategories {
inline constexpr std::array<ItemCategory, 3> allCases = {
    ItemCategory::alwaysVisible,
    ItemCategory::hidden,
    ItemCategory::alwaysHidden,
};
/// Exactly the three raw values, compared case-sensitively; anything else is no tier.
std::optional<ItemCategory> fromRaw(std::string_view raw);
} // namespace ItemCategories

/// "always_visible", "hidden", "always_hidden".
std::string_view rawValue(ItemCategory category);

/// The identity of a tier is its raw value.
inline std::string_view id(ItemCategory category)
{
    return rawValue(category);
}

std::string_view titleKey(ItemCategory category);
std::string_view shortTitleKey(ItemCategory category);
/// Texts in the current interface language, looked up on every call.
std::string title(ItemCategory category);
std::string shortTitle(ItemCategory category);
/// Platform symbol name.
std::string_view iconName(ItemCategory category);
SystemColor tintColor(ItemCategory category);

} // namespace tovalin
