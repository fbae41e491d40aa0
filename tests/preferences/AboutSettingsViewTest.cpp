/*
 * Opens the preferences window on its About page and checks what a person sees and can press
 * there. The fixture supplies simulated system values, a desktop and a clock; a test sets these,
 * opens the page, acts on a button and reads back texts, the update framework's record or the
 * opened addresses. Several tests change the language or start the updater while the page is open,
 * so they also check that it follows such changes without being reopened.
 */
#include "app/DirectAppUpdater.h"
#include "app/DistributionPolicy.h"
#include "app/LocalizationManager.h"
#include "app/UpdateWindow.h"
#include "tests/preferences/PreferencesFixture.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using platform::PropertyValue;

class AboutSettingsViewTest : public testing::PreferencesFixture {
protected:
    // Stores the tab index before opening, so that the window comes up on the About page.
    void openAbout()
    {
        defaults.set("preferences_selected_tab", PropertyValue(int64_t{4}));
        open();
    }
};

TEST_F(AboutSettingsViewTest, NamesTheEditionAndItsVersionFromTheBundle)
{
    system.update([](auto& values) {
        values.bundleInfo
            = {{"CFBundleShortVersionString", PropertyValue("2.3")}, {"CFBundleVersion", PropertyValue("45")}};
    });
    openAbout();
    EXPECT_TRUE(shows("Tovalin Pro"));
    EXPECT_TRUE(shows("Version 2.3 (45)"));

    window()->close();
    click("Hotkeys");
    // The version is now a number instead of a string and the build is missing: the page falls
    // back to 1.0.0 and leaves the brackets empty.
    system.update([](auto& values) { values.bundleInfo = {{"CFBundleShortVersionString", PropertyValue(2.3)}}; });
    openAbout();
    EXPECT_TRUE(shows("Version 1.0.0 ()"));
}

TEST_F(AboutSettingsViewTest, TheSentencesFollowTheEngineAndTheSystemVersion)
{
    system.update([](auto& values) { values.osMajorVersion = 25; });
    openAbout();
    EXPECT_TRUE(shows("Click to open Icon Shelf. ⌥-click opens All."));
    EXPECT_TRUE(shows("Hold ⌘ and drag icons you want always visible between the arrow and 「｜」."));
    EXPECT_TRUE(shows("Right-click the arrow to arrange the menu bar."));
    EXPECT_TRUE(shows("WHAT TOVALIN PRO DOES"));
}

TEST_F(AboutSettingsViewTest, ItsBorderedButtonsKeepTheirTitlesClearOfTheirBorders)
{
    openAbout();
    for (const auto language : {AppLanguage::en, AppLanguage::de, AppLanguage::ja}) {
        LocalizationManager::shared().setCurrentLanguage(language);
        settle();
        for (const char* key : {"direct_updates_action", "official_website", "support_guide", "privacy_policy"}) {
            // Fetched after the language switch, because the button is looked up by its translated
            // title.
            const std::string title = LocalizationManager::shared().tr(key);
            SCOPED_TRACE(std::string(rawValue(language)) + " " + title);
            auto* shown = button(title);
            ASSERT_TRUE(shown);
            // A button without an icon gives up no room for one.
            const int symbol = shown->icon().isNull() ? 0 : shown->iconSize().width() + 4;
            const int text = shown->fontMetrics().horizontalAdvance(shown->text());
            // What remains after symbol and text must cover both sides. A button 100 wide with a
            // 16 wide icon and 60 of text leaves 100 - 20 - 60 = 20, which just passes.
            EXPECT_GE(shown->width() - symbol - text, 2 * 10) << "10 pt on either side";
        }
    }
}

TEST_F(AboutSettingsViewTest, TheUpdateButtonFollowsCanCheckAndStartsOneCheck)
{
    openAbout();
    // The same pointer is used to the end of the test, so each change of state has to reach the
    // button already on screen.
    auto* update = button("Check for Updates…");
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->isEnabled()) << "the updater has not started";

    DirectAppUpdater::shared().start();
    settle();
    ASSERT_TRUE(update->isEnabled()) << "enabled without reopening";
    update->click();
    EXPECT_EQ(desktop.updateFramework().record().checks, 1);
    // Gives the work started by the click some virtual time before the update window is looked up.
    loop.advance(0.05);
    auto updateWindow = UpdateWindow::shared().window();
    ASSERT_TRUE(updateWindow);
    EXPECT_TRUE(updateWindow->isVisible());
    EXPECT_FALSE(update->isEnabled()) << "no second check while one runs";
}

TEST_F(AboutSettingsViewTest, LinksOpenTheSiteInTheInterfaceLanguage)
{
    openAbout();
    // Switched with the page already open, so the links have to use the language of the moment of
    // the click.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    settle();
    click(LocalizationManager::shared().tr("official_website"));
    click(LocalizationManager::shared().tr("support_guide"));
    click(LocalizationManager::shared().tr("privacy_policy"));
    const auto& opened = desktop.workspace().openedURLs();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], DistributionPolicy::localizedURL(DistributionPolicy::websiteURL(), "de"));
    // The support and privacy links are checked only for their path and language; the website link
    // above is compared whole.
    EXPECT_NE(opened[1].find("/support?lang=de"), std::string::npos);
    EXPECT_NE(opened[2].find("/privacy?lang=de"), std::string::npos);
}

} // namespace
} // namespace tovalin
