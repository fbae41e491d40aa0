/*
 * Turns a tier's title keys into display text through the shared localization manager, keeping no
 * copy here.
 */
#include "app/LocalizationManager.h"
#include "model/ItemCategory.h"

namespace tovalin {

std::string title(ItemCategory category)
{
    return LocalizationManager::shared().tr(titleKey(category));
}

std::string shortTitle(ItemCategory category)
{
    return LocalizationManager::shared().tr(shortTitleKey(category));
}

} // namespace tovalin
