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

    /// Chat (always hidden, so the shelf cannot read it) is recovered with the native engine.
    void recoverChat(bool launchDuringWaits)
    {
        defaults.set(StatusItemManager::userDefaultsKey,
            PropertyValue(PropertyValue::Dictionary{{"com.example.chat", PropertyValue("always_hidden")}}));
        launch([](sim::Scenario& s) {
            s.menuBarFramework.present = true;
            s.options.hiddenItemsReading = sim::HiddenItemsReading::absent;
        });
        clickArrow();
        const auto chat = app("com.example.chat");
        ASSERT_TRUE(chat);
        const auto listed = shownNames();
        ASSERT_EQ(std::find(listed.begin(), listed.end(), "Chat"), listed.end()) << "hidden, so not read";
        shelf().recover(*chat);
        if (launchDuringWaits) {
            loop.advance(0.2);
            ASSERT_TRUE(desktop.launch("com.example.pomodoro"));
        }
        settle(3);
        EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("Chat"));
        EXPECT_FALSE(model().errorKey());
        desktop.closeForeignMenu();
        settle(1);
        EXPECT_FALSE(StatusBarController::shared().externalMenuAccessActive());
    }
    MenuBarAppItem::Ptr app(std::string_view bundleID)
    {
        for (const auto& candidate : StatusItemManager::shared().items())
            if (candidate->bundleId() == bundleID)
                return candidate;
        return nullptr;
    }
};

TEST_F(ShelfActivation, OnTheSeparatorsAnAcceptedItemClosesTheShelfAndTheBarIsHeldUntilItsMenuCloses)
{
    launch();
    clickArrow();
    auto& bar = StatusBarController::shared();
    shelf().activate(item("Tunnel VPN"));
    settle(0.5);
    EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("Tunnel VPN"));
    EXPECT_FALSE(shelf().active());
    EXPECT_TRUE(bar.externalMenuAccessActive()) << "held while the menu is open";
    EXPECT_FALSE(bar.externalMenuBundleID()) << "the separators reveal nothing";

    desktop.closeForeignMenu();
    settle(0.5);
    EXPECT_FALSE(bar.externalMenuAccessActive());
}

TEST_F(ShelfActivation, ARefusedItemBringsThePanelBackWithTheErrorLine)
{
    launch();
    clickArrow();
    shelf().activate(item("Music Mini")); // its press plays or pauses; no menu
    settle(2);
    EXPECT_TRUE(shelf().active());
    EXPECT_FALSE(shelf().activating());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(model().errorKey(), "iconbar.action_failed");
    EXPECT_FALSE(StatusBarController::shared().externalMenuAccessActive());
}

TEST_F(ShelfActivation, WithTheEngineTheOwnerIsRevealedForItsMenuAndHiddenAgainAfterwards)
{
    launch([](sim::Scenario& s) { s.menuBarFramework.present = true; });
    clickArrow();
    auto& bar = StatusBarController::shared();
    shelf().activate(item("微信"));
    settle(0.5);
    EXPECT_EQ(bar.externalMenuBundleID(), std::optional<std::string>("com.example.weixin"));
    EXPECT_TRUE(desktop.openForeignMenu().has_value());
    desktop.closeForeignMenu();
    settle(0.5);
    EXPECT_FALSE(bar.externalMenuBundleID());
    EXPECT_FALSE(bar.externalMenuAccessActive());
}

TEST_F(ShelfActivation, RecoveryRevealsTheApplicationAndOpensTheItemItsScansFind)
{
    recoverChat(false);
}

// The launch's debounced rescan replaces the recovery's wait in the one slot; it carries the
// recovery's scan, so the recovery still finds the item instead of running out of time.
TEST_F(ShelfActivation, ALaunchDuringTheRecoverysWaitsDoesNotDropItsScan)
{
    recoverChat(true);
}

} // namespace
} // namespace tovalin
