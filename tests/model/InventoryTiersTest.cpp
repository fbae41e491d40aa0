/*
 * Checks what choosing a tier does to an application's record, to the stored tiers and to the
 * messages shown. With the native engine a choice is stored and announced once the main queue
 * runs. Without it the choice is staged: the record previews the new tier while the placement
 * guide is open, a drag confirmation stores it, and a commit or a revert ends the staging. A
 * choice is applied on the main queue, so a test has to run the loop before it looks at the
 * outcome.
 */
#include "tests/model/InventoryDesktop.h"

#include "app/LocalizationManager.h"
#include "app/SettingsKeys.h"
#include "guidance/ReviewPromptCenter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tovalin;
using namespace tovalin::testing;
using Activation = platform::ActivationPolicy;

namespace {

// Three of these land in the main list; the regular editor starts among the other running
// applications, for the tests that need one there.
std::vector<sim::AppSetup> tierApps()
{
    return {
        inventoryApp("com.example.Stats", "Stats"),
        inventoryApp("com.example.weather", "Weather"),
        inventoryApp("com.example.editor", "Editor", Activation::regular),
        inventoryApp("com.zellaklabs.zq-glimwort", "Glimwort"),
    };
}

// Reads a count that was never stored as zero, so tests can compare it without setting it up
// first.
int64_t engagements(const platform::UserDefaults& defaults)
{
    return defaults.readInteger(SettingsKeys::reviewEngagementCount.name).valueOr(0);
}

} // namespace

class InventoryTiers : public InventoryFixture {
protected:
    // The order is needed: the tier of the weather application must be stored before the manager
    // is first reached, so that its first scan finds it. Weather then starts as always hidden with
    // a saved tier, and Stats as hidden without one.
    void start(bool nativeEngine)
    {
        desktop.load(inventoryScenario(tierApps(), nativeEngine));
        defaults.set(
            SettingsKeys::tiers.name, platform::PropertyValue::Dictionary{{"com.example.weather", "always_hidden"}});
        inventory();
    }

    // Makes the choice and runs the main queue, so the outcome is visible on return. Tests that
    // look at the moment in between call setCategory themselves.
    void choose(std::string_view bundleID, ItemCategory category)
    {
        inventory().setCategory(bundleID, category);
        loop.runUntilIdle();
    }
};

TEST_F(InventoryTiers, NativeEngineStoresTheChoiceAtOnce)
{
    start(true);
    inventory().setCategory("com.example.Stats", ItemCategory::alwaysHidden);
    // The choice is applied on the main queue, not inside the call.
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::hidden);
    loop.runUntilIdle();

    const auto stats = item("com.example.Stats");
    EXPECT_EQ(stats->category(), ItemCategory::alwaysHidden);
    EXPECT_TRUE(stats->hasSavedTier());
    EXPECT_EQ(savedTier("com.example.Stats"), "always_hidden");
    // Writing one tier leaves the entries of other applications alone.
    EXPECT_EQ(savedTier("com.example.weather"), "always_hidden");
    // The name stands between the Unicode marks U+2068 and U+2069, which isolate its writing
    // direction from the sentence around it. The tier appears by its title, so alwaysHidden reads
    // as "Hidden".
    EXPECT_EQ(inventory().statusToast(), "Set '\u2068Stats\u2069' to 'Hidden'");
    EXPECT_EQ(categoryPosts, 1);
    EXPECT_EQ(engagements(defaults), 1);

    // Re-choosing the shown tier is silent.
    choose("com.example.Stats", ItemCategory::alwaysHidden);
    // So is folded for an app without a saved tier, which already shows folded.
    choose("com.zellaklabs.zq-glimwort", ItemCategory::hidden);
    // Both counts stand where the first choice left them, so neither of the two repeated choices
    // was announced or counted.
    EXPECT_EQ(categoryPosts, 1);
    EXPECT_EQ(engagements(defaults), 1);
    EXPECT_EQ(savedTier("com.zellaklabs.zq-glimwort"), std::nullopt);

    // The identifier is matched exactly.
    choose("COM.EXAMPLE.STATS", ItemCategory::alwaysVisible);
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::alwaysHidden);
    EXPECT_EQ(categoryPosts, 1);
}

TEST_F(InventoryTiers, NativeEngineToastFollowsTheLanguageAndPinnedIsAllowed)
{
    start(true);
    // Switched after the manager was built, so the German text shows that the message is made when
    // the choice is applied.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    choose("com.example.Stats", ItemCategory::alwaysVisible);
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::alwaysVisible);
    EXPECT_EQ(inventory().statusToast(), "„\u2068Stats\u2069“ auf „Angepinnt“ gesetzt");
}

TEST_F(InventoryTiers, FamilyOfThreeIsWrittenTogether)
{
    start(true);
    // Just one of the three identifiers belongs to a running application; the other two are
    // written without a record to go with them.
    choose("com.zellaklabs.zq-glimwort", ItemCategory::alwaysHidden);
    for (auto id : {"com.zellaklabs.zq-glimwort", "com.zellaklabs.zq-glimwort-pro", "com.zellaklabs.zq-glimwort-swift"})
        EXPECT_EQ(savedTier(id), "always_hidden") << id;
    EXPECT_EQ(inventory().statusToast(), "Set '\u2068Glimwort\u2069' to 'Hidden'");
}

TEST_F(InventoryTiers, OtherRunningApplicationMovesIntoTheList)
{
    start(true);
    ASSERT_EQ(others(), std::vector<std::string>{"com.example.editor"});
    // Even when the tier turns out unchanged.
    choose("com.example.editor", ItemCategory::hidden);
    EXPECT_TRUE(others().empty());
    // By name "Editor" would come before "Stats" and "Weather". Finding it last shows that it was
    // appended without a new sort.
    EXPECT_EQ(listed().back(), "com.example.editor");
    EXPECT_EQ(item("com.example.editor")->catalogSection(), MenuBarCatalogSection::likely);
    EXPECT_EQ(categoryPosts, 0);
}

TEST_F(InventoryTiers, WithoutTheEngineAlwaysVisibleOnlyGetsTheDragHint)
{
    start(false);
    inventory().setCategory("com.example.Stats", ItemCategory::alwaysVisible);
    // Checked before the loop runs: the hint appears inside the call, unlike a choice that has to
    // wait for the queue.
    EXPECT_EQ(inventory().statusToast(), "Hold ⌘ and drag the icon to the left of the arrow.");
    loop.runUntilIdle();
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::hidden);
    EXPECT_EQ(categoryPosts, 0);
    EXPECT_EQ(savedTier("com.example.Stats"), std::nullopt);
}

TEST_F(InventoryTiers, WithoutTheEngineTheGuideConfirmsOrCancelsAStagedChange)
{
    // Has to be in place before the choice: with the default guide no session opens and the staged
    // change would be taken back at once.
    auto guide = std::make_shared<RecordingGuide>();
    env.install<PlacementGuideSeam>(guide);
    start(false);

    choose("com.example.weather", ItemCategory::hidden);
    ASSERT_EQ(guide->starts.size(), 1u);
    EXPECT_EQ(guide->starts[0].bundleID, "com.example.weather");
    EXPECT_EQ(guide->starts[0].appName, "Weather");
    EXPECT_EQ(guide->starts[0].category, ItemCategory::hidden);
    // Previewed at once, stored only on confirmation.
    EXPECT_EQ(item("com.example.weather")->category(), ItemCategory::hidden);
    ASSERT_TRUE(inventory().stagedTierChange());
    // Holds what a revert needs, not what was chosen: the earlier tier, always hidden, and the
    // earlier flag, true.
    EXPECT_EQ(*inventory().stagedTierChange(),
        (StatusItemManager::StagedTierChange{"com.example.weather", ItemCategory::alwaysHidden, true}));
    // The store still has the old tier while the record shows the new one.
    EXPECT_EQ(savedTier("com.example.weather"), "always_hidden");
    EXPECT_EQ(categoryPosts, 1);
    EXPECT_FALSE(inventory().statusToast());

    // Cancelled: the old tier and saved flag come back.
    inventory().revertStagedTierChange(std::nullopt);
    EXPECT_EQ(item("com.example.weather")->category(), ItemCategory::alwaysHidden);
    EXPECT_TRUE(item("com.example.weather")->hasSavedTier());
    EXPECT_EQ(categoryPosts, 2);

    // Confirmed: stored and kept.
    choose("com.example.Stats", ItemCategory::alwaysHidden);
    // The preview sets the saved flag too, before anything is stored; that is why a staged change
    // remembers the old flag.
    EXPECT_TRUE(item("com.example.Stats")->hasSavedTier());
    // The identifier arrives with spaces, a line break and different capitals. It is trimmed, and
    // it still belongs to "com.example.Stats".
    inventory().applyDragConfirmation({"  com.example.stats\n"}, ItemCategory::alwaysHidden);
    // Ends the staging; from here on there is nothing left to revert.
    inventory().commitStagedTierChange();
    EXPECT_FALSE(inventory().stagedTierChange());
    EXPECT_EQ(savedTier("com.example.stats"), "always_hidden");
    // A rescan drops a mere preview, so a tier that survives it must have come from the store.
    inventory().scanRunningApplications();
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::alwaysHidden);
    EXPECT_TRUE(item("com.example.Stats")->hasSavedTier());
}

TEST_F(InventoryTiers, StagingForAnotherApplicationRevertsTheFirst)
{
    auto guide = std::make_shared<RecordingGuide>();
    env.install<PlacementGuideSeam>(guide);
    start(false);
    // Left open on purpose, so that the next choice finds a change already staged.
    choose("com.example.Stats", ItemCategory::alwaysHidden);
    choose("com.example.weather", ItemCategory::hidden);
    // Stats goes back to hidden without a saved tier, its state before the first choice.
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::hidden);
    EXPECT_FALSE(item("com.example.Stats")->hasSavedTier());
    EXPECT_EQ(inventory().stagedTierChange()->bundleID, "com.example.weather");
    // The guide keeps a change staged for the application it opens.
    inventory().revertStagedTierChange("COM.EXAMPLE.WEATHER");
    // Had the exception not matched, weather would be back at always hidden. It matches although
    // the identifier was passed in capitals.
    EXPECT_EQ(item("com.example.weather")->category(), ItemCategory::hidden);
}

TEST_F(InventoryTiers, ChangeNoGuideSessionTakesIsRevertedVisibly)
{
    // The default guide opens no session, as the real one does during onboarding or from
    // system version 26 on.
    start(false);
    const auto before = item("com.example.weather");
    choose("com.example.weather", ItemCategory::hidden);
    // Preview and revert both happened while the loop ran, so the record ends with the tier it
    // started with.
    EXPECT_EQ(item("com.example.weather")->category(), ItemCategory::alwaysHidden);
    EXPECT_TRUE(item("com.example.weather")->hasSavedTier());
    EXPECT_FALSE(inventory().stagedTierChange());
    EXPECT_EQ(savedTier("com.example.weather"), "always_hidden");
    EXPECT_TRUE(log.contains("menubar", "tier guide not started bundle=com.example.weather category=hidden"));

    // A guide that declines leaves no session for the application either.
    auto guide = std::make_shared<RecordingGuide>();
    // Both are needed for a refusal: the guide opens nothing when asked and reports no session
    // that was already open.
    guide->opensSessions = false;
    guide->session = std::nullopt;
    env.install<PlacementGuideSeam>(guide);
    choose("com.example.Stats", ItemCategory::alwaysHidden);
    // The guide was asked once; it is the missing session, not a missing request, that undoes the
    // change.
    EXPECT_EQ(guide->starts.size(), 1u);
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::hidden);
    EXPECT_FALSE(item("com.example.Stats")->hasSavedTier());
}

TEST_F(InventoryTiers, OnboardingGateRefusesEveryChoice)
{
    start(true);
    // Set after the manager was built, so the gate must be looked up when a choice is made. It
    // holds even with the native engine.
    defaults.set(SettingsKeys::onboardingFinished.name, false);
    choose("com.example.Stats", ItemCategory::alwaysHidden);
    EXPECT_EQ(item("com.example.Stats")->category(), ItemCategory::hidden);
    EXPECT_FALSE(inventory().statusToast());
    EXPECT_EQ(categoryPosts, 0);
}

TEST_F(InventoryTiers, DragConfirmationStoresEvenForApplicationsNotRunning)
{
    start(false);
    auto& manager = inventory();
    // An empty confirmation stores nothing but is still announced.
    manager.applyDragConfirmation({}, ItemCategory::alwaysVisible);
    EXPECT_EQ(categoryPosts, 1);

    // Three entries, one post: the announcement is made per call. The blank entry is dropped, and
    // "com.example.gone" is stored although no such application is running.
    manager.applyDragConfirmation({"com.example.gone", " ", "COM.EXAMPLE.EDITOR"}, ItemCategory::alwaysVisible);
    EXPECT_EQ(categoryPosts, 2);
    EXPECT_EQ(savedTier("com.example.gone"), "always_visible");
    EXPECT_EQ(savedTier("COM.EXAMPLE.EDITOR"), "always_visible");
    EXPECT_FALSE(savedTier(" "));
    // The record stays where it is listed.
    EXPECT_EQ(others(), std::vector<std::string>{"com.example.editor"});
    // The record is found despite the capitals and takes the new tier at once, without a rescan.
    EXPECT_EQ(item("com.example.editor")->category(), ItemCategory::alwaysVisible);
    EXPECT_FALSE(manager.statusToast());

    // From another thread it waits for the main queue.
    std::thread worker(
        [&manager] { manager.applyDragConfirmation({"com.example.Stats"}, ItemCategory::alwaysHidden); });
    worker.join();
    // The worker has finished by now, so the missing entry means the write is waiting on the main
    // queue.
    EXPECT_FALSE(savedTier("com.example.Stats"));
    loop.runUntilIdle();
    EXPECT_EQ(savedTier("com.example.Stats"), "always_hidden");
}

TEST_F(InventoryTiers, WritingATierKeepsEntriesTheReaderSkipped)
{
    // Does not use start(), which would store a dictionary without the unreadable entry.
    desktop.load(inventoryScenario(tierApps(), true));
    defaults.set(SettingsKeys::tiers.name,
        platform::PropertyValue::Dictionary{
            {"com.example.weather", "always_hidden"},
            {"com.example.odd", platform::PropertyValue::Array{}},
        });
    EXPECT_EQ(item("com.example.weather")->category(), ItemCategory::alwaysHidden);
    choose("com.example.Stats", ItemCategory::alwaysHidden);
    const auto stored = defaults.readDictionary(SettingsKeys::tiers.name);
    ASSERT_TRUE(stored.ok());
    // Weather, the unreadable entry and the newly written Stats. Rewriting the dictionary from the
    // parsed tiers alone would lose the second.
    EXPECT_EQ(stored.value.size(), 3u);
    EXPECT_EQ(stored.value.at("com.example.weather"), platform::PropertyValue("always_hidden"));
    EXPECT_EQ(stored.value.at("com.example.odd"), platform::PropertyValue(platform::PropertyValue::Array{}));

    // A stored value that is no dictionary at all cannot hold tiers: it is replaced, and said so.
    defaults.set(SettingsKeys::tiers.name, "garbage");
    // The record still shows always hidden, since no scan has run since the value was overwritten;
    // choosing hidden is therefore a real change and gets written.
    choose("com.example.weather", ItemCategory::hidden);
    EXPECT_EQ(savedTier("com.example.weather"), "hidden");
    EXPECT_TRUE(log.contains("menubar", "saved tiers replaced stored value of type string"));
}
