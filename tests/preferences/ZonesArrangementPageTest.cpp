/*
 * Exercises the items tab when it shows the zones panel in place of the item list: on systems 26
 * and 27, and on 25 when no application could be attributed. Each test opens the page through the
 * fixture and then reaches the panel through zones(). The divider notice depends on a flag kept in
 * the inventory, not in the panel: noting a crossing brings it up, and leaving the tab clears it.
 */
#include "preferences/views/ZonesArrangementPage.h"
#include "app/LocalizationManager.h"
#include "app/TextFormat.h"
#include "preferences/ZonesPagePolicy.h"
#include "preferences/views/PreferencePageHeader.h"
#include "preferences/views/PreferenceTabBar.h"
#include "tests/preferences/ItemRulesFixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

class ZonesPage : public testing::ItemRulesFixture {
protected:
    // Looks the panel up again on each call, so a test can go on using it after changing tabs
    // without keeping a pointer to an earlier panel.
    ZonesArrangementPage& zones()
    {
        auto* shown = page().zonesPage();
        EXPECT_TRUE(shown) << "the Zones panel is not shown";
        return *shown;
    }
};

TEST_F(ZonesPage, OnTheNewSystemsItStandsInForTheListWithTheMeasuredWidthsAndTheSettingsLink)
{
    openPage(26);
    EXPECT_FALSE(page().listBox());
    EXPECT_FALSE(page().footer());
    // The expected widths are measured from the current anchors, so the caption is compared with
    // the simulated bar and not with fixed numbers.
    const auto widths = ZonesPagePolicy::measuredWidths(StatusBarController::shared().currentPlacementAnchors());
    ASSERT_TRUE(widths) << "the own items are on screen";
    ASSERT_TRUE(zones().widthsCaption());
    EXPECT_EQ(zones().widthsCaption()->text().toStdString(),
        "The pinned area is " + std::to_string(widths->pinned) + " points wide. The folded area is "
            + std::to_string(widths->folded) + " points wide.");
    EXPECT_EQ(
        zones().chipRow()->accessibleName().toStdString(), LocalizationManager::shared().tr("zones_illustration_ax"));

    ASSERT_TRUE(zones().settingsButton());
    zones().settingsButton()->click();
    EXPECT_EQ(desktop.workspace().openedURLs().back(),
        "x-apple.systempreferences:com.apple.ControlCenter-Settings.extension");

    // A language change re-renders every text, the caption included.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    settle();
    // The widths measured earlier are used again: the language changes the wording, not the two
    // numbers.
    EXPECT_EQ(zones().widthsCaption()->text().toStdString(),
        formatText(LocalizationManager::shared().tr("zones_widths"), {widths->pinned, widths->folded}));
}

TEST_F(ZonesPage, ArrangeStartsTheTourAndTheDividerNoticeLastsUntilThePageIsLeft)
{
    openPage(27);
    EXPECT_FALSE(zones().crossedNotice());
    inventory().noteDividerCrossed();
    settle();
    ASSERT_TRUE(zones().crossedNotice());

    root().tabBar().button(PreferenceTab::general)->click();
    settle();
    // Checked before going back to the items tab, which shows that leaving clears the flag and not
    // returning.
    EXPECT_FALSE(inventory().dividerCrossed());
    root().tabBar().button(PreferenceTab::items)->click();
    settle();
    EXPECT_FALSE(zones().crossedNotice());

    // findChild takes whichever push button it meets first, so the text is checked before the
    // click.
    auto* arrange = zones().findChild<QPushButton*>();
    ASSERT_TRUE(arrange);
    EXPECT_EQ(arrange->text().toStdString(), LocalizationManager::shared().tr("new_app_show_arrange"));
    arrange->click();
    settle();
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->kind, PlacementGuideSessionKind::tour());
}

TEST_F(ZonesPage, BeforeTwentySixWithoutAnyAttributedApplication)
{
    // No application shows a menu-bar item, so no window can be attributed.
    openPage(25, false, true, [](sim::Scenario& scenario) {
        // Only applications that are not on the system side lose their items. This has to happen
        // in the scenario, before the page opens and looks for windows to attribute.
        for (auto& app : scenario.apps)
            if (!app.systemSide)
                app.items.clear();
    });
    ASSERT_TRUE(inventory().attributedBundleIDs().empty());
    ASSERT_TRUE(page().zonesPage());
    EXPECT_FALSE(zones().settingsButton());
    EXPECT_TRUE(page().revealedNote());
    EXPECT_TRUE(page().header().helpButton());
}

} // namespace
} // namespace tovalin
