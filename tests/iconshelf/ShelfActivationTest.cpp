// Opening an item's menu from the Icon Shelf on the default notched laptop: the hand-off, the
// bar borrowed for the menu and handed back when it closes, a refused item, and recovering an
// application whose item the shelf did not list. Time is the virtual loop's.

#include "app/SettingsKeys.h"
#include "model/StatusItemManager.h"
#include "platform/PropertyValue.h"
#include "tests/iconshelf/ShelfControllerFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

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
        defaults.set(SettingsKeys::tiers.name,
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
        EXPECT_EQ(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuBundleID(),
            std::optional<std::string>("com.example.backup"));
        desktop.closeForeignMenu();
        settle(1);
        EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive());
        EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuBundleID());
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
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).iconBarAccessActive()) << "lent to the open shelf";
    ASSERT_FALSE(shownOnTheBar("Backup"));
    shelf().activate(item("Backup"));
    settle(0.5);
    EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("Backup"));
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).externalMenuAccessActive()) << "held while the menu is open";
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuBundleID()) << "the separators reveal nothing";
    EXPECT_FALSE(shownOnTheBar("Backup"));

    desktop.closeForeignMenu();
    settle(0.5);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());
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
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());

    desktop.clickAt({700, 400});
    settle(0.5);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());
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
    EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive());
    EXPECT_TRUE(StatusBarControllerTestSeam(StatusBarController::shared()).iconBarAccessActive())
        << "still lent to the open shelf";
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
    EXPECT_EQ(
        StatusBarControllerTestSeam(bar).externalMenuBundleID(), std::optional<std::string>("com.example.weixin"));
    EXPECT_EQ(desktop.openForeignMenu(), std::optional<std::string>("微信"));
    EXPECT_TRUE(shownOnTheBar("微信"));
    desktop.closeForeignMenu();
    settle(0.5);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuBundleID());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());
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

// Return opens the keyboard-selected item, and the first listed one when nothing listed is
// selected; with nothing listed it does nothing.
TEST_F(ShelfActivation, ReturnOpensTheSelectedItemElseTheFirstListedAndNothingWhenTheListIsEmpty)
{
    launch();
    struct Case {
        const char* name;
        int selected; // index into the listed items; -1 none, -2 an id no longer listed
        const char* query;
        int opens; // index of the item pressed; -1 none
    };
    const Case cases[] = {
        {"no selection", -1, "", 0},
        {"stale selection", -2, "", 0},
        {"selection", 1, "", 1},
        {"empty list", -1, "no such item", -1},
    };
    for (const auto& c : cases) {
        clickArrow();
        ASSERT_TRUE(shelf().active()) << c.name;
        std::vector<std::string> bundles;
        for (const auto* listed : model().filtered())
            bundles.push_back(listed->entry.bundleID);
        const auto ids = model().displayedIDs();
        ASSERT_GE(ids.size(), 2u) << c.name;
        model().setQuery(c.query);
        if (c.selected >= 0)
            model().setKeyboardSelectionID(ids[static_cast<size_t>(c.selected)]);
        else if (c.selected == -2)
            model().setKeyboardSelectionID("an item that is gone");
        log.clear();
        press("return");
        settle(1);
        if (c.opens < 0) {
            EXPECT_EQ(count("menubar", "iconShelf attempt"), 0) << c.name;
            EXPECT_FALSE(shelf().activating()) << c.name;
            EXPECT_TRUE(shelf().active()) << c.name;
            EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive())
                << c.name;
            shelf().close();
        } else {
            const auto& pressed = bundles[static_cast<size_t>(c.opens)];
            EXPECT_GT(count("menubar", "iconShelf attempt bundle=" + pressed + " "), 0) << c.name;
            EXPECT_EQ(
                count("menubar", "iconShelf attempt"), count("menubar", "iconShelf attempt bundle=" + pressed + " "))
                << c.name << ": only that item";
            EXPECT_FALSE(shelf().active()) << c.name;
            // Hand the bar back: close an opened menu, or click elsewhere after a press that opens none.
            if (desktop.openForeignMenu())
                desktop.closeForeignMenu();
            else
                desktop.clickAt({700, 400});
        }
        settle(1);
        ASSERT_FALSE(shelf().active()) << c.name;
        ASSERT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive()) << c.name;
    }
}

enum class CloseDuring { reveal, action };

class ClosedWhileActivating : public ShelfActivation, public ::testing::WithParamInterface<CloseDuring> { };

// The shelf closes while an activation is under way: before the native engine has revealed the
// owner, or after the hand-off while a slow application works on the press. Either way the bar is
// handed back at once and nothing comes back when the late answer arrives.
TEST_P(ClosedWhileActivating, HandsTheBarBackAndNothingReopens)
{
    const bool duringReveal = GetParam() == CloseDuring::reveal;
    launch([&](sim::Scenario& s) {
        s.menuBarFramework.present = duringReveal;
        for (auto& app : s.apps) {
            // Slow, but within the reads' time-outs: the press takes a tenth of a second.
            if (app.bundleIdentifier == "com.example.tunnelvpn")
                app.accessibility.latency = 0.1;
        }
    });
    clickArrow();
    auto& bar = StatusBarController::shared();
    if (duringReveal)
        desktop.menuBarFramework().scriptNextActivation({sim::ActivationScript::Outcome::success, 2.0});
    shelf().activate(item(duringReveal ? "微信" : "Tunnel VPN"));
    if (duringReveal) {
        loop.advance(0.5);
    } else {
        // Until the hand-off has put the panel out of the way.
        for (int step = 0; step < 200 && panel()->isVisible(); ++step)
            loop.advance(0.005);
        ASSERT_FALSE(panel()->isVisible()) << "handed off";
    }
    ASSERT_TRUE(shelf().active());
    ASSERT_TRUE(shelf().activating());
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());

    shelf().close();
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(shelf().activating());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive()) << "handed back at the close";
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).iconBarAccessActive());

    settle(3);
    EXPECT_FALSE(shelf().active());
    EXPECT_FALSE(panel()->isVisible()) << "nothing reopens the closed shelf";
    EXPECT_FALSE(model().errorKey());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuAccessActive());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).externalMenuBundleID());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedWhileActivating, ::testing::Values(CloseDuring::reveal, CloseDuring::action),
    [](const auto& info) { return info.param == CloseDuring::reveal ? "DuringTheReveal" : "DuringTheAction"; });

// Backup is always hidden and the shelf cannot read a hidden item: on the separators, which reveal
// nothing, its three scans find nothing and the recovery says so once the last one is in.
TEST_F(ShelfActivation, ARecoveryWhoseThreeScansFindNothingSaysNoIconWasFound)
{
    defaults.set(SettingsKeys::tiers.name,
        PropertyValue(PropertyValue::Dictionary{{"com.example.backup", PropertyValue("always_hidden")}}));
    launch([](sim::Scenario& s) { s.options.hiddenItemsReading = sim::HiddenItemsReading::absent; });
    clickArrow();
    const auto backup = app("com.example.backup");
    ASSERT_TRUE(backup);
    shelf().recover(*backup);
    // The waits alone are 0.35 + 0.9 + 1.45 s.
    loop.advance(2.6);
    EXPECT_TRUE(shelf().activating());
    EXPECT_FALSE(model().errorKey());
    settle(2);
    EXPECT_FALSE(shelf().activating());
    EXPECT_EQ(model().errorKey(), "iconbar.not_found");
    EXPECT_TRUE(shelf().active()) << "the shelf stays open with the line";
    EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive());
    EXPECT_FALSE(desktop.openForeignMenu());
}

// The engine reveals Backup late and every application answers slowly, so the recovery's scans
// outlast its 8 s: the deadline ends it, without waiting for the scans.
TEST_F(ShelfActivation, ARecoveryWhoseScansOutlastTheEightSecondDeadlineEndsAtTheDeadline)
{
    defaults.set(SettingsKeys::tiers.name,
        PropertyValue(PropertyValue::Dictionary{{"com.example.backup", PropertyValue("always_hidden")}}));
    launch([](sim::Scenario& s) {
        s.menuBarFramework.present = true;
        s.options.hiddenItemsReading = sim::HiddenItemsReading::absent;
        for (auto& app : s.apps)
            app.accessibility.latency = 0.1;
    });
    ASSERT_TRUE(desktop.click("tovalin_toggle"));
    settle(20);
    ASSERT_TRUE(shelf().active());
    ASSERT_FALSE(model().isLoading());
    const auto backup = app("com.example.backup");
    ASSERT_TRUE(backup);
    desktop.menuBarFramework().scriptNextActivation({sim::ActivationScript::Outcome::success, 4.9});
    shelf().recover(*backup);
    loop.advance(7.95);
    EXPECT_TRUE(shelf().activating());
    EXPECT_FALSE(model().errorKey());
    loop.advance(0.1);
    EXPECT_FALSE(shelf().activating());
    EXPECT_EQ(model().errorKey(), "iconbar.not_found");
    EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive());
}

// Revealed, Backup shows two items: the recovery cannot tell which one the user wants, so it
// stops without a line and leaves both listed for the user to pick.
TEST_F(ShelfActivation, ARecoveryThatFindsTwoItemsLeavesTheChoiceToTheUser)
{
    defaults.set(SettingsKeys::tiers.name,
        PropertyValue(PropertyValue::Dictionary{{"com.example.backup", PropertyValue("always_hidden")}}));
    launch([](sim::Scenario& s) {
        s.menuBarFramework.present = true;
        s.options.hiddenItemsReading = sim::HiddenItemsReading::absent;
        for (auto& app : s.apps) {
            if (app.bundleIdentifier != "com.example.backup")
                continue;
            auto second = app.items[0];
            second.autosaveName = "Item-1";
            second.position.reset();
            app.items.push_back(second);
        }
    });
    clickArrow();
    const auto backup = app("com.example.backup");
    ASSERT_TRUE(backup);
    shelf().recover(*backup);
    settle(3);
    EXPECT_FALSE(shelf().activating());
    EXPECT_FALSE(model().errorKey());
    EXPECT_FALSE(desktop.openForeignMenu());
    EXPECT_TRUE(shelf().active());
    EXPECT_FALSE(StatusBarControllerTestSeam(StatusBarController::shared()).externalMenuAccessActive());
    const auto listed = shownNames();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Backup"), 2) << "both listed to choose from";
}

} // namespace
} // namespace tovalin
