#include "app/LocalizationManager.h"
#include "platform/qt/Screenshot.h"
#include "preferences/views/PreferenceTabBar.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

/// Pictures of each page for people to look at, written into the build tree; nothing compares
/// them.
class PreferencesScreenshotTest : public testing::PreferencesFixture {
protected:
    void save(const QString& name)
    {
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
    } pages[]
        = {{PreferenceTab::general, "general"}, {PreferenceTab::shortcuts, "hotkeys"}, {PreferenceTab::about, "about"}};
    for (const auto& language : languages) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        settle();
        for (const auto& page : pages) {
            root().tabBar().button(page.tab)->click();
            settle();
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
    save(QStringLiteral("preferences-minimum-size.png"));
}

} // namespace
} // namespace tovalin
