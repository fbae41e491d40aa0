/*
 * Opens the preferences window on a small simulated display, once for each screenshot language,
 * and checks that it stays inside the visible frame with no text cut off. The fixture's
 * constructor replaces the screens before the test body runs. Each round then sets the language,
 * opens the window, lets the layout settle, measures it, saves a picture of the General page and
 * one of the items page, and closes the window.
 */
#include "app/LocalizationManager.h"
#include "app/PreferenceTab.h"
#include "platform/qt/Screenshot.h"
#include "preferences/views/PreferenceTabBar.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/qt/CutOffTexts.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/TextWidows.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

/// The window on a display lower than the window: 1024 × 640 with a 50-pt Dock leaves 566 pt
/// under the menu bar.
class PreferencesOnASmallScreen : public testing::PreferencesFixture {
protected:
    PreferencesOnASmallScreen()
    {
        sim::ScreenSetup small;
        small.name = "Small Display";
        small.frame = platform::Rect(0, 0, 1024, 640);
        small.menuBarHeight = 24;
        small.dockHeight = 50;
        // This is the only screen in the list, so front() in the test is sure to be it.
        desktop.setScreens({small});
    }
};

TEST_F(PreferencesOnASmallScreen, TheWindowOpensInsideTheVisibleFrameAndItsPageScrolls)
{
    // With motion reduced the tab marker does not slide, so a picture cannot catch it halfway.
    system.update([](auto& values) { values.reduceMotion = true; });
    const platform::Rect visible = env.screens().screens().front().visibleFrame;
    // The y of 50 shows that coordinates count up from the bottom, where the Dock is. The limits
    // below are all built on this rectangle.
    ASSERT_EQ(visible, platform::Rect(0, 50, 1024, 566));
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        SCOPED_TRACE(code.toStdString());
        LocalizationManager::shared().setCurrentLanguage(language);
        open();
        // A wrapped text that grows asks for further layout passes.
        settle();
        settle();
        settle();
        const platform::Rect frame = window()->frame();
        EXPECT_GE(frame.minX(), visible.minX() + 8);
        // Eight points stay free at each edge: the frame must lie between y 58 and 608, which
        // leaves it at most 550 high.
        EXPECT_GE(frame.minY(), visible.minY() + 8);
        EXPECT_LE(frame.maxX(), visible.maxX() - 8);
        EXPECT_LE(frame.maxY(), visible.maxY() - 8);
        EXPECT_EQ(frame.width(), 680) << "only the height is short";
        // What no longer fits is reached by scrolling: the page is no taller than the window.
        auto* scroll = dynamic_cast<QAbstractScrollArea*>(page());
        ASSERT_TRUE(scroll);
        // The bottom edge of the scroll area is mapped into the root's coordinates, because its
        // own position is relative to its parent.
        EXPECT_LE(scroll->mapTo(&root(), QPoint(0, scroll->height())).y(), root().height());
        EXPECT_EQ(root().height(), static_cast<int>(window()->contentSize().height));
        EXPECT_EQ(testing::cutOffTexts(root()), std::vector<std::string>{});
        EXPECT_EQ(testing::textWidows(root()), std::vector<std::string>{});
        QWidget* shown = windows.frameOf(*window());
        ASSERT_TRUE(shown);
        const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/preferences-small-screen-%1.png").arg(code);
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(qt::Screenshot::capture(*shown), path, &error)) << error.toStdString();
        // The fullest page, its list shorter.
        root().tabBar().button(PreferenceTab::items)->click();
        settle();
        settle();
        EXPECT_EQ(testing::cutOffTexts(root()), std::vector<std::string>{});
        const QString items = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/preferences-small-screen-items-%1.png").arg(code);
        ASSERT_TRUE(qt::Screenshot::savePng(qt::Screenshot::capture(*shown), items, &error)) << error.toStdString();
        // The selected tab is stored, so without this click the next language would open on the
        // items page.
        root().tabBar().button(PreferenceTab::general)->click();
        settle();
        window()->close();
        settle();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

} // namespace
} // namespace tovalin
