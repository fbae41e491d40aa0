/*
 * Checks what the inventory shows for each icon on a simulated two-screen desktop: observed zone,
 * displayed tier, the pages and rules that depend on them, and its short-lived notices. A test
 * calls start() first, which loads the scenario and replaces the base fixture's bar by one with
 * anchors. Icons are attributed only after installScreen() has supplied the screen, and zones are
 * then read by an explicit refresh. Anchors are a snapshot, so a test that changes the layout must
 * take them again before the next reading.
 */
#include "tests/model/InventoryDesktop.h"
#include "tests/model/ModelDesktop.h"

#include "app/SettingsKeys.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/MenuBarSectionCounts.h"
#include "model/StatusBarSeam.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// The controller as the inventory sees it: the anchors of the own items on the desktop.
class AnchoredStatusBar final : public StatusBarSeam {
public:
    bool requireOnboardingFinished() override { return true; }
    std::optional<PlacementAnchors> currentPlacementAnchors() const override { return anchors; }
    std::optional<PlacementAnchors> anchors;
};

} // namespace

/// The two-screen machine: Stats pinned, Weather folded, Backup hidden, Password Vault drawn by
/// a helper of another name, and Quiet, an agent without a status item.
class InventoryDisplay : public InventoryFixture {
protected:
    // The own items must exist and the desktop must have settled before the anchors are taken,
    // otherwise they would not describe the final layout. Saved tiers can still be written after
    // this call, because it does not touch the inventory.
    void start(int osMajor = 27, bool nativeEngine = false)
    {
        auto scenario = twoScreenScenario();
        scenario.osMajorVersion = osMajor;
        scenario.menuBarFramework.present = nativeEngine;
        scenario.apps.push_back(inventoryApp("com.example.quiet", "Quiet"));
        desktop.load(scenario);
        own = OwnItems::create(env.statusBar());
        desktop.settle();
        bar = std::make_shared<AnchoredStatusBar>();
        bar->anchors = own.anchors();
        env.install<StatusBarSeam>(bar);
    }

    void installScreen()
    {
        // The closure looks the screen up at each call, so a changed arrangement is noticed. It
        // captures the fixture and must not be called after the test has ended.
        inventory().installMenuBarScreen([this]() -> std::optional<platform::Rect> {
            if (auto screen = desktop.screens().statusItemScreen())
                return screen->frame;
            return std::nullopt;
        });
    }

    // The application must be in one of the inventory's two lists, because item() returns a null
    // pointer for an unknown identifier and the result is dereferenced.
    ItemCategory shown(std::string_view bundleID) { return inventory().displayedTier(*item(bundleID)); }

    OwnItems own;
    // Hides the base fixture's member of the same name, so tests here reach the anchors directly.
    // It is null until start() has run.
    std::shared_ptr<AnchoredStatusBar> bar;
};

TEST_F(InventoryDisplay, ObservedZonesAndAttributionWaitForTheControllersScreen)
{
    start();
    auto& manager = inventory();
    manager.refreshObservedZones();
    EXPECT_TRUE(manager.observedZones().empty());
    EXPECT_TRUE(manager.attributedBundleIDs().empty());

    installScreen();
    // Attribution works as soon as the screen is known, while the zones need the refresh below.
    // Quiet is missing for want of a status item, and Password Vault because a helper of another
    // name draws its icon.
    EXPECT_EQ(manager.attributedBundleIDs(),
        (StatusItemManager::BundleIDSet{"com.example.backup", "com.example.stats", "com.example.weather"}));
    manager.refreshObservedZones();
    const std::map<std::string, std::string> seen{{"com.example.backup", "always_hidden"},
        {"com.example.stats", "always_visible"}, {"com.example.weather", "hidden"}};
    EXPECT_EQ(manager.observedZones(), seen);
}

TEST_F(InventoryDisplay, AnUnreadableBarKeepsTheZonesLastSeen)
{
    start();
    installScreen();
    auto& manager = inventory();
    manager.refreshObservedZones();
    const auto seen = manager.observedZones();
    ASSERT_EQ(seen.at("com.example.stats"), "always_visible");

    // A fold separator stretched to hide items (the folded bar), and no anchors at all.
    auto folded = *bar->anchors;
    // Moving the left edge and widening by the same 700 keeps the right edge in place, as when the
    // real separator is stretched.
    folded.normalMinX -= 700;
    folded.normalWidth += 700;
    for (const auto& anchors : {std::optional(folded), std::optional<PlacementAnchors>()}) {
        bar->anchors = anchors;
        manager.refreshObservedZones();
        manager.observeZonesIfReadable();
        EXPECT_EQ(manager.observedZones(), seen);
    }

    // Readable again, a reading changes only the zones of the icons it sees: Stats quit, and
    // Backup pushed off beside menus that end just left of the divider, keep theirs.
    ASSERT_TRUE(desktop.quit("com.example.stats"));
    // The loop above ended with empty anchors, and the menu width below dereferences them.
    bar->anchors = own.anchors();
    const double screenLeft = desktop.screens().statusItemScreen()->frame.minX();
    // The menus end 12 points left of the divider, so Backup has no room there. With a divider at
    // 900 on a screen starting at 0 the width would be 888.
    ASSERT_TRUE(desktop.setMenusWidth("com.example.files", bar->anchors->hiddenMinX - 12 - screenLeft));
    desktop.settle();
    // Proves that Backup really was pushed off; otherwise the unchanged zones below would show
    // nothing.
    ASSERT_NE(desktop.menuBarText().find("Backup[22 off]"), std::string::npos) << desktop.menuBarText();
    bar->anchors = own.anchors();
    manager.observeZonesIfReadable();
    EXPECT_EQ(manager.observedZones(), seen);

    // Seen elsewhere, an icon takes its new zone.
    ASSERT_TRUE(desktop.setMenusWidth("com.example.files", 300));
    // The narrower menus give Backup its place back first, then it is dropped at Weather and takes
    // the folded zone, stored as "hidden".
    ASSERT_TRUE(desktop.commandDrag("Backup", "Weather"));
    loop.advance(1);
    desktop.settle();
    bar->anchors = own.anchors();
    manager.observeZonesIfReadable();
    EXPECT_EQ(manager.observedZones().at("com.example.backup"), "hidden");
    EXPECT_EQ(manager.observedZones().at("com.example.stats"), "always_visible");
}

TEST_F(InventoryDisplay, DisplayedTierFollowsTheIconsPlaceWithoutTheEngine)
{
    start();
    // Weather is observed in the folded zone but saved as always hidden, so the two sources
    // disagree. The value is stored before the inventory is first touched.
    defaults.set(
        SettingsKeys::tiers.name, platform::PropertyValue::Dictionary{{"com.example.weather", "always_hidden"}});
    installScreen();
    inventory().refreshObservedZones();

    EXPECT_EQ(shown("com.example.stats"), ItemCategory::alwaysVisible); // observed there
    EXPECT_EQ(shown("com.example.weather"), ItemCategory::alwaysHidden); // a saved hidden tier wins
    EXPECT_EQ(shown("com.example.backup"), ItemCategory::alwaysHidden); // observed there
    EXPECT_EQ(shown("com.example.quiet"), ItemCategory::hidden); // nothing known
    EXPECT_EQ(inventory().menuBarAssignments(),
        (std::map<std::string, std::string>{{"com.example.backup", "always_hidden"}, {"com.example.quiet", "hidden"},
            {"com.example.stats", "always_visible"}, {"com.example.weather", "always_hidden"}}));
}

TEST_F(InventoryDisplay, DisplayedTierIsTheChosenOneWithTheEngine)
{
    start(27, true);
    defaults.set(SettingsKeys::tiers.name, platform::PropertyValue::Dictionary{{"com.example.stats", "always_hidden"}});
    installScreen();
    inventory().refreshObservedZones();
    // Makes sure the observed zone contradicts the saved tier, so the next line shows which one
    // wins. Without the engine, a saved hidden tier also wins but other icons follow their place.
    ASSERT_EQ(inventory().observedZones().at("com.example.stats"), "always_visible");
    EXPECT_EQ(shown("com.example.stats"), ItemCategory::alwaysHidden);
    EXPECT_FALSE(inventory().showsZonesPage());
}

TEST_F(InventoryDisplay, LedgerConfirmationCountsOnlyBeforeVersion26)
{
    start(25);
    MenuBarPlacementLedger::shared().confirm("com.example.quiet", ItemCategory::alwaysVisible);
    EXPECT_EQ(shown("com.example.quiet"), ItemCategory::alwaysVisible);
    // The version changes under a running inventory and the confirmation stays in the ledger, so
    // the tier must be worked out anew at each call. Quiet has no observed zone and falls back to
    // hidden.
    system.update([](auto& values) { values.osMajorVersion = 26; });
    EXPECT_EQ(shown("com.example.quiet"), ItemCategory::hidden);
}

TEST_F(InventoryDisplay, ZonesPageAndRulesListFollowEngineVersionAndCatalog)
{
    start(25);
    auto& manager = inventory();
    // No window attributed yet: the Zones page shows on any version.
    EXPECT_TRUE(manager.showsZonesPage());
    installScreen();
    EXPECT_FALSE(manager.showsZonesPage());

    // Without a valid catalog, a menu-bar window decides; with one, only detection does.
    EXPECT_TRUE(manager.includesMenuBarRule(*item("com.example.stats")));
    EXPECT_FALSE(manager.includesMenuBarRule(*item("com.example.quiet")));
    // This catalog names only Quiet, so both answers turn round: Stats drops out despite its
    // window, and Quiet counts without one.
    manager.updateAccessibleMenuBarCatalog({"com.example.quiet"});
    EXPECT_FALSE(manager.includesMenuBarRule(*item("com.example.stats")));
    EXPECT_TRUE(manager.includesMenuBarRule(*item("com.example.quiet")));
    // A saved tier always counts.
    defaults.set(SettingsKeys::tiers.name, platform::PropertyValue::Dictionary{{"com.example.stats", "hidden"}});
    manager.scanRunningApplications();
    EXPECT_TRUE(manager.includesMenuBarRule(*item("com.example.stats")));
}

TEST_F(InventoryDisplay, ZonesPageShowsFromVersion26)
{
    start(26);
    installScreen();
    // An empty set would show the page on any version, so this line ensures that the version is
    // what decides.
    EXPECT_FALSE(inventory().attributedBundleIDs().empty());
    EXPECT_TRUE(inventory().showsZonesPage());
}

TEST(SectionCounts, CountsKnownTiersAndLogsTheRest)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    // The environment holds pointers to the services, so they are declared before it and destroyed
    // after it.
    Environment env{PlatformServices{&loop, &loop, &defaults, &log, &system}};

    EXPECT_EQ(MenuBarSectionCounts(std::vector<std::string>{}), MenuBarSectionCounts(0, 0, 0, 0));
    EXPECT_TRUE(log.lines("menubar").empty());
    // The total of 5 includes the unknown entries, while each known tier is counted once. Matching
    // respects case, so "Hidden" is unknown, and the empty entry appears in the log only as the
    // nothing after the comma.
    EXPECT_EQ(MenuBarSectionCounts({"always_visible", "hidden", "Hidden", "always_hidden", ""}),
        MenuBarSectionCounts(5, 1, 1, 1));
    EXPECT_EQ(log.lines("menubar"), std::vector<std::string>{"tovalin section counts unknown tiers=Hidden,"});
}

TEST_F(InventoryDisplay, ToastStaysTwoAndAHalfSecondsAfterTheLastOne)
{
    start();
    auto& manager = inventory();
    manager.showToast("one");
    loop.advance(1);
    manager.showToast("two");
    EXPECT_EQ(manager.statusToast(), "two");
    // This is 3.4 s after the first toast, whose own 2.5 s would have ended by now; the second
    // toast must not be removed by that older deadline. The next step reaches 2.6 s after the
    // second one.
    loop.advance(2.4);
    EXPECT_EQ(manager.statusToast(), "two");
    loop.advance(0.2);
    EXPECT_EQ(manager.statusToast(), std::nullopt);
    EXPECT_DOUBLE_EQ(desktop.animation().lastDuration(), 0.2);

    // Reduced motion shortens only the animation, to 0; the toast still stays for its 2.5 s.
    system.update([](auto& values) { values.reduceMotion = true; });
    manager.showToast("three");
    loop.advance(2.5);
    EXPECT_EQ(manager.statusToast(), std::nullopt);
    EXPECT_DOUBLE_EQ(desktop.animation().lastDuration(), 0.0);
}

TEST_F(InventoryDisplay, DividerCrossedIsSetOnceAndAcknowledged)
{
    start();
    auto& manager = inventory();
    std::vector<bool> seen;
    // Repeating the note causes no second call, but each acknowledgement calls the observer even
    // if the value is already false. The list is captured by reference and declared first, so it
    // outlives the subscription.
    auto watch = manager.onDividerCrossedChange([&seen](const bool& value) { seen.push_back(value); });
    manager.noteDividerCrossed();
    manager.noteDividerCrossed();
    EXPECT_TRUE(manager.dividerCrossed());
    manager.acknowledgeDividerCrossed();
    manager.acknowledgeDividerCrossed();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}
