/*
 * Checks which applications the catalog lists, in which section and order, and which bundle
 * encloses a helper application. The order is tested in two ways: catalogOrder is put through a
 * stable sort directly, and that result then serves as the reference for CatalogSort, one object
 * of which is kept across several lists. The items to be sorted come from one helper that lets a
 * test choose only the name and the pinned and recommended flags.
 */
#include "model/CatalogOrder.h"
#include "model/CatalogSort.h"
#include "model/LocalizedStandardCompare.h"
#include "model/MenuBarAppItem.h"
#include "model/MenuBarCatalogPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tovalin;
using Kind = MenuBarActivationKind;
using Section = MenuBarCatalogSection;

TEST(CatalogDecide, RowsOfTheDecisionTable)
{
    const auto& recommended = MenuBarCatalogPolicy::recommendedRegularBundleIDs();
    struct Case {
        const char* name;
        Kind kind;
        const char* bundleID;
        bool saved;
        bool detected;
        std::optional<MenuBarCatalogDecision> expected;
    };
    // Being detected, saved or recommended is each enough to make a regular application likely; an
    // accessory needs none of them. For the kind other a recommendation counts for nothing, and
    // with neither a detection nor a saved rule the decision is empty, which means not listed.
    const Case cases[] = {
        {"accessory always listed", Kind::accessory, "x.y.tool", false, false,
            MenuBarCatalogDecision{Section::likely, false, true}},
        {"accessory keeps recommendation", Kind::accessory, "com.raycast.macos", false, false,
            MenuBarCatalogDecision{Section::likely, true, true}},
        {"regular only detected", Kind::regular, "x.y.app", false, true,
            MenuBarCatalogDecision{Section::likely, false, true}},
        {"regular only saved", Kind::regular, "x.y.app", true, false,
            MenuBarCatalogDecision{Section::likely, false, true}},
        {"regular recommended in capitals", Kind::regular, "COM.Spotify.Client", false, false,
            MenuBarCatalogDecision{Section::likely, true, true}},
        {"regular with nothing", Kind::regular, "x.y.app", false, false,
            MenuBarCatalogDecision{Section::otherRunning, false, false}},
        {"other detected is never recommended", Kind::other, "com.spotify.client", false, true,
            MenuBarCatalogDecision{Section::likely, false, true}},
        {"other with nothing is not listed", Kind::other, "com.spotify.client", false, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarCatalogPolicy::decide(c.kind, c.bundleID, c.saved, c.detected, recommended), c.expected)
            << c.name;
    // The size is fixed here, so adding or removing a recommended identifier means changing this
    // number too.
    EXPECT_EQ(recommended.size(), 30u);
}

TEST(CatalogRules, IncludesRuleAndEmptyState)
{
    // With the first flag unset, the second chooses what counts. If it is set, the third flag
    // decides and the last two are passed over; if not, either of the last two is enough and the
    // third does not help.
    EXPECT_TRUE(MenuBarCatalogPolicy::includesRule(true, true, false, false, false));
    EXPECT_FALSE(MenuBarCatalogPolicy::includesRule(false, true, false, true, true));
    EXPECT_TRUE(MenuBarCatalogPolicy::includesRule(false, true, true, false, false));
    EXPECT_TRUE(MenuBarCatalogPolicy::includesRule(false, false, false, false, true));
    EXPECT_TRUE(MenuBarCatalogPolicy::includesRule(false, false, false, true, false));
    EXPECT_FALSE(MenuBarCatalogPolicy::includesRule(false, false, true, false, false));

    EXPECT_TRUE(MenuBarCatalogPolicy::showsItemsEmptyState(0, 0, false));
    EXPECT_FALSE(MenuBarCatalogPolicy::showsItemsEmptyState(0, 0, true));
    EXPECT_FALSE(MenuBarCatalogPolicy::showsItemsEmptyState(0, 1, false));
}

namespace {

MenuBarAppItem::Ptr named(std::string name, bool pinned, bool recommended)
{
    return std::make_shared<MenuBarAppItem>(MenuBarAppItem::newID(), name, "x." + name, std::nullopt, std::nullopt,
        true, 1, ItemCategory::hidden, pinned, Section::likely, recommended, false);
}

// Taking the vector by value leaves the caller's order alone, and the stable sort keeps items that
// compare equal in the order they came in.
std::vector<std::string> sortedNames(std::vector<MenuBarAppItem::Ptr> items)
{
    LocalizedStandardCompare names("en-US");
    std::stable_sort(
        items.begin(), items.end(), [&](const auto& a, const auto& b) { return catalogOrder(*a, *b, names); });
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->name());
    return out;
}

} // namespace

TEST(CatalogOrder, PinnedThenRecommendedThenFinderNameOrder)
{
    // Digits compare as numbers, so 9 comes before 10, where plain text order would put it after.
    EXPECT_EQ(sortedNames({named("Tool 10", true, false), named("Tool 9", true, false)}),
        (std::vector<std::string>{"Tool 9", "Tool 10"}));
    // Pinned beats recommended, and recommended beats the name: Zeta comes before alpha. Among the
    // rest case is ignored, so Alpha2 falls between alpha and beta.
    EXPECT_EQ(sortedNames({named("alpha", false, false), named("Zeta", false, true), named("Mid", true, false),
                  named("beta", false, false), named("Alpha2", false, false)}),
        (std::vector<std::string>{"Mid", "Zeta", "alpha", "Alpha2", "beta"}));
}

TEST(CatalogOrder, NamesDifferingOnlyInCaseCompareEqualAndKeepTheirOrder)
{
    auto lower = named("stats", false, false);
    auto upper = named("Stats", false, false);
    LocalizedStandardCompare names;
    // False both ways is what makes the two equal to a sort; true both ways would break the strict
    // ordering that std::stable_sort requires.
    EXPECT_FALSE(catalogOrder(*lower, *upper, names));
    EXPECT_FALSE(catalogOrder(*upper, *lower, names));
    EXPECT_EQ(sortedNames({lower, upper}), (std::vector<std::string>{"stats", "Stats"}));
    EXPECT_EQ(sortedNames({upper, lower}), (std::vector<std::string>{"Stats", "stats"}));
}

TEST(HostAppBundle, NearestEnclosingApplication)
{
    struct Case {
        std::optional<std::string> path;
        std::optional<std::string> host;
    };
    // The path's own last part is never its host, so an application at the top level has none. The
    // ending matches in any case, the result keeps the path's spelling, and with two applications
    // around the helper the inner one wins.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"/Applications/Foo.app", std::nullopt},
        {"/Foo.app", std::nullopt},
        {"/Applications/Host.app/Contents/Library/LoginItems/Helper.app", "/Applications/Host.app"},
        {"/Applications/Outer.app/Contents/Inner.APP/Contents/Deep/Helper.app/",
            "/Applications/Outer.app/Contents/Inner.APP"},
        {"Helper.app", std::nullopt},
        // ".app" that ends no folder name above the bundle encloses nothing.
        {"/Volumes/Tools.apps/Kit.application/Helper.app", std::nullopt},
        {"/Applications/Host.App/Contents/MacOS/agent", "/Applications/Host.App"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostAppBundlePath(c.path), c.host) << c.path.value_or("(none)");
}

// One sorter over a run of scans: each sort gives what `catalogOrder` gives, whether the list
// repeats the last one or differs from it only in a flag, a name or the order it came in.
TEST(CatalogSort, EachSortFollowsItsOwnListAcrossScans)
{
    using Flags = std::pair<bool, bool>; // pinned, recommended
    // Scans 5 and 6 hold stats and Stats in opposite order. The two compare equal, so a result
    // remembered from scan 5 would be wrong for scan 6. The last scan is also shorter than the one
    // before it.
    const std::vector<std::vector<std::pair<std::string, Flags>>> scans = {
        {{"beta", {false, false}}, {"Alpha", {false, false}}, {"Tool 10", {false, false}}, {"Tool 9", {false, false}}},
        {{"beta", {false, false}}, {"Alpha", {false, false}}, {"Tool 10", {false, false}}, {"Tool 9", {false, false}}},
        {{"beta", {true, false}}, {"Alpha", {false, false}}, {"Tool 10", {false, false}}, {"Tool 9", {false, false}}},
        {{"beta", {true, false}}, {"Alpha", {false, true}}, {"Tool 10", {false, false}}, {"Tool 9", {false, false}}},
        {{"stats", {false, false}}, {"Stats", {false, false}}, {"Tool 10", {false, false}}, {"Tool 9", {false, false}}},
        {{"Stats", {false, false}}, {"stats", {false, false}}, {"Tool 10", {false, false}}, {"Tool 9", {false, false}}},
        {{"Tool 9", {false, false}}, {"Alpha", {false, false}}},
    };
    LocalizedStandardCompare names("en-US");
    CatalogSort sort;
    for (const auto& scan : scans) {
        // New objects with new IDs are made for each scan, so even a repeated list shares only its
        // names and flags with the last one.
        std::vector<MenuBarAppItem::Ptr> items;
        for (const auto& [name, flags] : scan)
            items.push_back(named(name, flags.first, flags.second));
        // Computed from a copy before the sort below reorders the items in place.
        const auto expected = sortedNames(items);
        sort.sort(items, names);
        std::vector<std::string> got;
        for (const auto& item : items)
            got.push_back(item->name());
        EXPECT_EQ(got, expected) << "scan starting with " << scan.front().first;
    }
}
