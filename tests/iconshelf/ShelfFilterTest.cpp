/*
 * Checks what the shelf's model shows for a chosen tier and search text, how Escape takes the
 * search apart and how the tier choice is stored. The first fixture saves tiers, loads the
 * applications and scans once; its tests then only change the filter and read the model, with no
 * further scan. The saved tiers have to be in place before that scan, as the model is created by
 * it. The last test needs no applications: it builds models of its own over the same defaults.
 */
#include "tests/iconshelf/ShelfDesktop.h"

#include "app/SettingsKeys.h"
#include "model/StatusItemManager.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

// Takes the pointers filtered() hands out, which lead into the model's list, and copies the names
// so that the comparison does not depend on that list.
std::vector<std::string> appNames(const std::vector<const AccessibleStatusItem*>& items)
{
    std::vector<std::string> names;
    for (const auto* i : items)
        names.push_back(i->entry.appName);
    return names;
}

// The same for recovery entries, which are running applications and not items read from the bar.
std::vector<std::string> appNames(const std::vector<MenuBarAppItem::Ptr>& apps)
{
    std::vector<std::string> names;
    for (const auto& a : apps)
        names.push_back(a->name());
    return names;
}

} // namespace

/// Applications with saved tiers: Alpha pinned, Beta (its item titled "Battery") and 微信 folded,
/// Gamma hidden; the clock of Control Center saved as pinned; Delta and Suite have saved tiers
/// but show no item, except that Suite's helper shows one. A, B and C have none: they show as
/// folded.
class ShelfFilter : public ShelfDesktop {
protected:
    void SetUp() override
    {
        // Keys are bundle identifiers and values the stored words: "always_visible" is pinned,
        // "hidden" is folded and "always_hidden" is hidden.
        defaults.set(SettingsKeys::tiers.name,
            platform::PropertyValue::Dictionary{
                {"com.example.alpha", "always_visible"},
                {"com.example.beta", "hidden"},
                {"com.example.gamma", "always_hidden"},
                {"com.tencent.xinWeChat", "hidden"},
                {"com.apple.controlcenter", "always_visible"},
                {"com.example.delta", "hidden"},
                {"com.example.suite", "hidden"},
            });
        load(
            {
                app("com.example.alpha", "Alpha", {item("alpha", "Alpha")}),
                app("com.example.beta", "Beta", {item("beta", "Battery")}),
                app("com.example.gamma", "Gamma", {item("gamma", "Gamma")}),
                app("com.tencent.xinWeChat", "微信", {item("wechat", "微信")}),
                app("com.example.delta", "Delta", {}),
                app("com.example.suite", "Suite", {}),
                app("com.example.suite.helper", "Suite Helper", {item("suite", "Suite")}),
            },
            // With the native engine the displayed tier is the saved one.
            [](sim::Scenario& s) { s.menuBarFramework.present = true; });
        scan();
    }
};

TEST_F(ShelfFilter, TierAndQueryPickTheStripInListOrder)
{
    struct Case {
        MenuBarAccessTier tier;
        std::string query;
        std::vector<std::string> shown;
    };
    // Case is ignored and each word must match the same item, though not in the same text: "ALPHA
    // example" finds Alpha by its name and its bundle identifier, while "alpha wx" finds nothing.
    // "batt" reaches Beta through the item's title, and blanks alone count as no query. Control
    // Center appears under all but in none of the three tiers.
    const std::vector<Case> cases = {
        {MenuBarAccessTier::all, "",
            {"A", "Alpha", "B", "Beta", "C", "Control Center", "Gamma", "Suite Helper", "微信"}},
        {MenuBarAccessTier::all, "  ",
            {"A", "Alpha", "B", "Beta", "C", "Control Center", "Gamma", "Suite Helper", "微信"}},
        {MenuBarAccessTier::pinned, "", {"Alpha"}}, // the system's clock never, whatever is saved
        {MenuBarAccessTier::folded, "", {"A", "B", "Beta", "C", "Suite Helper", "微信"}},
        {MenuBarAccessTier::hidden, "", {"Gamma"}},
        {MenuBarAccessTier::all, "batt", {"Beta"}},
        {MenuBarAccessTier::all, "wx", {"微信"}},
        {MenuBarAccessTier::all, "ALPHA example", {"Alpha"}},
        {MenuBarAccessTier::all, "alpha wx", {}},
        {MenuBarAccessTier::folded, "t", {"Beta", "Suite Helper", "微信"}},
        {MenuBarAccessTier::all, "control", {"Control Center"}},
    };
    for (const auto& c : cases) {
        model().setSelectedTier(c.tier);
        model().setQuery(c.query);
        EXPECT_EQ(appNames(model().filtered()), c.shown) << rawValue(c.tier) << " / " << c.query;
        std::vector<std::string> ids;
        for (const auto* i : model().filtered())
            ids.push_back(i->id());
        // The keyboard moves along these identifiers, so they must match the strip one for one.
        // Delta, which is offered for recovery under the same filters, has no place among them.
        EXPECT_EQ(model().displayedIDs(), ids);
    }
}

TEST_F(ShelfFilter, RecoveryListsRunningApplicationsWhoseFamilyShowedNothing)
{
    // Delta runs, has a saved tier and shows no item. Suite is left out although it shows none
    // itself, because its helper's item counts for the whole family.
    EXPECT_EQ(appNames(model().recoveryItems()), (std::vector<std::string>{"Delta"}));
    model().setSelectedTier(MenuBarAccessTier::pinned);
    // Recovery entries obey the tier filter too: Delta is saved as folded, so the pinned tier
    // offers nothing.
    EXPECT_TRUE(model().recoveryItems().empty());
    model().setSelectedTier(MenuBarAccessTier::folded);
    model().setQuery("delta");
    EXPECT_EQ(appNames(model().recoveryItems()), (std::vector<std::string>{"Delta"}));
    // A recovery entry has no title to search in.
    model().setQuery("delta batt");
    EXPECT_TRUE(model().recoveryItems().empty());
}

// dismissSearch() returns true while it still had something to undo and false when the key is free
// to close the panel. The calls must come in this order, as each one works on the state the last
// one left.
TEST_F(ShelfFilter, EscapeClearsTheQueryThenClosesTheFieldThenLetsThePanelClose)
{
    model().showSearch();
    EXPECT_TRUE(model().searchExpanded());
    EXPECT_EQ(model().focusSearchRequest(), 1);
    model().setKeyboardSelectionID(model().displayedIDs().front());
    model().setQuery("abc");

    EXPECT_TRUE(model().dismissSearch());
    EXPECT_EQ(model().query(), "");
    EXPECT_TRUE(model().searchExpanded());
    // Emptying the query brings other items back into the strip, so the selection is dropped with
    // it.
    EXPECT_EQ(model().keyboardSelectionID(), std::nullopt);
    EXPECT_TRUE(model().dismissSearch());
    EXPECT_FALSE(model().searchExpanded());
    EXPECT_FALSE(model().dismissSearch());

    model().setKeyboardSelectionID("x");
    model().showSearch();
    EXPECT_EQ(model().keyboardSelectionID(), std::nullopt);
    // A counter and not a flag: it goes from 1 to 2, so a second request can be noticed although
    // nobody reset the first.
    EXPECT_EQ(model().focusSearchRequest(), 2);
}

class ShelfTierSetting : public ShelfDesktop { };

TEST_F(ShelfTierSetting, StartsFromTheStoredRawValueAndStoresEveryChoice)
{
    struct Case {
        std::optional<platform::PropertyValue> stored;
        MenuBarAccessTier tier;
    };
    // Only an exact stored word counts. Another case ("Hidden"), an enumerator name ("pinned") and
    // a value of another type all fall back to all.
    const Case cases[] = {
        {std::nullopt, MenuBarAccessTier::all},
        {platform::PropertyValue("hidden"), MenuBarAccessTier::folded},
        {platform::PropertyValue("always_visible"), MenuBarAccessTier::pinned},
        {platform::PropertyValue("Hidden"), MenuBarAccessTier::all},
        {platform::PropertyValue("pinned"), MenuBarAccessTier::all},
        {platform::PropertyValue(2), MenuBarAccessTier::all},
    };
    for (const auto& c : cases) {
        if (c.stored)
            defaults.set(SettingsKeys::iconShelfTier.name, *c.stored);
        else
            defaults.remove(SettingsKeys::iconShelfTier.name);
        // A new model for every row, because the stored value is what a model starts from.
        MenuBarAccessModel fresh(env);
        EXPECT_EQ(fresh.selectedTier(), c.tier);
        // Creating the model writes nothing.
        EXPECT_EQ(defaults.object(SettingsKeys::iconShelfTier.name), c.stored);
    }

    // The last row left the number 2 in the defaults, so this model starts at all and the choice
    // below is a real change, announced once.
    MenuBarAccessModel shelf(env);
    int told = 0;
    const auto subscription = shelf.onWillChange([&] { ++told; });
    shelf.setSelectedTier(MenuBarAccessTier::folded);
    EXPECT_EQ(defaults.readString(SettingsKeys::iconShelfTier.name).value, "hidden");
    EXPECT_EQ(told, 1);
    // The width a model has before any panel has reported its own.
    EXPECT_EQ(shelf.viewportWidth(), 480);
}
