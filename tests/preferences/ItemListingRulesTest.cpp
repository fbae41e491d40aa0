/*
 * Checks the item-listing rules as plain functions over hand-built data, with no window, running
 * program or saved settings. Small builders turn a name, bundle identifier and tier into an entry,
 * and a shared sample supplies the rows that the table-driven cases filter, search and count. A
 * case pairs one input state with the names, counts and flags expected back. The later tests
 * change single fields of the same data between calls, so their assertions depend on the order in
 * which they stand.
 */
#include "preferences/ItemListingRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovalin {
namespace {

using ItemListingRules::Entry;
using ItemListingRules::Inputs;
using ItemListingRules::State;

// The category given to the record is hidden whatever tier the entry carries. Weather is still
// expected under filter 2, so a rule that read the record's category instead of the entry's tier
// would fail here.
MenuBarAppItem::Ptr record(const std::string& name, const std::string& bundleID)
{
    return std::make_shared<MenuBarAppItem>(MenuBarAppItem::newID(), name, bundleID, std::nullopt, std::nullopt, true,
        std::nullopt, ItemCategory::hidden, false, MenuBarCatalogSection::likely, false, false);
}

// Entries start with no observed zone and not out of place; a test that needs either sets it
// afterwards.
Entry entry(const std::string& name, const std::string& bundleID, ItemCategory tier, bool listed = true)
{
    return Entry{record(name, bundleID), tier, listed, std::nullopt, false};
}

// Keeps the order of the entries, so comparing the result with a list of names checks the sequence
// as well as the membership.
std::vector<std::string> names(const std::vector<const Entry*>& entries)
{
    std::vector<std::string> out;
    for (const auto* e : entries)
        out.push_back(e->item->name());
    return out;
}

/// Two pinned, one folded, one hidden and one unlisted application; two revealable others.
Inputs sample()
{
    Inputs inputs;
    inputs.items = {
        entry("Weather", "com.example.Weather", ItemCategory::alwaysVisible),
        entry("Clipboard", "org.tools.clip", ItemCategory::hidden),
        entry("Dropper", "com.example.dropper", ItemCategory::alwaysHidden),
        entry("Ünïcode Mail", "com.example.mail", ItemCategory::alwaysVisible),
        entry("Unlisted", "com.example.unlisted", ItemCategory::alwaysVisible, false),
    };
    // Terminal's bundle identifier contains "weather" while its name does not, so a search for
    // that word can reach it only through the identifier.
    inputs.revealableOtherRunning = {
        entry("Browser", "com.example.browser", ItemCategory::hidden),
        entry("Terminal", "com.example.weatherterm", ItemCategory::hidden),
    };
    return inputs;
}

TEST(ItemListingRules, TheFilterNarrowsByDisplayedTierAndUnknownValuesMeanAll)
{
    const auto inputs = sample();
    // Filter 1 selects hidden, 2 alwaysVisible and 3 alwaysHidden; 4 and -1 lie just outside the
    // known range and must act like 0.
    const struct {
        int filter;
        std::vector<std::string> rows;
    } cases[] = {
        {0, {"Weather", "Clipboard", "Dropper", "Ünïcode Mail"}},
        {1, {"Clipboard"}},
        {2, {"Weather", "Ünïcode Mail"}},
        {3, {"Dropper"}},
        {4, {"Weather", "Clipboard", "Dropper", "Ünïcode Mail"}},
        {-1, {"Weather", "Clipboard", "Dropper", "Ünïcode Mail"}},
    };
    for (const auto& c : cases) {
        const auto listing = ItemListingRules::list(inputs, State{c.filter, "", false});
        EXPECT_EQ(names(listing.filteredItems), c.rows) << c.filter;
        // The counts never follow the filter: All counts every listed application.
        EXPECT_EQ(listing.counts, MenuBarSectionCounts(4, 2, 1, 1)) << c.filter;
    }
}

TEST(ItemListingRules, SearchIsTrimmedCaseInsensitiveAndFallsBackToTheBundleIdentifier)
{
    const auto inputs = sample();
    // "TOOLS.CLIP" occurs only in Clipboard's identifier. "ather cl" would match only if the
    // neighbouring names Weather and Clipboard were joined into one text. "unlisted" matches an
    // entry by name, yet an entry that is not listed must stay out of the results.
    const struct {
        const char* search;
        std::vector<std::string> rows;
        bool hasSearch;
    } cases[] = {
        {"  \n ", {"Weather", "Clipboard", "Dropper", "Ünïcode Mail"}, false},
        {"  WEATHER\n", {"Weather"}, true},
        {"TOOLS.CLIP", {"Clipboard"}, true},
        {"ÜNÏCODE", {"Ünïcode Mail"}, true},
        {"ather cl", {}, true},
        {"unlisted", {}, true},
    };
    for (const auto& c : cases) {
        const auto listing = ItemListingRules::list(inputs, State{0, c.search, false});
        EXPECT_EQ(names(listing.filteredItems), c.rows) << c.search;
        EXPECT_EQ(listing.hasSearch, c.hasSearch) << c.search;
        EXPECT_EQ(listing.counts.all, 4) << "the search leaves the counts alone: " << c.search;
    }
}

TEST(ItemListingRules, OtherRunningApplicationsShowOnRevealUnderAllOrWhenASearchMatchesThem)
{
    const auto inputs = sample();
    // Filter 7 is unknown and so counts as All, which is why its revealed rows match those of
    // filter 0.
    const struct {
        State state;
        std::vector<std::string> others;
        bool canReveal;
    } cases[] = {
        {{0, "", false}, {}, true},
        {{0, "", true}, {"Browser", "Terminal"}, true},
        {{7, "", true}, {"Browser", "Terminal"}, true},
        // A search shows the matches whatever the toggle holds, and hides the reveal button.
        {{0, "weather", false}, {"Terminal"}, false},
        {{0, "weather", true}, {"Terminal"}, false},
        // Leaving All drops the section, even for a matching search.
        {{1, "", true}, {}, false},
        {{2, "weather", true}, {}, false},
    };
    for (const auto& c : cases) {
        const auto listing = ItemListingRules::list(inputs, c.state);
        EXPECT_EQ(names(listing.visibleOtherRunning), c.others)
            << c.state.selectedFilter << " '" << c.state.searchText << "' " << c.state.showOtherRunning;
        EXPECT_EQ(listing.canRevealOthers, c.canReveal) << c.state.selectedFilter << " " << c.state.searchText;
    }
}

TEST(ItemListingRules, TheEmptyStateShowsOnlyWhenNothingIsListedShownOrRevealable)
{
    // No items are set, so the outcome rests on the other running applications alone.
    Inputs inputs;
    inputs.revealableOtherRunning = {entry("Browser", "com.example.browser", ItemCategory::hidden)};
    // Nothing listed, but something to reveal under All: the reveal note, no empty state.
    EXPECT_FALSE(ItemListingRules::list(inputs, State{0, "", false}).showsEmptyState);
    // Revealing needs All.
    EXPECT_TRUE(ItemListingRules::list(inputs, State{1, "", false}).showsEmptyState);
    EXPECT_TRUE(ItemListingRules::list(inputs, State{0, "nothing like it", false}).showsEmptyState);
    // "brow" matches Browser, and that one shown row is enough to suppress the empty state.
    EXPECT_FALSE(ItemListingRules::list(inputs, State{0, "brow", false}).showsEmptyState);
    inputs.revealableOtherRunning.clear();
    // The toggle is on, but with the list cleared there is nothing left for it to show.
    EXPECT_TRUE(ItemListingRules::list(inputs, State{0, "", true}).showsEmptyState);
}

TEST(ItemListingRules, UnplacedPinnedCountsPinnedApplicationsOutOfPlaceAndNothingWithTheNativeEngine)
{
    auto inputs = sample();
    // Weather and Unlisted are the two pinned entries marked here. Ünïcode Mail is pinned too but
    // stays unmarked, so the expected count is 2 rather than 3.
    inputs.items[0].outOfPlace = true;
    inputs.items[1].outOfPlace = true; // folded: not counted
    inputs.items[4].outOfPlace = true; // not listed, still pinned: counted
    EXPECT_EQ(ItemListingRules::unplacedPinnedCount(inputs), 2);
    // The flags set above stay in place, so the drop from 2 to 0 comes from the engine alone.
    inputs.nativeEngineAvailable = true;
    EXPECT_EQ(ItemListingRules::unplacedPinnedCount(inputs), 0);
}

TEST(ItemListingRules, TheOutOfPlaceButtonNeedsTheSeparatorEngineAnObservedZoneAndTheLedgersWord)
{
    auto e = entry("Weather", "com.example.Weather", ItemCategory::alwaysVisible);
    e.outOfPlace = true;
    EXPECT_FALSE(ItemListingRules::showsOutOfPlaceButton(e, false)) << "window never seen";
    // From here each check differs from the one before by a single change: the zone, then the
    // engine argument, then the flag.
    e.observedZone = "hidden";
    EXPECT_TRUE(ItemListingRules::showsOutOfPlaceButton(e, false));
    EXPECT_FALSE(ItemListingRules::showsOutOfPlaceButton(e, true));
    // The observed zone still disagrees with the pinned tier, which shows that a mismatch without
    // the flag does not bring up the button.
    e.outOfPlace = false;
    EXPECT_FALSE(ItemListingRules::showsOutOfPlaceButton(e, false));
}

} // namespace
} // namespace tovalin
