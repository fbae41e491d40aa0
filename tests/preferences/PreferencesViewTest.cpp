/*
 * Drives the preferences window through tab clicks, stored defaults, focus requests, a language
 * change and the motion setting, then reads back what it shows. The integer under
 * preferences_selected_tab ties the steps together: a click writes it, an outside write changes
 * the page, and opening the window replaces a value that names no tab with 0. Tests that change
 * the defaults or a manager while the window is open call settle() before looking, so that the
 * view has followed.
 */
#include "app/LocalizationManager.h"
#include "model/StatusItemManager.h"
#include "preferences/views/PreferenceTabBar.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QPropertyAnimation>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace tovalin {
namespace {

using platform::PropertyValue;

class PreferencesViewTest : public testing::PreferencesFixture {
protected:
    // With no page the result is the text none, so an empty window can be compared like any other
    // page.
    std::string pageName() { return page() ? page()->objectName().toStdString() : "none"; }
};

TEST_F(PreferencesViewTest, ClickingATabStoresItAndShowsItsPage)
{
    open();
    EXPECT_EQ(storedTab(), 0) << "no stored tab: General, written on appear";
    EXPECT_EQ(pageName(), "GeneralSettingsView");

    // The stored numbers have a gap: no tab here stores 3, and the next test expects a stored 3 to
    // become 0.
    const struct {
        const char* tab;
        int64_t stored;
        const char* page;
    } steps[] = {
        {"Hotkeys", 2, "ShortcutsSettingsView"},
        {"About", 4, "AboutSettingsView"},
        {"Menu Bar Items", 1, "ItemRulesSettingsView"},
        {"General", 0, "GeneralSettingsView"},
    };
    for (const auto& step : steps) {
        click(step.tab);
        EXPECT_EQ(storedTab(), step.stored) << step.tab;
        EXPECT_EQ(pageName(), step.page) << step.tab;
        EXPECT_EQ(root().tabBar().selected(), PreferenceTabs::fromRaw(step.stored));
    }

    // The selected tab again: the same value, the same page.
    QWidget* before = page();
    click("General");
    // The pointer is compared, not the object name, because a rebuilt General page would carry the
    // same name.
    EXPECT_EQ(page(), before);
}

TEST_F(PreferencesViewTest, TheStoredTabIsNormalisedEachTimeTheWindowComesOnScreen)
{
    // Type counts as well as range: the integer 2 is kept, while the text "2" becomes 0, as do 7,
    // -1 and 3.
    const struct {
        std::optional<PropertyValue> stored;
        int64_t normalised;
        const char* page;
    } cases[] = {
        {PropertyValue(int64_t{4}), 4, "AboutSettingsView"},
        {PropertyValue(int64_t{7}), 0, "GeneralSettingsView"},
        {PropertyValue(int64_t{-1}), 0, "GeneralSettingsView"},
        {PropertyValue(int64_t{3}), 0, "GeneralSettingsView"},
        {PropertyValue("2"), 0, "GeneralSettingsView"},
        {PropertyValue(int64_t{2}), 2, "ShortcutsSettingsView"},
    };
    for (const auto& c : cases) {
        defaults.set("preferences_selected_tab", *c.stored);
        open();
        EXPECT_EQ(storedTab(), c.normalised);
        EXPECT_EQ(pageName(), c.page);
        // The window has to close in each round, since a stored value is normalised only when the
        // window comes on screen again.
        window()->close();
    }
}

TEST_F(PreferencesViewTest, AValueThatIsNoTabWrittenWhileOpenShowsAnEmptyPageUntilTheNextOpening)
{
    open();
    defaults.set("preferences_selected_tab", PropertyValue(int64_t{9}));
    settle();
    EXPECT_EQ(pageName(), "none");
    EXPECT_EQ(root().tabBar().selected(), std::nullopt);
    // With no tab selected there is no button for the marker to sit on, so it must be hidden.
    EXPECT_FALSE(root().tabBar().selectionMarker()->isVisible());

    window()->close();
    open();
    EXPECT_EQ(storedTab(), 0);
    EXPECT_EQ(pageName(), "GeneralSettingsView");
}

TEST_F(PreferencesViewTest, FocusRequestsOpenTheItemsTab)
{
    open();
    click("About");

    // The context menu's arrange entry and the shelf focus an application while the window is open.
    StatusBarController::shared().openPreferences("Com.Example.Stats");
    settle();
    EXPECT_EQ(storedTab(), 1);
    EXPECT_EQ(pageName(), "ItemRulesSettingsView");

    // Leaving the items tab first separates the two cases below: after the clear the stored tab
    // stays 2, after a new bundle ID it goes to 1.
    click("Hotkeys");
    StatusItemManager::shared().setFocusBundleID(std::nullopt);
    settle();
    EXPECT_EQ(storedTab(), 2) << "clearing the request changes nothing";
    StatusItemManager::shared().setFocusBundleID("com.example.files");
    settle();
    EXPECT_EQ(storedTab(), 1);
}

TEST_F(PreferencesViewTest, ALanguageChangeRetitlesTheWindowAndRelabelsTheTabsWithoutReopening)
{
    open();
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    settle();
    EXPECT_EQ(window()->title(), "Tovalin Pro · Einstellungen");
    // The title is checked on the window object and again on the Qt widget that shows it.
    EXPECT_EQ(windows.frameOf(*window())->windowTitle(), QString::fromUtf8("Tovalin Pro · Einstellungen"));
    EXPECT_TRUE(button("Allgemein"));
    EXPECT_TRUE(button("Tastenkürzel"));
    EXPECT_FALSE(button("General"));
}

TEST_F(PreferencesViewTest, TheSelectionSlidesToAClickedTabUnlessReduceMotionIsOn)
{
    open();
    auto& bar = root().tabBar();
    click("About");
    // Read straight after the click, while the 150 ms are still running; the end rectangle must
    // already be that of the About button.
    EXPECT_EQ(bar.markerAnimation().state(), QAbstractAnimation::Running);
    EXPECT_EQ(bar.markerAnimation().duration(), 150);
    EXPECT_EQ(bar.markerAnimation().endValue().toRect(), bar.button(PreferenceTab::about)->geometry());
    EXPECT_EQ(pageName(), "AboutSettingsView") << "the page changes at once";

    system.update([](auto& values) { values.reduceMotion = true; });
    click("Hotkeys");
    EXPECT_EQ(bar.markerAnimation().state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(bar.selectionMarker()->geometry(), bar.button(PreferenceTab::shortcuts)->geometry());
}

TEST_F(PreferencesViewTest, TheWindowCannotBeMadeShorterThanItsContent)
{
    open();
    EXPECT_EQ(window()->contentMinSize(), (platform::Size{680, 560}));
    // The view itself holds only the width: on a screen lower than 560 pt the window is shorter
    // still, and the view follows it, its pages scrolling.
    EXPECT_EQ(root().minimumSize(), QSize(680, 0));
}

} // namespace
} // namespace tovalin
