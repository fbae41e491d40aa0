/*
 * Turns the shared inventory into the rows, counts and flags of one rendering.
 * Inputs::fromInventory first takes a snapshot from the inventory, the ledger and the engine; list
 * then works on that snapshot and the page's state alone. The listing holds pointers into the
 * snapshot, so the Inputs must stay alive and unchanged as long as the Listing is used. The
 * out-of-place helpers read the same entries.
 */
#include "preferences/ItemListingRules.h"

#include "app/DistributionPolicy.h"
#include "model/MenuBarCatalogPolicy.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "model/TextCase.h"

#include <algorithm>

namespace tovalin::ItemListingRules {

Inputs Inputs::fromInventory()
{
    const auto& inventory = StatusItemManager::shared();
    const auto& ledger = MenuBarPlacementLedger::shared();
    Inputs inputs;
    // Must be set before entryOf runs, since the lambda reads it for the tier, the membership and
    // the ledger check.
    inputs.nativeEngineAvailable = NativeVisibilityEngine::shared().isAvailable();
    const auto& zones = inventory.observedZones();
    auto entryOf = [&](const MenuBarAppItem::Ptr& item, const std::string& lowered) {
        Entry entry{item, inventory.displayedTier(*item, inputs.nativeEngineAvailable),
            inventory.includesMenuBarRule(*item, inputs.nativeEngineAvailable), std::nullopt, false};
        // The zones are looked up by lowercased bundle identifier; the original spelling could
        // miss. An application without an entry keeps an empty observedZone.
        if (auto it = zones.find(lowered); it != zones.end())
            entry.observedZone = it->second;
        // The ledger compares the tier with the observed zone, so this comes after both are filled
        // in. With the native engine the flag stays false.
        if (!inputs.nativeEngineAvailable)
            entry.outOfPlace = ledger.isOutOfPlace(item->bundleId(), entry.tier, entry.observedZone);
        return entry;
    };
    inputs.items.reserve(inventory.items().size());
    for (const auto& item : inventory.items())
        inputs.items.push_back(entryOf(item, TextCase::lowercased(item->bundleId())));
    const auto& attributed = inventory.attributedBundleIDs();
    for (const auto& item : inventory.otherRunningItems()) {
        const std::string lowered = TextCase::lowercased(item->bundleId());
        // The policy alone decides here; list does not look at the listed flag of these entries.
        if (DistributionPolicy::includesCandidate(inputs.nativeEngineAvailable, attributed.count(lowered) > 0))
            inputs.revealableOtherRunning.push_back(entryOf(item, lowered));
    }
    return inputs;
}

std::optional<ItemCategory> currentFilterCategory(int selectedFilter)
{
    switch (selectedFilter) {
    case 1:
        return ItemCategory::hidden;
    case 2:
        return ItemCategory::alwaysVisible;
    case 3:
        return ItemCategory::alwaysHidden;
    default:
        return std::nullopt;
    }
}

std::string trimmedSearch(std::string_view searchText)
{
    return TextCase::trimmed(searchText);
}

bool matchesSearch(const MenuBarAppItem& item, std::string_view foldedSearch)
{
    // Only the item's side is folded here, so the caller must pass a search that is already
    // trimmed and folded. An empty search matches everything.
    return TextCase::folded(item.name()).find(foldedSearch) != std::string::npos
        || TextCase::folded(item.bundleId()).find(foldedSearch) != std::string::npos;
}

Listing list(const Inputs& inputs, const State& state)
{
    Listing listing;
    const auto filter = currentFilterCategory(state.selectedFilter);
    // Trimming comes before the emptiness test, so a search of spaces alone counts as no search.
    const std::string search = TextCase::folded(trimmedSearch(state.searchText));
    listing.hasSearch = !search.empty();

    std::vector<std::string> tiers;
    tiers.reserve(inputs.items.size());
    for (const auto& entry : inputs.items) {
        if (!entry.listed)
            continue;
        // The counts ignore the filter and the search: the All title counts every listed row.
        tiers.emplace_back(rawValue(entry.tier));
        // With two pinned and three folded rows listed and filter 2 selected, five tiers are
        // counted but only two rows pass.
        if (filter && entry.tier != *filter)
            continue;
        if (listing.hasSearch && !matchesSearch(*entry.item, search))
            continue;
        // The loop variable is a reference, so this address is that of the element in
        // inputs.items, not of a copy.
        listing.filteredItems.push_back(&entry);
    }
    listing.counts = MenuBarSectionCounts(tiers);

    // Other running applications appear under All only. Without a search they need
    // showOtherRunning; a search goes through them even while they are not revealed, so a match is
    // not missed.
    if (!filter) {
        if (!listing.hasSearch) {
            if (state.showOtherRunning) {
                for (const auto& entry : inputs.revealableOtherRunning)
                    listing.visibleOtherRunning.push_back(&entry);
            }
        } else {
            for (const auto& entry : inputs.revealableOtherRunning) {
                if (matchesSearch(*entry.item, search))
                    listing.visibleOtherRunning.push_back(&entry);
            }
        }
    }
    // Does not depend on showOtherRunning, so the button stays available to hide them again.
    listing.canRevealOthers = !filter && !inputs.revealableOtherRunning.empty() && !listing.hasSearch;
    listing.showsEmptyState
        = MenuBarCatalogPolicy::showsItemsEmptyState(static_cast<int64_t>(listing.filteredItems.size()),
            static_cast<int64_t>(listing.visibleOtherRunning.size()), listing.canRevealOthers);
    return listing;
}

int64_t unplacedPinnedCount(const Inputs& inputs)
{
    if (inputs.nativeEngineAvailable)
        return 0;
    // Counts over the whole snapshot; the page's filter and search play no part.
    return std::count_if(inputs.items.begin(), inputs.items.end(),
        [](const Entry& entry) { return entry.tier == ItemCategory::alwaysVisible && entry.outOfPlace; });
}

bool showsOutOfPlaceButton(const Entry& entry, bool nativeEngineAvailable)
{
    // An application whose window has not been seen in a zone gets no button, even if the ledger
    // flags it.
    return !nativeEngineAvailable && entry.observedZone.has_value() && entry.outOfPlace;
}

} // namespace tovalin::ItemListingRules
