/*
 * Checks how the inventory manager sorts the running applications of a simulated desktop into a
 * menu bar list and a list of other running applications. A test loads a scenario, writes stored
 * settings where it needs them, and then reaches the manager through the fixture; the first access
 * performs the first scan, so whatever that scan should read has to be in place by then. Launches,
 * quits and Accessibility updates then drive further scans, and the tests follow their results
 * into the two lists, the stored known and noticed lists, the log, the activity clock and the
 * placement ledger. Time and the main queue belong to the simulated loop, which the tests advance
 * by hand.
 */
#include "tests/model/InventoryDesktop.h"

#include "app/SettingsKeys.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/WorkspaceActivityClock.h"
#include "platform/Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

using namespace tovalin;
using namespace tovalin::testing;
using Activation = platform::ActivationPolicy;

namespace {

// One application per filter rule; `listed` says where the scan files it without the native
// engine (`nullptr`: left out).
struct FilterCase {
    sim::AppSetup app;
    const char* section; // "items", "other" or nullptr
};

// Builds the table afresh for both the scenario and the check, so the two cannot drift apart.
// Order matters in one place: "com.example.Stats" has to come before its upper-case twin, because
// the earlier instance is the one kept.
std::vector<FilterCase> filterCases()
{
    // Entries that name no activation policy run as accessory applications. A rule is best tested
    // by a row that differs from an accepted one in a single respect, as the "Helpers" and
    // "helpers" paths do.
    return {
        {inventoryApp("com.example.Stats", "Stats"), "items"}, {inventoryApp("com.example.nameless", ""), nullptr},
        {inventoryApp("COM.EXAMPLE.STATS", "Stats Again"), nullptr}, // the first instance wins
        {inventoryApp("com.zellaklabs.tovalin", "Tovalin Classic"), nullptr},
        {inventoryApp("com.zellaklabs.ZQ-Vusk", "Vusk"), nullptr},
        {inventoryApp("com.apple.Safari", "Safari", Activation::regular), nullptr},
        {inventoryApp("com.example.SyncHelper", "Sync Helper"), nullptr},
        {inventoryApp("com.example.mailhelpers", "Mail Helpers"), nullptr}, // inside a longer word
        {inventoryApp("com.betterandbetter.Helper", "Better Helper"), "items"},
        {inventoryApp("org.sparkle-project.Installer", "Installer"), nullptr},
        {inventoryApp("com.example.cloud.daemon", "Cloud Daemon"), nullptr},
        {inventoryApp("com.example.widgets.appex", "Widgets"), nullptr},
        {inventoryApp(
             "com.example.xpc", "XPC", Activation::accessory, "/Applications/Big.app/Contents/XPCServices/X.xpc"),
            nullptr},
        {inventoryApp("com.example.plugin", "Plug", Activation::accessory, "/Library/Big.app/Contents/PlugIns/P.app"),
            nullptr},
        {inventoryApp(
             "com.example.nested", "Nested", Activation::accessory, "/Applications/Big.app/Contents/Helpers/N.app"),
            nullptr},
        // The path test keeps case: a lower-case "helpers" folder is not the helpers folder.
        {inventoryApp(
             "com.example.lower", "Lower", Activation::accessory, "/Applications/Big.app/Contents/helpers/L.app"),
            "items"},
        {inventoryApp("dev.zed.Zed", "Zed", Activation::regular), nullptr}, // only with the native engine
        {inventoryApp("com.example.background", "Background", Activation::prohibited), nullptr},
        {inventoryApp("com.example.editor", "Editor", Activation::regular), "other"},
        {inventoryApp("eu.exelban.stats", "Exelban Stats", Activation::regular), "items"}, // recommended
    };
}

// Runs the same applications with or without the native engine, so a difference between the two
// results comes from the engine and not from the setup.
sim::Scenario filterScenario(bool nativeEngine)
{
    std::vector<sim::AppSetup> apps;
    for (const auto& c : filterCases())
        apps.push_back(c.app);
    return inventoryScenario(std::move(apps), nativeEngine);
}

} // namespace

class InventoryScan : public InventoryFixture { };

TEST_F(InventoryScan, FiltersLeaveOutHelpersServicesSystemAndOwnProcesses)
{
    desktop.load(filterScenario(false));
    // Both lists are taken once, before the loop, so every row is judged against the same scan.
    const auto items = listed();
    const auto other = others();
    for (const auto& c : filterCases()) {
        const auto& id = c.app.bundleIdentifier;
        // The comparison keeps case on purpose. The twins "com.example.Stats" and
        // "COM.EXAMPLE.STATS" are separate rows with different expectations, and a comparison that
        // folded case would find the second one under "items".
        const bool inItems = std::count(items.begin(), items.end(), id) > 0;
        const bool inOther = std::count(other.begin(), other.end(), id) > 0;
        const std::string where = inItems ? "items" : inOther ? "other" : "none";
        // A null section has to be turned into "none" before it is compared. Because `where` is a
        // std::string, the comparison goes by content and not by pointer.
        EXPECT_EQ(where, c.section ? c.section : "none") << id;
    }
    // Asserted, not merely expected, because the next line dereferences the record. The name then
    // shows which twin was kept: "Stats" and not "Stats Again".
    ASSERT_TRUE(item("com.example.Stats"));
    EXPECT_EQ(item("com.example.Stats")->name(), "Stats");
    // The own process runs as "com.zellaklabs.tovalin.direct"; it is never listed.
    EXPECT_FALSE(item("com.zellaklabs.tovalin.direct"));
}

TEST_F(InventoryScan, NativeOnlyApplicationsNeedTheNativeEngine)
{
    // Zed is the row to watch: the table leaves it out without the engine, and here it appears
    // beside the editor among the other running applications.
    desktop.load(filterScenario(true));
    // Listed by the ordinary rules: a regular application nobody detected is only running.
    EXPECT_EQ(others(), (std::vector<std::string>{"com.example.editor", "dev.zed.Zed"}));
}

TEST_F(InventoryScan, RecordsCarryTierPinRecommendationAndCatalogSection)
{
    // The names are chosen to tell sort rules apart. Plain byte order would put "Item 10" before
    // "Item 9" and "Bad Tier" before "alpha"; the expected order has 9 before 10 and ignores case.
    // The pinned application is called "Zulu", so its first place can come from nothing but the
    // pin.
    auto scenario = inventoryScenario({
        inventoryApp("com.example.item10", "Item 10"),
        inventoryApp("com.example.item9", "Item 9"),
        inventoryApp("com.example.alpha", "alpha"),
        inventoryApp("com.example.pinned", "Zulu"),
        inventoryApp("eu.exelban.stats", "Stats", Activation::regular),
        inventoryApp("com.example.saved", "Saved Regular", Activation::regular),
        inventoryApp("com.example.badtier", "Bad Tier"),
    });
    // Index 0 is "com.example.item10", whose icon is checked at the end of the test; keep it first
    // when adding applications.
    scenario.apps[0].icon = "ten";
    desktop.load(scenario);
    // Stored in capitals while the application runs as "com.example.pinned": pins match without
    // regard to case.
    defaults.set(SettingsKeys::pins.name, platform::PropertyValue::stringArray({"COM.EXAMPLE.PINNED"}));
    defaults.set(SettingsKeys::tiers.name,
        platform::PropertyValue::Dictionary{
            {"com.example.saved", "always_hidden"}, {"com.example.badtier", "Always_Hidden"}});

    // Pinned first, then recommended, then names in the Finder's order.
    EXPECT_EQ(listed(),
        (std::vector<std::string>{"com.example.pinned", "eu.exelban.stats", "com.example.alpha", "com.example.badtier",
            "com.example.item9", "com.example.item10", "com.example.saved"}));
    // Two regular applications were running, and neither is here: one is recommended and the other
    // has a saved tier, and either is enough for a place in the main list.
    EXPECT_TRUE(others().empty());

    // This application is neither recommended nor pinned, so the saved tier alone accounts for its
    // place in the likely section.
    const auto saved = item("com.example.saved");
    EXPECT_EQ(saved->category(), ItemCategory::alwaysHidden);
    EXPECT_TRUE(saved->hasSavedTier());
    EXPECT_EQ(saved->catalogSection(), MenuBarCatalogSection::likely);
    EXPECT_FALSE(saved->isRecommended());

    // A stored string that is no tier is no saved tier.
    EXPECT_EQ(item("com.example.badtier")->category(), ItemCategory::hidden);
    // The shown tier falls back to hidden, which looks the same as a saved "hidden"; the flag is
    // what tells the two apart.
    EXPECT_FALSE(item("com.example.badtier")->hasSavedTier());

    EXPECT_TRUE(item("com.example.pinned")->isPinned());
    EXPECT_TRUE(item("eu.exelban.stats")->isRecommended());

    const auto ten = item("com.example.item10");
    EXPECT_EQ(ten->icon(), "ten");
    // The expected path ends at the .app bundle, not at a binary inside it.
    EXPECT_EQ(ten->executablePath(), "/Applications/Item 10.app");
    EXPECT_TRUE(ten->isRunning());
    EXPECT_TRUE(ten->pid().has_value());
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters together.
    EXPECT_EQ(ten->id().size(), 36u);
}

TEST_F(InventoryScan, HelperInsideAnotherApplicationShowsItsHostsIcon)
{
    // Gets the path "/Applications/Suite.app" from its name, which is the folder the agent below
    // lives in. Renaming the host would break that link.
    auto host = inventoryApp("com.example.suite", "Suite", Activation::regular);
    host.icon = "suite-icon";
    // A bundle under Contents/Library/LoginItems is kept by the scan, unlike one under
    // Contents/Helpers in the filter table, so it does reach the icon rule.
    auto agent = inventoryApp("com.example.suite.menu", "Suite Menu", Activation::accessory,
        "/Applications/Suite.app/Contents/Library/LoginItems/Suite Menu.app");
    agent.icon = "agent-icon";
    // Its path names "Gone.app", which the scenario does not contain, so the search for a running
    // host finds nothing.
    auto alone = inventoryApp("com.example.alone", "Alone", Activation::accessory,
        "/Applications/Gone.app/Contents/Library/LoginItems/Alone.app");
    alone.icon = "alone-icon";
    // No icon of its own: the workspace's icon for its bundle file stands in.
    auto bare = inventoryApp("com.example.bare", "Bare");
    desktop.load(inventoryScenario({host, agent, alone, bare}));

    EXPECT_EQ(item("com.example.suite.menu")->icon(), "suite-icon");
    // Its host is not running, so there is no host icon to show; its own stays.
    EXPECT_EQ(item("com.example.alone")->icon(), "alone-icon");
    EXPECT_EQ(item("com.example.bare")->icon(), std::string(platform::kGenericApplicationIcon));
}

TEST_F(InventoryScan, MalformedSavedTierCostsOnlyItself)
{
    // Two applications, one with a good entry and one with a bad one, show that a bad value does
    // not spoil the rest of the dictionary.
    desktop.load(inventoryScenario({inventoryApp("com.example.one", "One"), inventoryApp("com.example.two", "Two")}));
    defaults.set(SettingsKeys::tiers.name,
        platform::PropertyValue::Dictionary{
            {"com.example.one", "always_hidden"},
            {"com.example.two", int64_t{3}},
        });
    // This lookup also brings about the first scan, so the log line checked below has already been
    // written.
    EXPECT_EQ(item("com.example.one")->category(), ItemCategory::alwaysHidden);
    EXPECT_FALSE(item("com.example.two")->hasSavedTier());
    EXPECT_TRUE(log.contains("menubar", "saved tiers skipped malformed entries bundles=com.example.two"));

    // Said once, not on every scan.
    inventory().scanRunningApplications();
    // Two scans have now read the same bad entry. Counting the matching lines, not just looking
    // for one, is what catches a repeated message.
    const auto lines = log.lines("menubar");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("saved tiers skipped") != std::string::npos; }),
        1);
}

TEST_F(InventoryScan, FirstScanSeedsTheKnownListInCatalogOrderAndLaterScansSortIt)
{
    // The name "Aardvark" would come first in catalog order, while the identifier falls between
    // beta and zeta. That makes the two orders distinguishable once it is launched.
    auto late = inventoryApp("com.example.Late", "Aardvark");
    late.running = false;
    desktop.load(inventoryScenario({inventoryApp("com.example.zeta", "Zeta"), inventoryApp("com.example.beta", "Beta"),
        inventoryApp("com.example.editor", "Editor", Activation::regular), late}));
    // The absent key is what makes the coming scan a first scan, so this has to be checked before
    // the manager is touched.
    EXPECT_FALSE(defaults.has(SettingsKeys::knownApplications.name));

    EXPECT_TRUE(inventory().inventorySeeded());
    // Catalog order, and only the participating applications; nothing to announce.
    const std::vector<std::string> first = {"com.example.beta", "com.example.zeta"};
    // The editor is missing because it is a regular application listed among the others, and those
    // do not take part in the known list.
    EXPECT_EQ(storedList(SettingsKeys::knownApplications.name), first);
    EXPECT_EQ(storedList(SettingsKeys::noticedApplications.name), first);

    // No scan is requested here: the launch itself triggers the one that updates both lists.
    desktop.launch("com.example.Late");
    // Sorted by lower-cased identifier: "late" lies between "beta" and "zeta", and the capital L
    // of the running application is gone.
    const std::vector<std::string> later = {"com.example.beta", "com.example.late", "com.example.zeta"};
    EXPECT_EQ(storedList(SettingsKeys::knownApplications.name), later);
    EXPECT_EQ(storedList(SettingsKeys::noticedApplications.name), later);
    EXPECT_TRUE(inventory().launchNoticeAlreadySeen("COM.EXAMPLE.LATE"));
}

TEST_F(InventoryScan, StoredListsLoadLowerCasedAndKeepTheirGoodEntries)
{
    desktop.load(inventoryScenario({}));
    // Four entries leave two: "X.Y.App" and "x.y.app" fold into one, the number 7 is skipped and
    // counted, and "com.example.Old" is lower-cased.
    defaults.set(SettingsKeys::knownApplications.name,
        platform::PropertyValue::Array{"X.Y.App", "x.y.app", int64_t{7}, "com.example.Old"});
    // Here the whole value has the wrong type, so there is nothing to rescue; the list loads as
    // empty and the log names the type found.
    defaults.set(SettingsKeys::noticedApplications.name, "not a list");

    EXPECT_TRUE(inventory().inventorySeeded());
    EXPECT_EQ(inventory().knownBundleIds(), (StatusItemManager::BundleIDSet{"com.example.old", "x.y.app"}));
    EXPECT_TRUE(inventory().seenNoticeIDs().empty());
    EXPECT_TRUE(log.contains("menubar", "inventory known list skipped malformed entries count=1"));
    EXPECT_TRUE(log.contains("menubar", "inventory noticed list ignored stored value of type string"));
    // No application passed: both lists are still written, and the change posted.
    EXPECT_EQ(
        storedList(SettingsKeys::knownApplications.name), (std::vector<std::string>{"com.example.old", "x.y.app"}));
    EXPECT_EQ(storedList(SettingsKeys::noticedApplications.name), std::vector<std::string>{});
    EXPECT_EQ(catalogPosts, 1);
}

TEST_F(InventoryScan, StoredEmptyKnownListMeansSeeded)
{
    // Names and identifiers run in opposite directions: by name "Alpha" (z) comes first, by
    // identifier "a" does. The result therefore shows which order was used.
    desktop.load(inventoryScenario({inventoryApp("com.example.a", "Zeta"), inventoryApp("com.example.z", "Alpha")}));
    // It is the presence of the key that marks the inventory as seeded, not its content; an empty
    // list is enough.
    defaults.set(SettingsKeys::knownApplications.name, platform::PropertyValue::Array{});
    EXPECT_TRUE(inventory().inventorySeeded());
    // Not a first scan: the lists come back sorted, not in catalog order.
    const std::vector<std::string> sorted = {"com.example.a", "com.example.z"};
    EXPECT_EQ(storedList(SettingsKeys::knownApplications.name), sorted);
    EXPECT_EQ(storedList(SettingsKeys::noticedApplications.name), sorted);
    // The shown list still goes by name, so sorting the stored lists has no influence on it.
    EXPECT_EQ(listed(), (std::vector<std::string>{"com.example.z", "com.example.a"}));
}

TEST_F(InventoryScan, PinListIsReadAtEveryScan)
{
    desktop.load(inventoryScenario({inventoryApp("com.example.a", "A"), inventoryApp("com.example.b", "B")}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"com.example.a", "com.example.b"}));
    // Written after the first scan, so a manager that kept its earlier pins would miss it.
    defaults.set(SettingsKeys::pins.name, platform::PropertyValue::stringArray({"com.example.B"}));
    // The set holds lower-cased identifiers: the stored "com.example.B" is found as
    // "com.example.b".
    EXPECT_TRUE(inventory().loadPins().count("com.example.b"));
    inventory().scanRunningApplications();
    EXPECT_EQ(listed(), (std::vector<std::string>{"com.example.b", "com.example.a"}));
}

// Every expansion rescans. With nothing new the records listed stay (and the change is still
// announced); anything the scan reads that changed builds them anew, and a tier previewed on a
// record is dropped by the scan as before.
TEST_F(InventoryScan, RescanKeepsItsRecordsOnlyWhileNothingItReadsChanged)
{
    auto late = inventoryApp("com.example.late", "Late");
    late.running = false;
    desktop.load(inventoryScenario({inventoryApp("com.example.a", "A"), inventoryApp("com.example.b", "B"), late}));
    auto& manager = inventory();

    // A copy of the shared pointers. Comparing it later tells whether the same record objects are
    // listed, not just records with equal contents, and holding it keeps the old records alive, so
    // a new one cannot turn up at an old address.
    const auto before = manager.items();
    const int posts = catalogPosts;
    manager.scanRunningApplications();
    EXPECT_EQ(manager.items(), before);
    EXPECT_EQ(catalogPosts, posts + 1);

    // One step of the sequence below. The steps build on each other, so the expected tier and pin
    // describe the state after all the steps so far, not after this one alone.
    struct Change {
        const char* what;
        // Makes the change; the loop does the rescan afterwards.
        std::function<void()> make;
        /// The tier and pin of com.example.a the rescan files.
        ItemCategory tier;
        bool pinned;
    };
    // Nothing is undone between steps. The tier saved first holds to the end, and the pin from the
    // second step on. The preview sets always-visible on the record without storing it, so the
    // rescan goes back to the stored always-hidden.
    const std::vector<Change> changes = {
        {"a tier saved",
            [&] {
                defaults.set(
                    SettingsKeys::tiers.name, platform::PropertyValue::Dictionary{{"com.example.a", "always_hidden"}});
            },
            ItemCategory::alwaysHidden, false},
        {"a pin",
            [&] { defaults.set(SettingsKeys::pins.name, platform::PropertyValue::stringArray({"com.example.a"})); },
            ItemCategory::alwaysHidden, true},
        {"a tier previewed", [&] { manager.prepareTierGuide("com.example.a", ItemCategory::alwaysVisible); },
            ItemCategory::alwaysHidden, true},
        {"the Accessibility catalog", [&] { manager.updateAccessibleMenuBarCatalog({"com.example.b"}); },
            ItemCategory::alwaysHidden, true},
        {"a launch", [&] { ASSERT_TRUE(desktop.launch("com.example.late")); }, ItemCategory::alwaysHidden, true},
    };
    for (const auto& change : changes) {
        // Has to be a copy: a reference would follow the manager to its new list and leave nothing
        // to compare with.
        const auto earlier = manager.items();
        change.make();
        manager.scanRunningApplications();
        const auto& now = manager.items();
        ASSERT_FALSE(now.empty()) << change.what;
        // Even the records the change did not concern must be new: saving a tier for "a" rebuilds
        // "b" as well.
        for (const auto& record : now)
            EXPECT_EQ(std::count(earlier.begin(), earlier.end(), record), 0)
                << change.what << " " << record->bundleId();
        const auto a = item("com.example.a");
        ASSERT_TRUE(a) << change.what;
        EXPECT_EQ(a->category(), change.tier) << change.what;
        EXPECT_EQ(a->isPinned(), change.pinned) << change.what;
    }
    // The two applications running from the start and the one launched in the last step.
    EXPECT_EQ(listed().size(), 3u);
}

TEST_F(InventoryScan, LaunchAndQuitRescanAndTellClockLedgerAndNoticeCentre)
{
    auto center = std::make_shared<RecordingLaunchCenter>();
    env.install<NewAppLaunchSeam>(center);
    // Regular and not yet running, so that a later launch shows the other activation kind and ends
    // in the other list.
    auto later = inventoryApp("com.example.later", "Later", Activation::regular);
    later.running = false;
    desktop.load(inventoryScenario(
        {inventoryApp("com.example.stays", "Stays"), inventoryApp("com.example.agent", "Agent"), later}));
    auto& ledger = MenuBarPlacementLedger::shared();
    // Gives the agent a confirmed always-visible seat, so that there is something for the relaunch
    // to drop.
    ledger.confirm("com.example.agent", ItemCategory::alwaysVisible);
    // Called for its effect alone: the manager must exist and have scanned before the applications
    // start to come and go. The first scan does not count as workspace activity, so the clock
    // stays unset.
    inventory();
    EXPECT_EQ(WorkspaceActivityClock::lastChange(), std::nullopt);

    // Moves the simulated time on, so the stamp of the quit can be told from that of the launch
    // five seconds later.
    loop.advance(5);
    ASSERT_TRUE(desktop.quit("com.example.agent"));
    EXPECT_EQ(WorkspaceActivityClock::lastChange(), loop.now());
    EXPECT_TRUE(ledger.snapshot().awaitingRelaunch.count("com.example.agent"));
    EXPECT_EQ(listed(), std::vector<std::string>{"com.example.stays"});
    // Quitting is recorded in the clock and the ledger, but the notice centre hears of launches
    // and not of quits.
    EXPECT_TRUE(center->launches.empty());

    loop.advance(5);
    ASSERT_TRUE(desktop.launch("com.example.agent"));
    EXPECT_EQ(WorkspaceActivityClock::lastChange(), loop.now());
    // A relaunch drops the always-visible seat: the system places the icon anew.
    EXPECT_EQ(ledger.confirmedCategory("com.example.agent"), std::nullopt);
    EXPECT_TRUE(ledger.snapshot().attention.count("com.example.agent"));
    // Asserted because the lines below index into the list.
    ASSERT_EQ(center->launches.size(), 1u);
    EXPECT_EQ(center->launches[0].bundleID, "com.example.agent");
    EXPECT_EQ(center->launches[0].name, "Agent");
    EXPECT_EQ(center->launches[0].kind, NewAppActivationKind::accessory);
    EXPECT_EQ(center->launches[0].bundlePath, "/Applications/Agent.app");
    EXPECT_EQ(listed(), (std::vector<std::string>{"com.example.agent", "com.example.stays"}));

    ASSERT_TRUE(desktop.launch("com.example.later"));
    EXPECT_EQ(center->launches.back().kind, NewAppActivationKind::regular);
    // A launch that ends outside the main list is still reported to the notice centre.
    EXPECT_EQ(others(), std::vector<std::string>{"com.example.later"});
    // One for the first scan, one for the quit and one for each of the two launches.
    EXPECT_EQ(catalogPosts, 4);
}

TEST_F(InventoryScan, LaunchWithoutApplicationStillStampsTheClockAndRescans)
{
    auto center = std::make_shared<RecordingLaunchCenter>();
    env.install<NewAppLaunchSeam>(center);
    desktop.load(inventoryScenario({inventoryApp("com.example.a", "A")}));
    inventory();
    loop.advance(2);
    // Posts the bare notification with no application attached, so there is nothing to pass to the
    // notice centre, yet the time and the rescan do not depend on it.
    desktop.workspace().notificationCenter().post(std::string(platform::kWorkspaceDidLaunchApplication));
    EXPECT_EQ(WorkspaceActivityClock::lastChange(), loop.now());
    EXPECT_TRUE(center->launches.empty());
    // The first scan and the one this notification caused.
    EXPECT_EQ(catalogPosts, 2);
}

TEST_F(InventoryScan, ScanFromAnotherThreadPublishesOnTheMainQueue)
{
    desktop.load(inventoryScenario({inventoryApp("com.example.a", "A")}));
    auto& manager = inventory();
    // Holds the record itself, so the comparisons below go by identity and the old record outlives
    // its removal from the list.
    const auto before = manager.items().front();
    std::thread worker([&manager] { manager.scanRunningApplications(); });
    // Joining first rules out a race: the worker's scan has finished, so an unchanged list means
    // publishing was deferred and not that the worker was slow.
    worker.join();
    // The bookkeeping ran on the worker; the lists wait for the main thread.
    EXPECT_EQ(manager.items().front(), before);
    // Runs the work the scan queued for the main thread. The record is then a new object for the
    // same application.
    loop.runUntilIdle();
    EXPECT_NE(manager.items().front(), before);
    EXPECT_EQ(manager.items().front()->bundleId(), "com.example.a");
}

TEST_F(InventoryScan, AccessibilityCatalogMovesDetectedApplicationsIntoTheList)
{
    desktop.load(inventoryScenario({inventoryApp("com.example.Editor", "Editor", Activation::regular),
        inventoryApp("com.example.mail", "Mail", Activation::regular)}));
    auto& manager = inventory();
    // Neither regular application has been detected yet, so both start out as merely running.
    EXPECT_EQ(others().size(), 2u);
    EXPECT_FALSE(manager.hasAccessibleMenuBarItem("com.example.Editor"));

    // An empty first walk makes the catalog valid without a rescan.
    manager.updateAccessibleMenuBarCatalog({});
    EXPECT_TRUE(manager.accessibleMenuBarCatalogReady());
    // Still just the post of the first scan.
    EXPECT_EQ(catalogPosts, 1);

    // The walk saw the editor's helper: the family rules credit the editor.
    manager.updateAccessibleMenuBarCatalog({"COM.EXAMPLE.EDITOR.Helper"});
    EXPECT_TRUE(manager.hasAccessibleMenuBarItem("com.example.Editor"));
    EXPECT_EQ(catalogPosts, 2);
    // Detection moves the editor across and leaves Mail, which the walk did not see, where it was.
    EXPECT_EQ(listed(), std::vector<std::string>{"com.example.Editor"});
    EXPECT_EQ(item("com.example.Editor")->catalogSection(), MenuBarCatalogSection::likely);
    EXPECT_EQ(others(), std::vector<std::string>{"com.example.mail"});

    // The same set in other letters is no change.
    int changes = 0;
    // Counts change announcements on the manager itself, beside the catalog posts, so a needless
    // update would show up in one or the other.
    auto watch = manager.onWillChange([&changes] { ++changes; });
    manager.updateAccessibleMenuBarCatalog({"com.example.editor.helper"});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(catalogPosts, 2);

    // Losing the permission empties the catalog but moves nothing until the next scan.
    manager.invalidateAccessibleMenuBarCatalog();
    EXPECT_FALSE(manager.accessibleMenuBarCatalogReady());
    EXPECT_TRUE(manager.accessibleMenuBarBundleIDs().empty());
    EXPECT_FALSE(manager.hasAccessibleMenuBarItem("com.example.Editor"));
    EXPECT_EQ(listed(), std::vector<std::string>{"com.example.Editor"});
    // A new walk replaces the earlier set and does not add to it: Mail moves in and the editor, no
    // longer detected, drops out.
    manager.updateAccessibleMenuBarCatalog({"com.example.mail"});
    EXPECT_EQ(listed(), std::vector<std::string>{"com.example.mail"});
}

TEST_F(InventoryScan, FocusRequestIsReturnedOnce)
{
    desktop.load(inventoryScenario({}));
    auto& manager = inventory();
    // Nothing has been requested yet, which reads as no value and not as an empty string.
    EXPECT_EQ(manager.consumeFocusBundleID(), std::nullopt);
    manager.setFocusBundleID("Com.Example.A");
    // The identifier comes back lower-cased, and taking it clears the request, as the next line
    // confirms.
    EXPECT_EQ(manager.consumeFocusBundleID(), "com.example.a");
    EXPECT_EQ(manager.consumeFocusBundleID(), std::nullopt);
}
