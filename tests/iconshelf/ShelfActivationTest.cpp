// Opening an item's menu from the Icon Shelf on the default notched laptop: the hand-off, the
// bar borrowed for the menu and handed back when it closes, a refused item, and recovering an
// application whose item the shelf did not list. Time is the virtual loop's.

#include "model/StatusItemManager.h"
#include "platform/PropertyValue.h"
#include "tests/iconshelf/ShelfControllerFixture.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using platform::PropertyValue;

class ShelfActivation : public testing::ShelfControllerFixture {
protected:
    const AccessibleStatusItem& item(std::string_view appName)
    {
        for (const auto& candidate : model().items())
            if (candidate.entry.appName == appName)
                return candidate;
        ADD_FAILURE() << "no item of " << appName;
        static const AccessibleStatusItem none;
        return none;
    }

    bool shownOnTheBar(std::string_view name)
    {
        const auto onBar = desktop.statusBar().find(name);
        return onBar && onBar->placement() == sim::ItemPlacement::shown;
    }

    /// Backup (always hidden, so the shelf cannot read it; its item opens a menu) is recovered
    /// with the native engine after a relaunch made its item anew.
    void recoverBackup(bool launchDuringWaits)
    {
        defaults.set(StatusItemManager::userDefaultsKey,
            PropertyValue(PropertyValue::Dictionary{{"com.example.backup", PropertyValue("always_hidden")}}));
        launch([](sim::Scenario& s) {
            s.menuBarFramework.present = true;
            s.options.hiddenItemsReading = sim::HiddenItemsReading::absent;
        });
        ASSERT_TRUE(desktop.quit("com.example.backup"));
        settle();
        ASSERT_TRUE(desktop.launch("com.example.backup"));
        settle();
        clickArrow();
        const auto backup = app("com.example.backup");
        ASSERT_TRUE(backup);
        const auto listed = shownNames();
        ASSERT_EQ(std::find(listed.begin(), listed.end(), "Backup"), listed.end()) << "hidden, so not read";
        shelf().recover(*backup);
        if (launchDuringWaits) {
            // Before the first of the recovery's scans is due.
            loop.advance(0.2);
            ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
        }
        settle(3);
        EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("Backup"));
        EXPECT_FALSE(model().errorKey());
        EXPECT_EQ(
            StatusBarController::shared().externalMenuBundleID(), std::optional<std::string>("com.example.backup"));
        desktop.closeForeignMenu();
        settle(1);
        EXPECT_FALSE(StatusBarController::shared().externalMenuAccessActive());
        EXPECT_FALSE(StatusBarController::shared().externalMenuBundleID());
    }
    MenuBarAppItem::Ptr app(std::string_view bundleID)
    {
        for (const auto& candidate : StatusItemManager::shared().items())
            if (candidate->bundleId() == bundleID)
                return candidate;
        return nullptr;
    }
};

TEST_F(ShelfActivation, OnTheSeparatorsAHiddenItemsMenuOpensAndTheBarIsHeldUntilItCloses)
{
    launch();
    clickArrow();
    auto& bar = StatusBarController::shared();
    ASSERT_TRUE(bar.iconBarAccessActive()) << "lent to the open shelf";
    ASSERT_FALSE(shownOnTheBar("Backup"));
    shelf().activate(item("Backup"));
    settle(0.5);
    EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("Backup"));
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(bar.iconBarAccessActive());
    EXPECT_TRUE(bar.externalMenuAccessActive()) << "held while the menu is open";
    EXPECT_FALSE(bar.externalMenuBundleID()) << "the separators reveal nothing";
    EXPECT_FALSE(shownOnTheBar("Backup"));

    desktop.closeForeignMenu();
    settle(0.5);
    EXPECT_FALSE(bar.externalMenuAccessActive());
}

// A press that answers success counts as an opened menu even when nothing shows (Music Mini
// plays or pauses): the bar stays borrowed until the user's next click finds no menu open.
TEST_F(ShelfActivation, AnAcceptedPressThatOpensNoMenuHoldsTheBarUntilTheNextClick)
{
    launch();
    clickArrow();
    auto& bar = StatusBarController::shared();
    shelf().activate(item("Music Mini"));
    settle(2);
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(model().errorKey());
    EXPECT_TRUE(bar.externalMenuAccessActive());

    desktop.clickAt({700, 400});
    settle(0.5);
    EXPECT_FALSE(bar.externalMenuAccessActive());
}

enum class Refusal { actionFails, ownerQuit, noBundle };

class RefusedActivation : public ShelfActivation, public ::testing::WithParamInterface<Refusal> { };

// Refused at the press itself (after the hand-off made its session), or before it because the
// item is gone or its process has no bundle to check it against (such an item is listed but
// cannot be opened): the panel comes back with the error line and the bar is handed back.
TEST_P(RefusedActivation, BringsThePanelBackWithTheErrorLine)
{
    launch([](sim::Scenario& s) {
        for (auto& app : s.apps) {
            if (app.bundleIdentifier != "com.example.tunnelvpn")
                continue;
            const sim::AXActionSetup fails{false, platform::rawValue(platform::AXError::failure)};
            app.items[0].accessibility.press = fails;
            app.items[0].accessibility.showMenu = fails;
        }
    });
    clickArrow();
    const auto chosen = item(GetParam() == Refusal::noBundle ? "sync-agent" : "Tunnel VPN");
    if (GetParam() == Refusal::ownerQuit) {
        // Its rescan clears the error line as it starts: let it pass first.
        ASSERT_TRUE(desktop.quit("com.example.tunnelvpn"));
        settle(1);
    }
    shelf().activate(chosen);
    settle(2);
    EXPECT_TRUE(shelf().active());
    EXPECT_FALSE(shelf().activating());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(model().errorKey(), "iconbar.action_failed");
    EXPECT_FALSE(desktop.openForeignMenu());
    EXPECT_FALSE(StatusBarController::shared().externalMenuAccessActive());
    EXPECT_TRUE(StatusBarController::shared().iconBarAccessActive()) << "still lent to the open shelf";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedActivation,
    ::testing::Values(Refusal::actionFails, Refusal::ownerQuit, Refusal::noBundle), [](const auto& info) {
        switch (info.param) {
        case Refusal::actionFails:
            return "ActionFails";
        case Refusal::ownerQuit:
            return "OwnerQuit";
        case Refusal::noBundle:
            return "NoBundle";
        }
        return "";
    });

TEST_F(ShelfActivation, WithTheEngineTheOwnerIsRevealedForItsMenuAndHiddenAgainAfterwards)
{
    launch([](sim::Scenario& s) { s.menuBarFramework.present = true; });
    clickArrow();
    auto& bar = StatusBarController::shared();
    ASSERT_FALSE(shownOnTheBar("微信"));
    shelf().activate(item("微信"));
    settle(0.5);
    EXPECT_EQ(bar.externalMenuBundleID(), std::optional<std::string>("com.example.weixin"));
    EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("微信"));
    EXPECT_TRUE(shownOnTheBar("微信"));
    desktop.closeForeignMenu();
    settle(0.5);
    EXPECT_FALSE(bar.externalMenuBundleID());
    EXPECT_FALSE(bar.externalMenuAccessActive());
    EXPECT_FALSE(shownOnTheBar("微信"));
}

TEST_F(ShelfActivation, RecoveryRevealsTheApplicationAndOpensTheItemItsScansFind)
{
    recoverBackup(false);
}

// The launch's debounced rescan replaces the recovery's wait in the one slot; it carries the
// recovery's scan, so the recovery still finds the item instead of running out of time.
TEST_F(ShelfActivation, ALaunchDuringTheRecoverysWaitsDoesNotDropItsScan)
{
    recoverBackup(true);
}

} // namespace
} // namespace tovalin
