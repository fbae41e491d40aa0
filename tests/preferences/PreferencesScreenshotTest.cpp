#include "app/DistributionPolicy.h"
#include "app/LocalizationManager.h"
#include "platform/qt/Screenshot.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/views/PreferenceTabBar.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/qt/CutOffTexts.h"

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

/// Pictures of each page for people to look at, written into the build tree. Nothing compares
/// them; each test checks what its pictures show: the window's size, the chosen tab, the page's
/// heading, and every text whole.
class PreferencesScreenshotTest : public testing::PreferencesFixture {
protected:
    void save(const QString& name)
    {
        EXPECT_EQ(testing::cutOffTexts(root()), std::vector<std::string>{}) << name.toStdString();
        QWidget* frame = windows.frameOf(*window());
        ASSERT_TRUE(frame);
        const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name;
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(*frame, path, &error)) << error.toStdString();
        EXPECT_FALSE(QImage(path).isNull());
    }
};

TEST_F(PreferencesScreenshotTest, EachPageInEnglishGermanAndJapanese)
{
    // The selection settles at once, so no picture catches it halfway.
    system.update([](auto& values) { values.reduceMotion = true; });
    open();
    const struct {
        AppLanguage language;
        const char* code;
    } languages[] = {{AppLanguage::en, "en"}, {AppLanguage::de, "de"}, {AppLanguage::ja, "ja"}};
    const struct {
        PreferenceTab tab;
        const char* name;
        /// The page's heading: a string key, or the edition's name.
        std::string_view headingKey;
    } pages[] = {{PreferenceTab::general, "general", "tab_general"},
        {PreferenceTab::shortcuts, "hotkeys", "hotkeys_title"}, {PreferenceTab::about, "about", {}}};
    const QSize windowSize(static_cast<int>(PreferencesWindow::contentSize.width),
        static_cast<int>(PreferencesWindow::contentSize.height));
    for (const auto& language : languages) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        settle();
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(page.name) + "-" + language.code);
            root().tabBar().button(page.tab)->click();
            settle();
            EXPECT_EQ(root().size(), windowSize);
            EXPECT_EQ(root().tabBar().selected(), page.tab);
            EXPECT_TRUE(root().tabBar().button(page.tab)->font().bold()) << "the chosen tab is drawn in bold";
            EXPECT_TRUE(shows(page.headingKey.empty() ? std::string(DistributionPolicy::displayName)
                                                      : LocalizationManager::shared().tr(page.headingKey)));
            save(QStringLiteral("preferences-%1-%2.png").arg(QLatin1String(page.name), QLatin1String(language.code)));
        }
    }
}

TEST_F(PreferencesScreenshotTest, TheWindowAtItsMinimumSize)
{
    open();
    window()->setContentSize(window()->contentMinSize());
    settle();
    EXPECT_EQ(root().size(), QSize(680, 560));
    EXPECT_EQ(root().tabBar().selected(), PreferenceTab::general);
    EXPECT_TRUE(shows("General"));
    save(QStringLiteral("preferences-minimum-size.png"));
}

} // namespace
} // namespace tovalin
