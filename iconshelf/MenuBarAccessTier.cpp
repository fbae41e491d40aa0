/*
 * Ties the shelf's filter tiers to the application categories. itemCategory() is the one table:
 * rawValue() and labelKey() derive from it, label() translates the key, and fromRaw() compares
 * against rawValue(), so reading and writing a tier agree.
 */
#include "iconshelf/MenuBarAccessTier.h"

#include "app/LocalizationManager.h"

namespace tovalin {

std::optional<MenuBarAccessTier> MenuBarAccessTiers::fromRaw(std::string_view raw)
{
    for (const auto tier : allCases)
        if (rawValue(tier) == raw)
            return tier;
    return std::nullopt;
}

std::optional<ItemCategory> itemCategory(MenuBarAccessTier tier)
{
    // The names do not line up: the filter's folded is the category hidden, and its hidden is
    // alwaysHidden.
    switch (tier) {
    case MenuBarAccessTier::all:
        return std::nullopt;
    case MenuBarAccessTier::pinned:
        return ItemCategory::alwaysVisible;
    case MenuBarAccessTier::folded:
        return ItemCategory::hidden;
    case MenuBarAccessTier::hidden:
        return ItemCategory::alwaysHidden;
    }
    return std::nullopt;
}

std::string_view rawValue(MenuBarAccessTier tier)
{
    const auto category = itemCategory(tier);
    return category ? rawValue(*category) : "all";
}

std::string_view labelKey(MenuBarAccessTier tier)
{
    const auto category = itemCategory(tier);
    return category ? titleKey(*category) : "iconbar.all";
}

std::string label(MenuBarAccessTier tier)
{
    return LocalizationManager::shared().tr(labelKey(tier));
}

} // namespace tovalin
