#include "app/LocalizationManager.h"
#include "app/TextFormat.h"
#include "model/MenuBarPlacementLedger.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/SegmentedControl.h"
#include "preferences/ItemListPresentation.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/views/ItemSearchField.h"
#include "preferences/views/ZonesArrangementPage.h"
#include "tests/preferences/ItemRulesFixture.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/ShownLooks.h"
#include "tests/qt/TextFaults.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tovalin {
namespace {

/// Pictures of the Menu Bar Items page for people to look at, in English and Japanese, written
/// into the build tree. Nothing compares them; each picture is checked for what it shows: the
/// window at its size with every text whole, and what each test names (the chosen filter and
/// its rows, the banners, the marks, the Zones panel).
class ItemRulesScreenshots : public testing::ItemRulesFixture {
protected:
    void save(const QString& name)
    {
        // A wrapped text that grows asks for a second layout pass.
        settle();
        settle();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(root().size(),
            QSize(static_cast<int>(PreferencesWindow::contentSize.width),
                static_cast<int>(PreferencesWindow::contentSize.height)));
        EXPECT_EQ(testing::textFaults(root()), std::vector<std::string>{});
        // The filter's segments draw their titles themselves, shortened when squeezed.
        if (auto* filter = page().tierFilter()) {
            for (int i = 0; i < filter->count(); ++i)
                EXPECT_EQ(filter->segment(i).shownTitle(), filter->segment(i).text()) << i;
        }
        QWidget* frame = windows.frameOf(*window());
        ASSERT_TRUE(frame);
        const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name;
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(*frame, path, &error)) << error.toStdString();
        EXPECT_FALSE(QImage(path).isNull());
    }

    static std::string tr(std::string_view key) { return LocalizationManager::shared().tr(key); }
    static QColor accent() { return *qt::SystemLooks::color("controlAccentColor"); }
    QAbstractButton* buttonNamed(const std::string& name)
    {
        for (auto* button : root().findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&root()) && button->accessibleName().toStdString() == name)
                return button;
        return nullptr;
    }
    /// Whether a shown label under `widget` reads `text`.
    static bool shows(const QWidget& widget, const std::string& text)
    {
        for (const auto* label : widget.findChildren<QLabel*>())
            if (label->isVisibleTo(&widget) && label->text().toStdString() == text)
                return true;
        return false;
    }

    /// Every screenshot language, each with its file-name part.
    struct Language {
        AppLanguage language;
        QString code;
    };
    static std::vector<Language> languages()
    {
        std::vector<Language> out;
        for (const auto language : testing::screenshotLanguages)
            out.push_back({language, testing::screenshotCode(language)});
        return out;
    }
};

TEST_F(ItemRulesScreenshots, EachFilterAndASearch)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    openPage(27, true, true, moreApps(8));
    inventory().setCategory("com.example.A", ItemCategory::alwaysVisible);
    inventory().setCategory("com.example.B", ItemCategory::alwaysHidden);
    inventory().setCategory("com.example.app3", ItemCategory::alwaysHidden);
    settle();
    // Filters All, Folded, Pinned and Hidden.
    const std::vector<std::string> rowsByFilter[] = {
        {"App 1", "App 2", "App 3", "App 4", "App 5", "App 6", "App 7", "App 8", "App A", "App B", "App C"},
        {"App 1", "App 2", "App 4", "App 5", "App 6", "App 7", "App 8", "App C"},
        {"App A"},
        {"App 3", "App B"},
    };
    for (const auto& language : languages()) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        // The last language's status message goes, and a tier change says its own in this one.
        loop.advance(3);
        inventory().setCategory("com.example.app3", ItemCategory::hidden);
        inventory().setCategory("com.example.app3", ItemCategory::alwaysHidden);
        settle();
        // Listed: 11; Folded 8, Pinned 1, Hidden 2, whatever the filter.
        const std::string titles[]
            = {formatText(tr("filter_all"), {int64_t{11}}), formatText(tr("filter_autohide"), {int64_t{8}}),
                formatText(tr("filter_visible"), {int64_t{1}}), formatText(tr("filter_hidden"), {int64_t{2}})};
        for (int filter = 0; filter < 4; ++filter) {
            page().tierFilter()->segment(filter).click();
            save(QStringLiteral("items-filter%1-%2.png").arg(filter).arg(language.code));
            for (int other = 0; other < 4; ++other) {
                const auto& segment = page().tierFilter()->segment(other);
                EXPECT_EQ(segment.isSelected(), other == filter) << filter;
                EXPECT_EQ(segment.text().toStdString(), titles[other]) << filter;
            }
            EXPECT_EQ(rowNames(), rowsByFilter[filter]) << filter;
        }
        page().tierFilter()->segment(0).click();
        QTest::keyClicks(&page().searchField()->field(), QStringLiteral("app 1"));
        save(QStringLiteral("items-search-%1.png").arg(language.code));
        EXPECT_EQ(page().searchField()->field().text(), QStringLiteral("app 1"));
        EXPECT_EQ(rowNames(), std::vector<std::string>{"App 1"});
        page().setSearchText(QString());
    }
}

TEST_F(ItemRulesScreenshots, TheBanners)
{
    // An application relaunched from its pinned seat, and a Folded choice over a pinned seat.
    defaults.set("com.zellaklabs.tovalin.categories",
        platform::PropertyValue(
            platform::PropertyValue::Dictionary{{"com.example.A", platform::PropertyValue("hidden")}}));
    openPage(25, false, true, pinnedItem("App B"));
    auto& ledger = MenuBarPlacementLedger::shared();
    ledger.confirm("com.example.A", ItemCategory::alwaysVisible);
    ledger.confirm("com.example.B", ItemCategory::alwaysVisible);
    ledger.noteTerminated(std::string_view("com.example.B"));
    ledger.noteLaunched(std::string_view("com.example.B"));
    settle();
    ASSERT_TRUE(page().unplacedBanner());
    for (const auto& language : languages()) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-banners-%1.png").arg(language.code));
        ASSERT_TRUE(page().unplacedBanner());
        EXPECT_TRUE(page().unplacedBanner()->isVisibleTo(&root()));
        ASSERT_TRUE(row("App A"));
        EXPECT_TRUE(row("App A")->outOfPlaceButton()) << "the Folded choice over a pinned seat";
    }
}

TEST_F(ItemRulesScreenshots, ARowsMarks)
{
    // App A focused and needing a drag (a Folded choice over a pinned seat), App B pinned.
    defaults.set("com.zellaklabs.tovalin.categories",
        platform::PropertyValue(
            platform::PropertyValue::Dictionary{{"com.example.A", platform::PropertyValue("hidden")}}));
    defaults.set("com.zellaklabs.tovalin.pins",
        platform::PropertyValue(platform::PropertyValue::Array{platform::PropertyValue("com.example.b")}));
    openPage(25, false, true, pinnedItem("App B"));
    MenuBarPlacementLedger::shared().confirm("com.example.A", ItemCategory::alwaysVisible);
    page().showFocusedBundle("com.example.a");
    settle();
    for (const auto& language : languages()) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-row-marks-%1.png").arg(language.code));
        auto* a = row("App A");
        auto* b = row("App B");
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->focused());
        EXPECT_TRUE(a->focusMarker()->isVisibleTo(a));
        EXPECT_TRUE(a->outOfPlaceButton());
        EXPECT_TRUE(shows(*b, tr("item_pinned")));
        EXPECT_EQ(a->picker().selectedSegment(), 1) << "Folded";
    }
}

TEST_F(ItemRulesScreenshots, TheFoldingBanner)
{
    // The divider stored right of the fold separator: folding is not in effect.
    start(25, false, true, {1, 3, 2});
    showPage();
    ASSERT_TRUE(page().foldingBanner());
    for (const auto& language : languages()) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-folding-banner-%1.png").arg(language.code));
        ASSERT_TRUE(page().foldingBanner());
        EXPECT_TRUE(page().foldingBanner()->isVisibleTo(&root()));
        EXPECT_TRUE(page().tierFilter()->segment(1).isWarned());
        EXPECT_TRUE(page().tierFilter()->segment(3).isWarned());
        auto* fix = buttonNamed(tr("order_repair_action"));
        ASSERT_TRUE(fix);
        EXPECT_TRUE(testing::drawnFilledWith(*fix, accent())) << "the prominent style";
    }
}

TEST_F(ItemRulesScreenshots, TheZonesPanel)
{
    openPage(26);
    inventory().noteDividerCrossed();
    settle();
    ASSERT_TRUE(page().zonesPage());
    for (const auto& language : languages()) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-zones-%1.png").arg(language.code));
        ASSERT_TRUE(page().zonesPage());
        EXPECT_TRUE(page().zonesPage()->isVisibleTo(&root()));
        EXPECT_FALSE(page().listBox()) << "the Zones panel takes the list's place";
        auto* arrange = buttonNamed(tr("new_app_show_arrange"));
        ASSERT_TRUE(arrange);
        EXPECT_TRUE(testing::drawnFilledWith(*arrange, accent())) << "the prominent style";
    }
}

TEST_F(ItemRulesScreenshots, TheZonesPanelOnMacOS25)
{
    // No application's icon can be matched to a menu-bar window of its own, so no row could say
    // where its icon sits: the Zones panel stands in for the list on the old system too.
    openPage(25, false, true, [](sim::Scenario& scenario) {
        for (auto& app : scenario.apps)
            for (auto& item : app.items)
                item.windowOwnerName = "Menu Bar Helper";
    });
    settle();
    ASSERT_TRUE(page().zonesPage());
    for (const auto& language : languages()) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-zones-macos25-%1.png").arg(language.code));
        ASSERT_TRUE(page().zonesPage());
        EXPECT_TRUE(page().zonesPage()->isVisibleTo(&root()));
        EXPECT_TRUE(shows(root(), tr("zones_new_app_note")));
    }
}

TEST_F(ItemRulesScreenshots, TheEmptyStates)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    openPage(27, true, true);
    // A filter with nothing in it.
    int emptyFilter = -1;
    for (int filter = 1; filter < 4 && emptyFilter < 0; ++filter) {
        page().tierFilter()->segment(filter).click();
        settle();
        if (rowNames().empty())
            emptyFilter = filter;
    }
    ASSERT_GE(emptyFilter, 0) << "every filter lists something";
    for (const auto& language : languages()) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        loop.advance(3);
        page().tierFilter()->segment(emptyFilter).click();
        save(QStringLiteral("items-empty-filter-%1.png").arg(language.code));
        EXPECT_TRUE(testing::shownSymbols(root()).count(std::string(ItemListPresentation::emptyStateSymbol(false))));

        page().tierFilter()->segment(0).click();
        QTest::keyClicks(&page().searchField()->field(), QStringLiteral("zzz"));
        save(QStringLiteral("items-no-match-%1.png").arg(language.code));
        EXPECT_EQ(rowNames(), std::vector<std::string>{});
        EXPECT_TRUE(testing::shownSymbols(root()).count(std::string(ItemListPresentation::emptyStateSymbol(true))));
        page().setSearchText(QString());
    }
}

} // namespace
} // namespace tovalin
