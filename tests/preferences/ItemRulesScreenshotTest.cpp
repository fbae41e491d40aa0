#include "app/LocalizationManager.h"
#include "model/MenuBarPlacementLedger.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/SegmentedControl.h"
#include "preferences/views/ItemSearchField.h"
#include "tests/preferences/ItemRulesFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

/// Pictures of the Menu Bar Items page for people to look at, in English and Japanese, written
/// into the build tree; nothing compares them.
class ItemRulesScreenshots : public testing::ItemRulesFixture {
protected:
    void save(const QString& name)
    {
        // A wrapped text that grows asks for a second layout pass.
        settle();
        settle();
        QWidget* frame = windows.frameOf(*window());
        ASSERT_TRUE(frame);
        const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name;
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(*frame, path, &error)) << error.toStdString();
        EXPECT_FALSE(QImage(path).isNull());
    }

    static constexpr struct {
        AppLanguage language;
        const char* code;
    } languages[] = {{AppLanguage::en, "en"}, {AppLanguage::ja, "ja"}};
};

TEST_F(ItemRulesScreenshots, EachFilterAndASearch)
{
    system.update([](auto& values) { values.reduceMotion = true; });
    openPage(27, true, true, moreApps(8));
    inventory().setCategory("com.example.A", ItemCategory::alwaysVisible);
    inventory().setCategory("com.example.B", ItemCategory::alwaysHidden);
    inventory().setCategory("com.example.app3", ItemCategory::alwaysHidden);
    settle();
    for (const auto& language : languages) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        settle();
        for (int filter = 0; filter < 4; ++filter) {
            page().tierFilter()->segment(filter).click();
            save(QStringLiteral("items-filter%1-%2.png").arg(filter).arg(QLatin1String(language.code)));
        }
        page().tierFilter()->segment(0).click();
        QTest::keyClicks(&page().searchField()->field(), QStringLiteral("app 1"));
        save(QStringLiteral("items-search-%1.png").arg(QLatin1String(language.code)));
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
    for (const auto& language : languages) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-banners-%1.png").arg(QLatin1String(language.code)));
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
    for (const auto& language : languages) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-row-marks-%1.png").arg(QLatin1String(language.code)));
    }
}

TEST_F(ItemRulesScreenshots, TheFoldingBanner)
{
    // The divider stored right of the fold separator: folding is not in effect.
    start(25, false, true, {1, 3, 2});
    showPage();
    ASSERT_TRUE(page().foldingBanner());
    for (const auto& language : languages) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-folding-banner-%1.png").arg(QLatin1String(language.code)));
    }
}

TEST_F(ItemRulesScreenshots, TheZonesPanel)
{
    openPage(26);
    inventory().noteDividerCrossed();
    settle();
    ASSERT_TRUE(page().zonesPage());
    for (const auto& language : languages) {
        LocalizationManager::shared().setCurrentLanguage(language.language);
        save(QStringLiteral("items-zones-%1.png").arg(QLatin1String(language.code)));
    }
}

} // namespace
} // namespace tovalin
