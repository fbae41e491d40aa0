/*
 * Brings the simulated desktop, the update window or the arrow's context menu into a wanted state
 * and saves it as a PNG. Alongside the pictures it checks what can be measured: the size of a file
 * read back, texts that are cut off, the spinner's place, the menu's entries and their background.
 * Menu pictures are taken inside the menuOpened handler, because the menu is open at that moment,
 * and saved afterwards. The language lives in the shared LocalizationManager, so a test sets it
 * and lets the loop run, or sets it before the start, before it draws.
 */
#include "platform/qt/Screenshot.h"
#include "app/DirectAppUpdater.h"
#include "app/LocalizationManager.h"
#include "app/OnboardingStore.h"
#include "app/UpdateStagePolicy.h"
#include "app/UpdateWindow.h"
#include "calibration/CollapseReason.h"
#include "platform/qt/BusyIndicator.h"
#include "platform/qt/DesktopCanvas.h"
#include "statusbar/StatusBarController.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/qt/CutOffMenuEntries.h"
#include "tests/qt/QtFixture.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/TextFaults.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

/// Pictures for people to look at, written into the build tree; nothing compares them.
class ScreenshotTest : public testing::QtFixture {
protected:
    // The macro has to expand to a string literal, since it is joined with "/" at compile time.
    static QString path(const char* name) { return QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name; }

    // Reads the picture back from disk, so a file that was never written or cannot be decoded
    // fails here. The assertion leaves this helper alone; the calling test goes on.
    void expectWritten(const QString& file, QSize size)
    {
        const QImage written(file);
        ASSERT_FALSE(written.isNull()) << file.toStdString();
        EXPECT_EQ(written.size(), size);
    }

    /// Past the first launch and start-up, with the bar folded as a user sees it: every folded and
    /// hidden item off it.
    StatusBarController& foldBar()
    {
        OnboardingStore::finish();
        auto& bar = StatusBarController::shared();
        desktop.settle();
        // Settling may already have brought start-up to the point where folding is allowed. It is
        // finished by hand when that has not happened.
        if (!StatusBarControllerTestSeam(bar).startupCollapseAllowed())
            bar.finishStartup();
        bar.collapseBar(CollapseReason::explicitToggle);
        // The fold finds and checks its length over a few seconds.
        for (int second = 0; second < 30 && !testing::foldPromiseBreach(desktop, bar).empty(); ++second)
            desktop.advance(1);
        // The loop above ends as soon as the breach text is empty, or after 30 simulated seconds.
        // The check that follows then reports the last breach together with the menu bar's
        // contents.
        desktop.settle();
        EXPECT_EQ(testing::foldPromiseBreach(desktop, bar), "") << desktop.menuBarText();
        return bar;
    }

    // Refers to the fixture's desktop and window system, which belong to the base class and
    // therefore outlive it.
    qt::DesktopCanvas canvas{desktop, windows};
};

TEST_F(ScreenshotTest, DefaultDesktop)
{
    desktop.settle();
    const auto screen = desktop.screens().screens().front();
    QString error;
    ASSERT_TRUE(qt::Screenshot::savePng(canvas.captureScreen(screen), path("default-desktop.png"), &error))
        << error.toStdString();
    expectWritten(path("default-desktop.png"), QSize(1512, 982));
}

TEST_F(ScreenshotTest, PreferencesWindowOnTheDesktop)
{
    foldBar().openPreferences();
    desktop.settle();
    // The promise is checked a second time because opening the preferences window must not bring
    // folded items back onto the bar.
    EXPECT_EQ(testing::foldPromiseBreach(desktop, StatusBarController::shared()), "") << desktop.menuBarText();
    const auto screen = desktop.screens().screens().front();
    ASSERT_TRUE(qt::Screenshot::savePng(canvas.captureScreen(screen), path("preferences-window-on-desktop.png")));
    expectWritten(path("preferences-window-on-desktop.png"), QSize(1512, 982));
}

TEST_F(ScreenshotTest, ContextMenuAtTheArrow)
{
    auto& bar = foldBar();
    const auto screen = desktop.screens().screens().front();
    QImage shot;
    // The picture is taken by the handler during the right click below. The null check after the
    // click shows whether a menu opened at all.
    auto watch
        = desktop.menuTracker().menuOpened.connect([&](const platform::Menu&) { shot = canvas.captureScreen(screen); });
    desktop.scriptMenu({0.5, std::nullopt});
    ASSERT_TRUE(desktop.rightClick("tovalin_toggle")) << desktop.menuBarText();
    ASSERT_FALSE(shot.isNull());
    EXPECT_FALSE(bar.isExpanded().get()) << "the menu opens over the folded bar";
    ASSERT_TRUE(qt::Screenshot::savePng(shot, path("context-menu.png")));
    expectWritten(path("context-menu.png"), QSize(1512, 982));
}

TEST_F(ScreenshotTest, UpdateWindowInEnglishAndJapanese)
{
    auto& updateWindow = env.shared<UpdateWindow>();
    auto& driver = DirectAppUpdater::shared().driver();
    // The reply does nothing, so no choice reaches the program and the window stays at this stage
    // until the test moves the driver on.
    driver.updateFound({"2.1", "210", false}, {false, true}, [](platform::UpdateChoice) {});
    QWidget* frame = windows.frameOf(*updateWindow.window());
    ASSERT_TRUE(frame);
    ASSERT_TRUE(qt::Screenshot::savePng(*frame, path("update-window.png")));
    // The saved picture has as many pixels as the frame widget has units, so it is drawn at a
    // scale of 1.
    expectWritten(path("update-window.png"), frame->size());

    // The language changes while the window is open. The loop must run before the next picture so
    // that the change has been delivered.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::ja);
    loop.runUntilIdle();
    driver.downloadStarted([] {});
    driver.expectedContentLength(100);
    // 40 of the 100 expected bytes, so the picture shows a download under way, neither empty nor
    // full.
    driver.dataReceived(40);
    ASSERT_TRUE(qt::Screenshot::savePng(*frame, path("update-window-ja.png")));

    const auto screen = desktop.screens().screens().front();
    // Shows the same window on the whole screen, still in Japanese and in the middle of the
    // download.
    ASSERT_TRUE(qt::Screenshot::savePng(canvas.captureScreen(screen), path("update-window-on-desktop.png")));
}

TEST_F(ScreenshotTest, UpdateWindowAtEveryStageInEveryLanguage)
{
    auto& updateWindow = env.shared<UpdateWindow>();
    auto& driver = DirectAppUpdater::shared().driver();
    const auto nothing = [] {};
    const auto noChoice = [](platform::UpdateChoice) {};
    // The stages are reached one after another on a single driver, in the order listed, and the
    // next language starts again from "checking". The lambdas hold the driver and the empty
    // callbacks by reference, so those must stay in scope for both loops.
    const struct {
        const char* stage;
        std::function<void()> reach;
    } stages[] = {
        {"checking", [&] { driver.userInitiatedCheckStarted(nothing); }},
        {"current",
            [&] {
                driver.noUpdateFound({0, "none"}, nothing);
            }},
        {"failed",
            [&] {
                driver.updaterError({1, "feed unreachable"}, nothing);
            }},
        {"available",
            [&] {
                driver.updateFound({"2.1", "210", false}, {false, true}, noChoice);
            }},
        {"downloading",
            [&] {
                driver.downloadStarted(nothing);
                driver.expectedContentLength(100);
                driver.dataReceived(40);
            }},
        {"extracting",
            [&] {
                driver.extractionStarted();
                driver.extractionProgress(0.6);
            }},
        {"ready", [&] { driver.readyToInstallAndRelaunch(noChoice); }},
        {"installing", [&] { driver.installing(false, nullptr); }},
        {"complete", [&] { driver.installedAndRelaunched(true, nothing); }},
    };
    for (const auto language : testing::screenshotLanguages) {
        LocalizationManager::shared().setCurrentLanguage(language);
        loop.runUntilIdle();
        for (const auto& stage : stages) {
            // The first stage in English gives "update-checking-en.png". Both parts are needed, or
            // pictures would overwrite one another.
            const QString name
                = QStringLiteral("update-%1-%2.png").arg(QLatin1String(stage.stage), testing::screenshotCode(language));
            SCOPED_TRACE(name.toStdString());
            stage.reach();
            loop.runUntilIdle();
            processEvents();
            // Content and frame are asked for again at every stage, so nothing here depends on the
            // window keeping the same widgets from one stage to the next.
            QWidget* view = windows.contentOf(*updateWindow.window());
            QWidget* frame = windows.frameOf(*updateWindow.window());
            ASSERT_TRUE(view && frame);
            // Drawn first: the texts take their final places as the window is drawn.
            ASSERT_TRUE(qt::Screenshot::savePng(*frame, path(qUtf8Printable(name))));
            EXPECT_EQ(testing::textFaults(*view), std::vector<std::string>{});
            // Busy without a value: a small spinner, not a bar across the window that reads as done.
            if (!driver.progress() && UpdateStagePolicy::showsProgress(driver.stage())) {
                // Found by its object name, which has to stay "BusyIndicator". A stage that has a
                // progress value skips this block.
                auto* busy = view->findChild<QWidget*>(QStringLiteral("BusyIndicator"));
                ASSERT_TRUE(busy && busy->isVisibleTo(view));
                EXPECT_LE(busy->width(), 40);
                // The geometry is relative to the spinner's parent, so 24 is the distance from the
                // parent's left edge.
                EXPECT_EQ(busy->geometry().left(), 24) << "at the leading edge";
            }
        }
    }
    // The language is shared state. English is put back for whatever runs next in the same
    // process.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

/// The plain machine with the arrow left of the fold separator, so folding is not in effect and
/// the arrow's context menu offers to repair the order; on a major system version, in a language.
class ContextMenuScreenshots : public testing::BasicGuideFixture<qt::QtWindowSystem>,
                               public ::testing::WithParamInterface<std::tuple<int, AppLanguage>> {
protected:
    ContextMenuScreenshots() { installAppViews(env); }
};

// Runs once for every pair of system version and language. The handler copies the picture, the cut
// texts, the entries and the titles while the menu is open, and the checks work on those copies.
TEST_P(ContextMenuScreenshots, TheMenuOffersTheRepairWithEveryEntryWhole)
{
    const auto [major, language] = GetParam();
    auto& strings = LocalizationManager::shared();
    // Set before the start, so the menu is built in this language from the beginning.
    strings.setCurrentLanguage(language);
    start(major, false, true, {2, 1, 3});
    qt::DesktopCanvas canvas{desktop, windows};
    const auto screen = desktop.screens().screens().front();
    QImage shot;
    std::vector<std::string> titles;
    std::vector<std::string> cut;
    std::vector<qt::DesktopCanvas::MenuText> entries;
    auto watch = desktop.menuTracker().menuOpened.connect([&](const platform::Menu& menu) {
        shot = canvas.captureScreen(screen);
        cut = testing::cutOffMenuEntries(canvas);
        entries = canvas.openMenuTexts();
        for (const auto& item : menu.items())
            titles.push_back(item.title);
    });
    desktop.scriptMenu({0.5, std::nullopt});
    ASSERT_TRUE(desktop.rightClick("tovalin_toggle")) << desktop.menuBarText();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(cut, std::vector<std::string>{});
    // Opaque: beside an entry's title the menu shows its own colour, nothing from behind it.
    for (const auto& entry : entries) {
        // Three pixels left of the title's room at mid-height there is menu background and no
        // letter. The comparison is exact, so even a slight blend with what lies behind the menu
        // would fail.
        const QColor seen = shot.pixelColor(entry.room.left() - 3, entry.room.center().y());
        EXPECT_EQ(seen, QColor(250, 250, 250)) << entry.text.toStdString() << " " << seen.name().toStdString();
    }
    // Looks the key up in the language now set and searches the copied titles for that text. It
    // works only as long as the language has not been switched back.
    const auto offers
        = [&](const char* key) { return std::find(titles.begin(), titles.end(), strings.tr(key)) != titles.end(); };
    EXPECT_TRUE(offers("menu_repair_order"));
    // Expected from version 26 on, so the parameter 27 must offer the entry and 25 must not.
    EXPECT_EQ(offers("menu_hide_in_settings"), major >= 26);
    const QString code = testing::screenshotCode(language);
    // For Japanese this gives "context-menu-repair-ja.png" on 27 and
    // "context-menu-repair-macos25-ja.png" on 25, so the two versions do not overwrite each
    // other's pictures.
    const QString name = major >= 26 ? QStringLiteral("context-menu-repair-%1.png").arg(code)
                                     : QStringLiteral("context-menu-repair-macos%1-%2.png").arg(major).arg(code);
    ASSERT_TRUE(qt::Screenshot::savePng(shot, QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name));
    strings.setCurrentLanguage(AppLanguage::en);
}

// Two versions by nine languages make 18 tests.
INSTANTIATE_TEST_SUITE_P(SystemsAndLanguages, ContextMenuScreenshots,
    ::testing::Combine(::testing::Values(27, 25), ::testing::ValuesIn(testing::screenshotLanguages)),
    [](const auto& info) {
        std::string language(rawValue(std::get<1>(info.param)));
        // GoogleTest allows only letters, digits and underscores in a parameter's name, so
        // "zh-Hant" on 27 becomes "macOS27_zhHant".
        std::erase(language, '-');
        return "macOS" + std::to_string(std::get<0>(info.param)) + "_" + language;
    });

// Covers two ways to fail, a null image and a folder that does not exist. Both must return false
// and leave a message.
TEST(ScreenshotHelperTest, AnUnwritablePlaceIsReportedNotHidden)
{
    QString error;
    EXPECT_FALSE(qt::Screenshot::savePng(QImage(), QStringLiteral("/tmp/never.png"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A valid, filled picture, so the second failure can come only from the place it is written
    // to.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    EXPECT_FALSE(qt::Screenshot::savePng(image, QStringLiteral("/proc/no-such-folder/shot.png"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace tovalin
