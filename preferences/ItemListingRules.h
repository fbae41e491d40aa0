#pragma once

#include "model/ItemCategory.h"
#include "model/MenuBarAppItem.h"
#include "model/MenuBarSectionCounts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// What the Menu Bar Items page lists, from the inventory and the page's own state: the rows
/// under the tier filter and the search, the counts in the filter's titles, the other running
/// applications and the pinned applications whose icon is not in place yet. Recomputed on
/// every rendering; nothing is cached or written.
namespace ItemListingRules {

/// The page's state that the rules read.
struct State {
    /// 0 All, 1 Folded, 2 Pinned, 3 Hidden; any other value is All.
    int selectedFilter = 0;
    std::string searchText;
    /// Whether the other running applications are revealed while there is no search.
    bool showOtherRunning = false;
};

/// One application of the inventory as the page sees it, read once per rendering.
struct Entry {
    MenuBarAppItem::Ptr item;
    /// The tier the page shows for it.
    ItemCategory tier = ItemCategory::hidden;
    /// Whether it belongs in the list (the inventory's membership rule).
    bool listed = false;
    /// The tier of the zone its menu-bar window was last seen in.
    std::optional<std::string> observedZone;
    /// The ledger says its icon sits outside the zone of `tier` (separator engine only).
    bool outOfPlace = false;
};

/// Everything the rules read of the inventory and its neighbours.
struct Inputs {
    std::vector<Entry> items;
    /// The other running applications to which a menu-bar window was attributed (all of them
    /// with the native engine), in the inventory's order.
    std::vector<Entry> revealableOtherRunning;
    bool nativeEngineAvailable = false;

    /// Reads the shared inventory, ledger and engine.
    static Inputs fromInventory();
};

/// The page's derived values for one rendering; they point into the inputs.
struct Listing {
    std::vector<const Entry*> filteredItems;
    MenuBarSectionCounts counts;
    std::vector<const Entry*> visibleOtherRunning;
    /// The trimmed search text is not empty.
    bool hasSearch = false;
    /// The reveal button shows: filter All, something to reveal, no search.
    bool canRevealOthers = false;
    /// Neither rows nor other running applications, and nothing to reveal.
    bool showsEmptyState = false;
};

/// The filter's tier: none for All (0 and any unknown value), then Folded, Pinned, Hidden.
std::optional<ItemCategory> currentFilterCategory(int selectedFilter);
/// The search text without white space and line breaks at either end.
std::string trimmedSearch(std::string_view searchText);
/// Whether the name, or else the bundle identifier, contains the trimmed search, ignoring case.
bool matchesSearch(const MenuBarAppItem& item, std::string_view foldedSearch);

Listing list(const Inputs& inputs, const State& state);
/// Pinned applications whose icon is not in the pinned zone; 0 with the native engine.
int64_t unplacedPinnedCount(const Inputs& inputs);
/// The row's out-of-place button: only without the native engine, for an application whose
/// window was seen outside the zone of its tier.
bool showsOutOfPlaceButton(const Entry& entry, bool nativeEngineAvailable);

} // namespace ItemListingRules

} // namespace tovalin
