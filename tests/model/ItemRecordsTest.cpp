/*
 * Checks the value types beneath the inventory: the stored names and localized titles of the
 * tiers, and the application record with its identity rules and change observers. The records are
 * built directly, without a manager or a scan.
 */
#include "app/LocalizationManager.h"
#include "model/ItemCategory.h"
#include "model/MenuBarAppItem.h"
#include "tests/support/EnvironmentFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <unordered_set>

using namespace tovalin;

namespace {

// Fixes everything but the two identifiers, so that a difference between two records comes from
// those.
MenuBarAppItem::Ptr record(std::string id, std::string bundleId)
{
    return std::make_shared<MenuBarAppItem>(std::move(id), "App", std::move(bundleId), std::nullopt, std::nullopt, true,
        42, ItemCategory::hidden, false, MenuBarCatalogSection::likely, false, false);
}

} // namespace

TEST(ItemCategoryRaw, OnlyTheThreeExactRawValuesAreTiers)
{
    for (auto category : ItemCategories::allCases)
        EXPECT_EQ(ItemCategories::fromRaw(rawValue(category)), category);
    EXPECT_EQ(ItemCategories::fromRaw("always_hidden"), ItemCategory::alwaysHidden);
    // Matching is exact: other capitals, a shortened word, a trailing space and an empty string
    // give no tier, not a default one.
    for (std::string_view other : {"Always_Hidden", "HIDDEN", "always", "always_visible ", ""})
        EXPECT_EQ(ItemCategories::fromRaw(other), std::nullopt) << other;
}

using ItemCategoryTitles = tovalin::testing::EnvironmentFixture;

TEST_F(ItemCategoryTitles, FollowTheInterfaceLanguageOnEveryRead)
{
    EXPECT_EQ(title(ItemCategory::alwaysVisible), "Pinned");
    EXPECT_EQ(shortTitle(ItemCategory::hidden), "Folded");
    EXPECT_EQ(title(ItemCategory::alwaysHidden), "Hidden");
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    EXPECT_EQ(title(ItemCategory::alwaysVisible), "Angepinnt");
    EXPECT_EQ(shortTitle(ItemCategory::alwaysHidden), "Ausgeblendet");
}

TEST(MenuBarAppItemIdentity, SameBundleIdentifierMeansSameRecordCaseSensitively)
{
    auto a = record(MenuBarAppItem::newID(), "com.example.App");
    auto b = record(MenuBarAppItem::newID(), "com.example.App");
    auto upper = record(MenuBarAppItem::newID(), "COM.EXAMPLE.APP");
    // Shares the record id of `a` but not its bundle identifier; equality on either one is enough.
    auto sameId = record(a->id(), "com.other.Thing");
    EXPECT_EQ(*a, *b);
    // Equal records must hash alike for the set below to work. The record ids of `a` and `b`
    // differ, so the hash cannot depend on them.
    EXPECT_EQ(std::hash<MenuBarAppItem>()(*a), std::hash<MenuBarAppItem>()(*b));
    EXPECT_EQ(*a, *sameId);
    EXPECT_FALSE(*a == *upper);

    // The custom hash and equality look through the pointers. Plain pointer comparison would keep
    // three entries; here `a` and `b` merge and the capitals stay separate.
    std::unordered_set<MenuBarAppItem::Ptr, MenuBarAppItem::PtrHash, MenuBarAppItem::PtrEqual> set{a, b, upper};
    EXPECT_EQ(set.size(), 2u);
}

TEST(MenuBarAppItemIdentity, NewIdsAreDistinctUpperCaseUuids)
{
    // The fixed 4 and the class [89AB] are the version and variant digits of a random UUID.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const auto first = MenuBarAppItem::newID();
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    EXPECT_NE(first, MenuBarAppItem::newID());
}

TEST(MenuBarAppItemObservation, ObserversHearOfAChangeBeforeItIsStored)
{
    auto item = record("X", "com.example.App");
    std::vector<std::string> events;
    // Reads the record inside the callback, which reveals whether the old or the new value is
    // stored at that moment.
    auto whole = item->onWillChange([&] { events.push_back("will:" + std::string(rawValue(item->category()))); });
    auto tier = item->onCategoryChange([&](const ItemCategory& next) {
        events.push_back("tier:" + std::string(rawValue(next)) + " was " + std::string(rawValue(item->category())));
    });
    auto saved = item->onHasSavedTierChange([&](const bool& next) { events.push_back(next ? "saved" : "unsaved"); });

    item->setCategory(ItemCategory::alwaysHidden);
    item->setHasSavedTier(true);
    item->setCatalogSection(MenuBarCatalogSection::otherRunning); // not published

    // The general observer hears first, then the one for the field. The second "will" shows
    // always_hidden because the tier had been stored by then. The section change adds no event.
    EXPECT_EQ(events,
        (std::vector<std::string>{"will:hidden", "tier:always_hidden was hidden", "will:always_hidden", "saved"}));
    EXPECT_EQ(item->catalogSection(), MenuBarCatalogSection::otherRunning);
}
