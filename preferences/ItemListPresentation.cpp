/*
 * Maps the engine, the system version and the state of a list to text keys, symbols, warning marks
 * and padding. The functions are independent and keep no state, so the caller must ask again when
 * an input changes. They return keys, not finished texts.
 */
#include "preferences/ItemListPresentation.h"

#include "preferences/ItemListingRules.h"
#include "preferences/ZonesPagePolicy.h"

namespace tovalin::ItemListPresentation {

std::string_view headerSubtitleKey(bool nativeEngineAvailable)
{
    return nativeEngineAvailable ? "direct_catalog_note" : "overflow_vs_system";
}

std::optional<std::string_view> headerHelpKey(bool nativeEngineAvailable, bool showsZonesPage)
{
    if (nativeEngineAvailable)
        return std::nullopt;
    return showsZonesPage ? "zones_new_app_note" : "tier_intent_explain";
}

bool showsUnplacedPinnedBanner(int majorVersion, int64_t unplacedPinnedCount)
{
    return ZonesPagePolicy::perAppGuidesEnabled(majorVersion) && unplacedPinnedCount >= 1;
}

std::set<int> warningTabs(bool foldingEffective)
{
    if (foldingEffective)
        return {};
    // These are positions in filterTitleKeys and must move with it if its order changes.
    return {1, 3};
}

std::string_view emptyStateTextKey(int selectedFilter, bool hasSearch)
{
    // The search is tested first, so its text wins over the selected filter's explanation.
    if (hasSearch)
        return "search_no_results";
    const auto tier = ItemListingRules::currentFilterCategory(selectedFilter);
    if (!tier)
        return "empty_list_next";
    switch (*tier) {
    case ItemCategory::hidden:
        return "empty_folded_tab";
    case ItemCategory::alwaysVisible:
        return "empty_pinned_tab";
    case ItemCategory::alwaysHidden:
        return "empty_hidden_tab";
    }
    // Covers a tier value outside the enumerators with the same text as the All filter.
    return "empty_list_next";
}

std::string_view emptyStateSymbol(bool hasSearch)
{
    return hasSearch ? "magnifyingglass" : "tray";
}

std::string_view revealButtonTitleKey(bool showOtherRunning)
{
    return showOtherRunning ? "catalog_other_running_hide" : "catalog_other_running_show";
}

double trailingPadding(bool overlayScrollers, double legacyScrollerWidth, double viewportHeight, double contentHeight)
{
    if (overlayScrollers)
        return 0;
    // A height of 1 or less counts as not measured yet. The extra point absorbs rounding: a
    // viewport of 500 with content of 500.5 does not overflow and keeps the padding, while content
    // of 502 does and gets 0.
    if (viewportHeight > 1 && viewportHeight + 1 < contentHeight)
        return 0;
    return legacyScrollerWidth;
}

} // namespace tovalin::ItemListPresentation
