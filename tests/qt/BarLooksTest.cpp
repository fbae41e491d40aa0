// The program's own items as the desktop viewer draws them: the arrow shows the picture of the
// symbol its state names, or the text title it fell back to when the system had no such symbol.
// Screenshots of the bar for people to look at are written into the build tree.

#include "app/LocalizationManager.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseReason.h"
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/StatusItemFace.h"
#include "platform/qt/SymbolImages.h"
#include "statusbar/StatusBarController.h"
#include "tests/qt/QtFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

class BarLooks : public testing::QtFixture {
protected:
    StatusBarController& start()
    {
        OnboardingStore::finish();
        auto& bar = StatusBarController::shared();
        desktop.settle();
        // Start-up done, so the bar may fold.
        if (!StatusBarControllerTestSeam(bar).startupCollapseAllowed())
            bar.finishStartup();
        desktop.settle();
        return bar;
    }
    qt::StatusItemFace arrowFace()
    {
        return qt::statusItemFace(*StatusBarController::shared().statusItem()->button(), 1.0);
    }
    /// The right half of the menu bar as drawn, where the program's own items stand.
    QImage barPicture()
    {
        const auto screen = desktop.screens().screens().front();
        const QImage whole = canvas.captureScreen(screen);
        const int height = static_cast<int>(std::ceil(screen.menuBarHeight())) + 2;
        return whole.copy(whole.width() / 2, 0, whole.width() / 2, height);
    }

    qt::DesktopCanvas canvas{desktop, windows};
};

TEST_F(BarLooks, TheArrowShowsThePictureOfTheSymbolItsStateNamesOrItsTextTitle)
{
    const struct {
        const char* state;
        bool expanded;
        bool deep;
        const char* symbol;
        const char* fallback;
    } cases[] = {
        {"collapsed", false, false, "chevron.left", "◀"},
        {"expanded", true, false, "chevron.down", "▼"},
        {"deep-expanded", true, true, "chevron.down.circle.fill", "▼·"},
    };
    auto& bar = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.expanded)
            bar.expandBar(c.deep, true);
        else
            bar.collapseBar(CollapseReason::explicitToggle);
        desktop.settle();
        ASSERT_EQ(bar.isDeepExpanded().get(), c.deep);
        const auto face = arrowFace();
        EXPECT_EQ(face.symbol, c.symbol);
        ASSERT_FALSE(face.picture.isNull()) << "the symbol fell to a text mark";
        EXPECT_EQ(face.picture.toImage(), qt::SymbolImages::image(c.symbol, 16, 1.0, face.color).toImage());
        EXPECT_TRUE(face.text.isEmpty()) << face.text.toStdString();

        // Without the symbol the system gives, the arrow reads its own title.
        desktop.options().missingSymbols.insert(c.symbol);
        StatusBarControllerTestSeam(bar).updateButtonAppearance();
        const auto fallback = arrowFace();
        EXPECT_EQ(fallback.symbol, "");
        EXPECT_TRUE(fallback.picture.isNull());
        EXPECT_EQ(fallback.text.toStdString(), c.fallback);
        desktop.options().missingSymbols.clear();
        StatusBarControllerTestSeam(bar).updateButtonAppearance();
    }
}

TEST_F(BarLooks, ScreenshotsOfTheDeepExpandedBar)
{
    auto& bar = start();
    bar.expandBar(true, true);
    desktop.settle();
    for (const auto& [language, code] : {std::pair{AppLanguage::en, "en"}, std::pair{AppLanguage::ja, "ja"}}) {
        SCOPED_TRACE(code);
        // The arrow restyles itself on the change of language.
        LocalizationManager::shared().setCurrentLanguage(language);
        loop.runUntilIdle();
        desktop.settle();
        const auto face = arrowFace();
        EXPECT_EQ(face.symbol, "chevron.down.circle.fill");
        EXPECT_FALSE(face.picture.isNull());
        EXPECT_EQ(bar.statusItem()->button()->accessibilityLabel(),
            LocalizationManager::shared().tr("tooltip_status_deep_expanded"));
        const QString path = QStringLiteral(TOVALIN_SCREENSHOT_DIR "/bar-deep-expanded-%1.png").arg(code);
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(barPicture(), path, &error)) << error.toStdString();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

} // namespace
} // namespace tovalin
