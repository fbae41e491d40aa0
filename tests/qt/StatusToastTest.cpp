// The inventory's status toast on screen: under the arrow, or at the foot of the key preferences
// window, gone when the inventory clears it, announced, without taking focus.

#include "app/LocalizationManager.h"
#include "guidance/StatusToastPresenter.h"
#include "guidance/views/StatusToastView.h"
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/QtPanelDriver.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/WidgetView.h"
#include "preferences/views/PreferencesView.h"
#include "preferences/views/StatusToastLine.h"
#include "program/AppViews.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using Place = StatusToastPresenter::Place;

/// The plain machine with the system's allow-list, so a tier choice is set at once and confirmed
/// by a toast, on the Qt host with the program's views.
class StatusToasts : public testing::BasicGuideFixture<qt::QtWindowSystem> {
protected:
    // The views are installed in the constructor, ahead of the start, so the windows opened later
    // have Qt content to search and draw.
    StatusToasts() { installAppViews(env); }

    void startWithEngine()
    {
        start(27, true);
        // Called for its effect alone: the presenter has to exist before the first tier is set, or
        // there would be nothing to show that toast.
        StatusToastPresenter::shared();
    }
    // The simulated loop runs first, because its work can post Qt events such as layout requests
    // and repaints. Those are handled second.
    void settle()
    {
        loop.runUntilIdle();
        QApplication::processEvents();
    }
    // Moves the simulated clock without waiting in real time, then lets Qt handle what the elapsed
    // timers caused.
    void advance(double seconds)
    {
        loop.advance(seconds);
        QApplication::processEvents();
    }
    void openPreferences()
    {
        StatusBarController::shared().openPreferences();
        settle();
        // The toast's place depends on the preferences window being key, so a test that goes on
        // from here needs this to hold.
        ASSERT_TRUE(preferencesWindow()->isKeyWindow());
    }
    std::shared_ptr<platform::Window> preferencesWindow()
    {
        return StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow();
    }
    // To be called while the preferences window is open, since its content is dereferenced
    // directly.
    PreferencesView& preferencesView()
    {
        return *dynamic_cast<PreferencesView*>(windows.contentOf(*preferencesWindow()));
    }
    StatusToastLine& line()
    {
        // Found by object name within the preferences view, so the same condition applies: the
        // window must be open.
        return *dynamic_cast<StatusToastLine*>(
            preferencesView().findChild<QWidget*>(QStringLiteral("StatusToastLine")));
    }
    std::shared_ptr<platform::Window> panel() { return StatusToastPresenter::shared().panel(); }
    /// What Accessibility reads of the toast under the arrow.
    std::string panelText() { return accessibleText(*windows.contentOf(*panel())->findChild<QLabel*>()); }
    /// What Accessibility reads of a toast's text, which takes no focus.
    static std::string accessibleText(QLabel& label)
    {
        // Every reading of a toast's text also checks that neither the label nor its parent can
        // take the focus.
        EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(label.parentWidget()->focusPolicy(), Qt::NoFocus);
        auto* accessible = QAccessible::queryAccessibleInterface(&label);
        return accessible ? accessible->text(QAccessible::Name).toStdString() : "(not accessible)";
    }

    /// What the console's `windows` lists: each window's name with the texts it shows.
    std::vector<std::pair<std::string, std::vector<std::string>>> listed()
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (const auto& window : driver.windows())
            out.emplace_back(window.name, window.texts);
        return out;
    }
    /// Whether a window named `name` lists `text`.
    bool lists(const std::string& name, const std::string& text)
    {
        // Name and text must match in the same window, and the text must match whole. The same
        // words in another window do not count.
        for (const auto& [windowName, texts] : listed()) {
            if (windowName == name && std::find(texts.begin(), texts.end(), text) != texts.end())
                return true;
        }
        return false;
    }

    // Crops the screen's picture to the part around the toast: from 160 left of the panel to the
    // right edge, and from the top of the screen to 16 below the panel.
    void saveUnderArrow(const QString& name)
    {
        const auto screen = *StatusBarController::shared().screenForStatusItem();
        const auto frame = panel()->frame();
        const QImage shot = canvas.captureScreen(screen);
        // A panel that begins 100 from the screen's left edge would give -60, so the value is held
        // at 0 to keep the crop inside the picture.
        const int left = std::max(0, static_cast<int>(frame.minX() - screen.frame.minX()) - 160);
        // Screen coordinates grow upwards and picture rows downwards. With the screen's top at 982
        // and the panel's lower edge at 900, the height is 82 + 16 = 98 rows counted from the top.
        const int height = static_cast<int>(screen.frame.maxY() - frame.minY()) + 16;
        save(shot.copy(left, 0, shot.width() - left, height), name);
    }
    void saveWindow(const QString& name)
    {
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(
            *windows.frameOf(*preferencesWindow()), QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name, &error))
            << error.toStdString();
    }
    static void save(const QImage& image, const QString& name)
    {
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(image, QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name, &error))
            << error.toStdString();
    }

    qt::QtPanelDriver driver{desktop, windows};
    qt::DesktopCanvas canvas{desktop, windows};
};

TEST_F(StatusToasts, UnderTheArrowTheToastStandsTwoAndAHalfSecondsThenFades)
{
    startWithEngine();
    // The tiers' names and the words shown differ: alwaysHidden reads 'Hidden' and hidden reads
    // 'Folded'. The app's name stands between the isolating characters U+2068 and U+2069, which
    // are part of the text to match. Without reduced motion the toast needs 0.2 seconds more to
    // go, 2.7 in place of 2.5.
    const struct {
        bool reduceMotion;
        ItemCategory tier;
        std::string text;
        double goneAfter;
    } cases[] = {
        {false, ItemCategory::alwaysHidden, "Set '\u2068App A\u2069' to 'Hidden'", 2.7},
        {true, ItemCategory::hidden, "Set '\u2068App A\u2069' to 'Folded'", 2.5},
    };
    const auto keyBefore = windows.keyWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set before the tier, so the setting already holds when the toast appears.
        system.update([&](auto& values) { values.reduceMotion = c.reduceMotion; });
        StatusItemManager::shared().setCategory(A, c.tier);
        settle();

        EXPECT_TRUE(lists("panel", c.text)) << ::testing::PrintToString(listed());
        EXPECT_EQ(StatusToastPresenter::shared().toast()->place, Place::underArrow);
        EXPECT_EQ(panelText(), c.text);
        EXPECT_EQ(windows.keyWindow(), keyBefore) << "the toast takes no focus";
        EXPECT_TRUE(panel()->ignoresMouseEvents());
        // Centred under the arrow, a little below it.
        const auto arrow = *StatusBarController::shared().arrowButtonScreenRect();
        const auto frame = panel()->frame();
        // Upwards is positive, so a top edge lower than the arrow's bottom edge means the toast
        // lies wholly below the arrow.
        EXPECT_LT(frame.maxY(), arrow.minY());
        EXPECT_NEAR(frame.midX(), arrow.midX(), 1);

        // Stops 0.01 seconds short of the 2.5 the toast stands, so a toast that leaves early is
        // caught.
        advance(2.49);
        EXPECT_TRUE(lists("panel", c.text));
        // Advances the remainder, 0.21 seconds with the fade and 0.01 without it, so the total is
        // exactly the case's goneAfter.
        advance(c.goneAfter - 2.49);
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_TRUE(listed().empty()) << ::testing::PrintToString(listed());
        EXPECT_FALSE(StatusToastPresenter::shared().toast());
    }
}

TEST_F(StatusToasts, InTheKeyPreferencesWindowTheToastIsALineAtTheFootOfThePage)
{
    startWithEngine();
    // The chosen tab is stored before the window opens, so the window comes up on the page whose
    // rows are pressed below.
    defaults.set("preferences_selected_tab", platform::PropertyValue(int64_t{1}));
    openPreferences();
    // The panel driver lists the window under its title, which is therefore kept as the name to
    // search for.
    const std::string title = preferencesWindow()->title();
    // The first row is App A's: its tier picker's Hidden, as a click there.
    ASSERT_TRUE(driver.press("Hidden"));
    settle();

    EXPECT_TRUE(lists(title, "Set '\u2068App A\u2069' to 'Hidden'")) << ::testing::PrintToString(listed());
    // One listed window means the toast shows in the preferences window alone and not in a panel
    // under the arrow as well.
    EXPECT_EQ(listed().size(), 1u) << "no panel besides the window: " << ::testing::PrintToString(listed());
    EXPECT_EQ(StatusToastPresenter::shared().toast()->place, Place::preferencesWindow);
    EXPECT_EQ(accessibleText(line().message()), "Set '\u2068App A\u2069' to 'Hidden'");
    EXPECT_TRUE(preferencesWindow()->isKeyWindow());
    auto& foot = line();
    // Makes the layout place its widgets now. Otherwise the line could still have the geometry
    // from before it was shown.
    preferencesView().layout()->activate();
    ASSERT_TRUE(foot.isVisibleTo(&preferencesView()));
    // QRect::bottom is top + height - 1, so in a view 600 high the last row is 599.
    EXPECT_EQ(foot.geometry().bottom(), preferencesView().height() - 1) << "at the foot of the page";

    advance(2.49);
    EXPECT_TRUE(lists(title, "Set '\u2068App A\u2069' to 'Hidden'"));
    // 2.49 + 0.21 = 2.7 seconds, the same life the toast has under the arrow with its fade.
    advance(0.21);
    EXPECT_FALSE(StatusToastPresenter::shared().toast().has_value());
    EXPECT_FALSE(foot.isVisibleTo(&preferencesView()));
    EXPECT_FALSE(lists(title, "Set '\u2068App A\u2069' to 'Hidden'"));

    // With the window gone the next toast shows under the arrow.
    preferencesWindow()->close();
    // A different tier from the one pressed above, so there is a change to confirm with a new
    // toast.
    StatusItemManager::shared().setCategory(A, ItemCategory::hidden);
    settle();
    EXPECT_TRUE(lists("panel", "Set '\u2068App A\u2069' to 'Folded'")) << ::testing::PrintToString(listed());
}

TEST_F(StatusToasts, ScreenshotsUnderTheArrowAndInThePreferencesWindowInEveryLanguage)
{
    startWithEngine();
    // Without the fade the toast is gone after 2.5 seconds, well within the 3 seconds advanced
    // between pictures.
    system.update([](auto& values) { values.reduceMotion = true; });
    defaults.set("preferences_selected_tab", platform::PropertyValue(int64_t{1}));
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        settle();
        // Looked up after the language is set, since the expected words are those of the current
        // language.
        const std::string hidden = LocalizationManager::shared().tr("category_short_always_hidden");
        const std::string folded = LocalizationManager::shared().tr("category_short_hidden");

        // The tier alternates between alwaysHidden here and hidden further down. Every call,
        // including the first one for the next language, is thus a real change and brings a toast.
        StatusItemManager::shared().setCategory(A, ItemCategory::alwaysHidden);
        settle();
        ASSERT_TRUE(panel() && panel()->isVisible());
        // Word order differs between languages, so the check looks for the tier's word anywhere in
        // the sentence.
        EXPECT_NE(panelText().find(hidden), std::string::npos);
        saveUnderArrow(QStringLiteral("status-toast-arrow-%1.png").arg(code));
        // Lets the toast under the arrow run out before the preferences window opens, so the later
        // check that the panel is hidden concerns the new toast.
        advance(3);

        openPreferences();
        StatusItemManager::shared().setCategory(A, ItemCategory::hidden);
        settle();
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_NE(accessibleText(line().message()).find(folded), std::string::npos);
        saveWindow(QStringLiteral("status-toast-preferences-%1.png").arg(code));
        advance(3);
        // Closed so that the next language's first toast appears under the arrow again and not in
        // this window.
        preferencesWindow()->close();
        settle();
    }
}

} // namespace
} // namespace tovalin
