/*
 * Carries a tier picker's click to the inventory and converts between segments and tiers. choose
 * ends in one of three ways: nothing, an assignment, or a staged choice with the guide.
 */
#include "preferences/TierChoice.h"

#include "model/NativeVisibilityEngine.h"
#include "model/PlacementPolicy.h"
#include "model/StatusItemManager.h"

namespace tovalin::TierChoice {

void choose(const MenuBarAppItem& item, ItemCategory category)
{
    auto& inventory = StatusItemManager::shared();
    const std::string_view chosen = rawValue(category);
    // Pinned is settled here, before anything is staged; the inventory settles the other two
    // when it applies them.
    if (category == ItemCategory::alwaysVisible
        && PlacementPolicy::reselectIsNoOp(chosen, rawValue(inventory.displayedTier(item))))
        return;
    // The policy weighs the engine and the chosen tier together; what it declines is staged for
    // the guide below.
    if (PlacementPolicy::clickAssignsTier(NativeVisibilityEngine::shared().isAvailable(), chosen)) {
        inventory.setCategory(item.bundleId(), category);
        return;
    }
    inventory.stageTierForGuide(item.bundleId(), item.name(), category);
}

std::optional<ItemCategory> categoryOfSegment(int segment)
{
    // The negative test has to precede the cast to size_t, where -1 would become a huge index.
    if (segment < 0 || segment >= static_cast<int>(ItemCategories::allCases.size()))
        return std::nullopt;
    return ItemCategories::allCases[static_cast<size_t>(segment)];
}

int segmentOf(ItemCategory category)
{
    // Inverts categoryOfSegment only while the enumerator values follow the order of allCases.
    return static_cast<int>(category);
}

std::string_view accessibilityLabelKey(bool nativeEngineAvailable)
{
    return nativeEngineAvailable ? "tab_items" : "tier_intent_ax";
}

std::string_view helpKey(bool nativeEngineAvailable)
{
    return nativeEngineAvailable ? "direct_tiers_note" : "tier_intent_help";
}

} // namespace tovalin::TierChoice
