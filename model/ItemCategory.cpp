/*
 * Keeps what belongs to each tier, from its stored text to its tint, in one table that the
 * accessors read through `info`. `fromRaw` goes the other way, searching the same rows, so a
 * tier's stored text leads back to that tier.
 */
#include "model/ItemCategory.h"

namespace tovalin {

namespace {

struct CategoryInfo {
    std::string_view raw;
    std::string_view titleKey;
    std::string_view shortTitleKey;
    std::string_view iconName;
    SystemColor tint;
};

// Rows follow the enum's order, since its value is the row number: `alwaysHidden` is 2 and reads
// the third row. Reordering one without the other would give tiers each other's texts.
constexpr CategoryInfo kInfo[] = {
    {"always_visible", "category_always_visible", "category_short_visible", "eye.fill", SystemColor::green},
    {"hidden", "category_hidden", "category_short_hidden", "eye.slash", SystemColor::blue},
    {"always_hidden", "category_always_hidden", "category_short_always_hidden", "shield.slash.fill",
        SystemColor::secondaryLabel},
};

const CategoryInfo& info(ItemCategory category)
{
    return kInfo[static_cast<size_t>(category)];
}

} // namespace

std::string_view rawValue(ItemCategory category)
{
    return info(category).raw;
}

std::optional<ItemCategory> ItemCategories::fromRaw(std::string_view raw)
{
    for (ItemCategory category : allCases)
        if (info(category).raw == raw)
            return category;
    return std::nullopt;
}

std::string_view titleKey(ItemCategory category)
{
    return info(category).titleKey;
}

std::string_view shortTitleKey(ItemCategory category)
{
    return info(category).shortTitleKey;
}

std::string_view iconName(ItemCategory category)
{
    return info(category).iconName;
}

SystemColor tintColor(ItemCategory category)
{
    return info(category).tint;
}

} // namespace tovalin
