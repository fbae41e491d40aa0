#include "app/DirectAppUpdater.h"
#include "app/DistributionPolicy.h"
#include "app/HotkeyManager.h"
#include "app/LocalizationManager.h"
#include "platform/qt/PopUpButton.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/SwitchControl.h"
#include "preferences/AboutPagePolicy.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/views/PreferenceTabBar.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/qt/MenuPicture.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/ShownLooks.h"
#include "tests/qt/TextFaults.h"

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace tovalin {
namespace {

/// Pictures of each page for people to look at, written into the build tree. Nothing compares
/// them; each test checks what its pictures show: the window's size, the chosen tab, the page's
/// heading, and every text whole.
class PreferencesScreenshotTest : public testing::PreferencesFixture {
protected:
    /// The tabs and the page show the pictures of the symbols they name, and no text stands in
    /// for a symbol without a glyph.
    void expectSymbols(std::set<std::string> pageSymbols)
    {
        for (const auto tab : PreferenceTabs::visibleCases()) {
            EXPECT_EQ(qt::SymbolWidgets::shownSymbol(*root().tabBar().button(tab)), PreferenceTabs::systemImage(tab));
            pageSymbols.insert(std::string(PreferenceTabs::systemImage(tab)));
        }
        const auto shown = testing::shownSymbols(root());
        for (const auto& symbol : pageSymbols)
            EXPECT_TRUE(shown.count(symbol)) << symbol;
        EXPECT_EQ(testing::catchAllMarks(root()), std::vector<std::string>{});
    }

    /// The on/off rows are switches; each pop-up button's title fits beside its chevrons.
    void expectSwitchesAndWholePopUps()
    {
        for (const char* key : {"launch_at_login", "new_app_notices_title"})
            EXPECT_TRUE(dynamic_cast<qt::SwitchControl*>(button(LocalizationManager::shared().tr(key)))) << key;
        int popUps = 0;
        for (auto* candidate : root().findChildren<QPushButton*>()) {
            auto* popUp = dynamic_cast<qt::PopUpButton*>(candidate);
            if (!popUp || !popUp->isVisibleTo(&root()))
                continue;
            ++popUps;
            SCOPED_TRACE(popUp->text().toStdString());
            EXPECT_FALSE(popUp->titleRect().intersects(popUp->indicatorRect()));
            EXPECT_EQ(popUp->fontMetrics().elidedText(popUp->text(), Qt::ElideRight, popUp->titleRect().width()),
                popUp->text())
                << "the title is cut";
            EXPECT_GE(popUp->indicatorRect().width(), 8);
        }
        EXPECT_EQ(popUps, 2) << "the delay and the language";
    }

    /// The support links stand in one line: the same height, top and symbol size.
    void expectLinksInOneLine()
    {
        std::vector<QAbstractButton*> links;
        for (const auto& link : AboutPagePolicy::supportLinks())
            links.push_back(button(LocalizationManager::shared().tr(link.textKey)));
        for (auto* link : links)
            ASSERT_TRUE(link);
        for (auto* link : links) {
            SCOPED_TRACE(link->text().toStdString());
            EXPECT_EQ(link->height(), links.front()->height());
            EXPECT_EQ(link->mapTo(&root(), QPoint(0, 0)).y(), links.front()->mapTo(&root(), QPoint(0, 0)).y());
            EXPECT_EQ(link->iconSize(), links.front()->iconSize());
            EXPECT_FALSE(link->icon().isNull()) << "the link's symbol";
        }
    }

    /// Saves the window, with `menu` drawn open over it when given; every text whole (the open
    /// menu's entries too) and no word or symbol alone on a last line.
    void save(const QString& name, QMenu* menu = nullptr, std::optional<QPoint> menuOrigin = std::nullopt)
    {
        EXPECT_EQ(testing::textFaults(root()), std::vector<std::string>{}) << name.toStdString();
        QWidget* frame = windows.frameOf(*window());
        ASSERT_TRUE(frame);
        const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name;
        QString error;
        const QImage picture
            = menu ? testing::withMenuOpen(*frame, *menu, menuOrigin) : qt::Screenshot::capture(*frame);
        ASSERT_TRUE(qt::Screenshot::savePng(picture, path, &error)) << error.toStdString();
        EXPECT_FALSE(QImage(path).isNull());
    }

    /// The General page's pop-up button whose menu lists the languages, or the other one (the
    /// delay's).
    qt::PopUpButton* popUp(bool languages)
    {
        for (auto* candidate : root().findChildren<qt::PopUpButton*>()) {
            if (!candidate->isVisibleTo(&root()) || !candidate->menu() || candidate->menu()->actions().isEmpty())
                continue;
            if (candidate->menu()->actions().front()->data().isValid() == languages)
                return candidate;
        }
        return nullptr;
    }
};

TEST_F(PreferencesScreenshotTest, EachPageInEveryLanguage)
{
    // The selection settles at once, so no picture catches it halfway.
    system.update([](auto& values) { values.reduceMotion = true; });
    open();
    const struct {
        PreferenceTab tab;
        const char* name;
        /// The page's heading: a string key, or the edition's name.
        std::string_view headingKey;
        /// The symbols its header, rows and links show.
        std::set<std::string> symbols;
    } pages[] = {
        {PreferenceTab::general, "general", "tab_general", {"gearshape.fill", "bolt.fill", "bell", "timer", "globe"}},
        {PreferenceTab::shortcuts, "hotkeys", "hotkeys_title",
            {"command", "arrow.up.left.and.arrow.down.right", "square.grid.2x2", "macwindow.on.rectangle"}},
        {PreferenceTab::about, "about", {}, {"safari", "globe", "questionmark.circle", "hand.raised"}}};
    const QSize windowSize(static_cast<int>(PreferencesWindow::contentSize.width),
        static_cast<int>(PreferencesWindow::contentSize.height));
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        settle();
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(page.name) + "-" + code.toStdString());
            root().tabBar().button(page.tab)->click();
            settle();
            EXPECT_EQ(root().size(), windowSize);
            EXPECT_EQ(root().tabBar().selected(), page.tab);
            EXPECT_TRUE(root().tabBar().button(page.tab)->font().bold()) << "the chosen tab is drawn in bold";
            EXPECT_TRUE(shows(page.headingKey.empty() ? std::string(DistributionPolicy::displayName)
                                                      : LocalizationManager::shared().tr(page.headingKey)));
            expectSymbols(page.symbols);
            if (page.tab == PreferenceTab::general)
                expectSwitchesAndWholePopUps();
            if (page.tab == PreferenceTab::about)
                expectLinksInOneLine();
            save(QStringLiteral("preferences-%1-%2.png").arg(QLatin1String(page.name), code));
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

TEST_F(PreferencesScreenshotTest, TheHotKeyInUseAndBeingRecordedInEveryLanguage)
{
    // Another application holds the chord, so the hot key reads "In use".
    auto& hotkeys = HotkeyManager::shared();
    desktop.hotKeys().holdChord({11, platform::cmdKey | platform::optionKey | platform::shiftKey, "com.example.snap"});
    hotkeys.registerHotkeys();
    system.update([](auto& values) { values.reduceMotion = true; });
    open();
    root().tabBar().button(PreferenceTab::shortcuts)->click();
    settle();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        SCOPED_TRACE(code.toStdString());
        LocalizationManager::shared().setCurrentLanguage(language);
        settle();
        EXPECT_TRUE(shows(LocalizationManager::shared().tr("hotkey_in_use")));
        // A wrapped text that grows asks for a second layout pass.
        settle();
        save(QStringLiteral("preferences-hotkey-in-use-%1.png").arg(code));

        click(LocalizationManager::shared().tr("hotkey_change"));
        EXPECT_TRUE(shows(LocalizationManager::shared().tr("hotkey_press")));
        settle();
        save(QStringLiteral("preferences-hotkey-recording-%1.png").arg(code));
        desktop.pressKeyChord("escape");
        settle();
        EXPECT_FALSE(shows(LocalizationManager::shared().tr("hotkey_press")));
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

TEST_F(PreferencesScreenshotTest, TheLanguageAndDelayMenusOpenInEveryLanguage)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    open();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        // A wrapped text that grows asks for further layout passes.
        settle();
        settle();
        settle();
        for (const bool languages : {true, false}) {
            SCOPED_TRACE(code.toStdString() + (languages ? " languages" : " delay"));
            auto* button = popUp(languages);
            ASSERT_TRUE(button);
            QMenu& menu = *button->menu();
            // Opened as a click opens it: over the button, the chosen entry on it.
            const QPoint origin = testing::openMenuOver(*button, menu);
            processEvents();
            ASSERT_TRUE(menu.isVisible());
            EXPECT_EQ(menu.actions().size(), languages ? 10 : static_cast<qsizetype>(4));
            save(QStringLiteral("%1-menu-%2.png").arg(QLatin1String(languages ? "language" : "delay"), code), &menu,
                origin);
            menu.hide();
        }
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

TEST_F(PreferencesScreenshotTest, AboutOnMacOS25WithTheUpdateButtonEnabledInEveryLanguage)
{
    system.update([](auto& values) {
        values.osMajorVersion = 25;
        values.reduceMotion = true;
    });
    DirectAppUpdater::shared().start();
    open();
    root().tabBar().button(PreferenceTab::about)->click();
    settle();
    const auto sentences = AboutPagePolicy::sentenceKeys(false, 25);
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        SCOPED_TRACE(code.toStdString());
        LocalizationManager::shared().setCurrentLanguage(language);
        // A wrapped text that grows asks for further layout passes.
        settle();
        settle();
        settle();
        auto* update = button(LocalizationManager::shared().tr("direct_updates_action"));
        ASSERT_TRUE(update);
        EXPECT_TRUE(update->isEnabled());
        for (const auto key : sentences)
            EXPECT_TRUE(shows(LocalizationManager::shared().tr(key))) << key;
        save(QStringLiteral("preferences-about-macos25-%1.png").arg(code));
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

} // namespace
} // namespace tovalin
