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
#include "platform/qt/SystemLooks.h"
#include "statusbar/StatusBarController.h"
#include "tests/qt/QtFixture.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/support/FoldPromise.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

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

    /// The fold separator as drawn on the bar.
    QImage separatorPicture()
    {
        const auto screen = desktop.screens().screens().front();
        const QImage whole = canvas.captureScreen(screen);
        const auto item = desktop.statusBar().find("tovalin_separator");
        EXPECT_TRUE(item);
        if (!item)
            return {};
        const QRect area = canvas.toSurface(item->committedFrame()).translated(-canvas.screenRect(screen).topLeft());
        return whole.copy(area);
    }
    /// The columns of `picture` with a pixel that `ink` holds for.
    static int inkColumns(const QImage& picture, const std::function<bool(const QColor&)>& ink)
    {
        int columns = 0;
        for (int x = 0; x < picture.width(); ++x) {
            bool inked = false;
            for (int y = 0; y < picture.height() && !inked; ++y)
                inked = ink(picture.pixelColor(x, y));
            columns += inked ? 1 : 0;
        }
        return columns;
    }
    /// The contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor& a, const QColor& b)
    {
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    /// The right half of the menu bar with the arrow's tooltip under the arrow, as hovering
    /// shows it: the one text of the bar in the language, so each language's picture is its own.
    QImage barPictureWithToolTip()
    {
        const auto screen = desktop.screens().screens().front();
        const QImage whole = canvas.captureScreen(screen);
        const int barHeight = static_cast<int>(std::ceil(screen.menuBarHeight()));
        QImage picture = whole.copy(whole.width() / 2, 0, whole.width() / 2, barHeight + 56);
        const auto arrow = desktop.statusBar().find("tovalin_toggle");
        if (!arrow)
            return picture;
        const QRect area = canvas.toSurface(arrow->committedFrame())
                               .translated(-canvas.screenRect(screen).topLeft())
                               .translated(-whole.width() / 2, 0);
        QPainter painter(&picture);
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        const QString tip = QString::fromStdString(StatusBarController::shared().statusItem()->button()->toolTip());
        QRect box
            = painter.fontMetrics().boundingRect(QRect(0, 0, 400, 100), Qt::AlignLeft, tip).adjusted(-5, -3, 5, 3);
        box.moveTopRight(QPoint(std::min(area.center().x() + box.width() / 2, picture.width() - 4), barHeight + 4));
        painter.setPen(QColor(0, 0, 0, 60));
        painter.setBrush(QColor(246, 246, 246));
        painter.drawRect(box);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(box.adjusted(5, 3, -5, -3), Qt::AlignLeft, tip);
        return picture;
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
        /// A point of the 16-pt picture that a chevron leaves open and a filled triangle of the
        /// same direction would cover; none for the filled disc.
        std::optional<QPoint> open;
    } cases[] = {
        {"collapsed", false, false, "chevron.left", "◀", QPoint(10, 8)},
        {"expanded", true, false, "chevron.down", "▼", QPoint(8, 6)},
        {"deep-expanded", true, true, "chevron.down.circle.fill", "▼·", std::nullopt},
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
        if (c.open) {
            EXPECT_EQ(qAlpha(face.picture.toImage().pixel(*c.open)), 0) << "a chevron, not a filled triangle";
        }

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

TEST_F(BarLooks, TheFoldSeparatorIsPlainlySeenAndHeavyOrangeWhenEmphasized)
{
    auto& bar = start();
    bar.expandBar(true, true);
    desktop.settle();
    const QColor barColor = separatorPicture().pixelColor(0, 0);
    // The plain line: one dark column at least, at a contrast a reader makes out at a glance.
    const auto plain
        = inkColumns(separatorPicture(), [&](const QColor& pixel) { return contrast(pixel, barColor) >= 4.5; });
    EXPECT_GE(plain, 1);
    EXPECT_LE(plain, 2) << "thin";

    // Marking the pinned zone emphasizes the fold separator: a heavy stroke in the system orange.
    bar.beginPlacementChrome(PlacementZone::alwaysVisible, false, true);
    desktop.settle();
    const QColor orange = *qt::SystemLooks::color("systemOrange");
    const auto heavy = inkColumns(separatorPicture(), [&](const QColor& pixel) {
        return std::abs(pixel.red() - orange.red()) + std::abs(pixel.green() - orange.green())
            + std::abs(pixel.blue() - orange.blue())
            < 24;
    });
    EXPECT_GE(heavy, 3);
    bar.clearPlacementChrome();
}

TEST_F(BarLooks, ScreenshotsOfTheBarInEachStateAndLanguage)
{
    auto& bar = start();
    const struct {
        const char* name;
        std::function<void()> reach;
        const char* symbol;
        const char* tipKey;
    } states[] = {
        {"folded",
            [&] {
                bar.collapseBar(CollapseReason::explicitToggle);
                // The fold finds and checks its length over a few seconds.
                for (int second = 0; second < 30 && !testing::foldPromiseBreach(desktop, bar).empty(); ++second)
                    desktop.advance(1);
            },
            "chevron.left", "tooltip_status_collapsed"},
        {"expanded", [&] { bar.expandBar(false, true); }, "chevron.down", "tooltip_status_normal_expanded"},
        {"deep-expanded", [&] { bar.expandBar(true, true); }, "chevron.down.circle.fill",
            "tooltip_status_deep_expanded"},
        {"emphasized-separators", [&] { bar.beginPlacementChrome(PlacementZone::folded, false, true); },
            "chevron.down.circle.fill", "tooltip_status_deep_expanded"},
    };
    std::map<std::string, QImage> english;
    for (const auto language : testing::screenshotLanguages) {
        // The arrow restyles itself on the change of language.
        LocalizationManager::shared().setCurrentLanguage(language);
        loop.runUntilIdle();
        for (const auto& state : states) {
            const QString name
                = QStringLiteral("bar-%1-%2.png").arg(QLatin1String(state.name), testing::screenshotCode(language));
            SCOPED_TRACE(name.toStdString());
            state.reach();
            desktop.settle();
            if (std::string_view(state.name) == "folded") {
                EXPECT_EQ(testing::foldPromiseBreach(desktop, bar), "") << desktop.menuBarText();
            }
            const auto face = arrowFace();
            EXPECT_EQ(face.symbol, state.symbol);
            EXPECT_FALSE(face.picture.isNull());
            EXPECT_EQ(bar.statusItem()->button()->accessibilityLabel(), LocalizationManager::shared().tr(state.tipKey));
            const QImage picture = barPictureWithToolTip();
            if (language == AppLanguage::en)
                english[state.name] = picture;
            else
                EXPECT_NE(picture, english[state.name]) << "the same picture as in English";
            QString error;
            ASSERT_TRUE(qt::Screenshot::savePng(picture, QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name, &error))
                << error.toStdString();
        }
        bar.clearPlacementChrome();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

TEST_F(BarLooks, ScreenshotsOfThePlaceholdersGripInEveryLanguage)
{
    auto& bar = start();
    // The placeholder ⌘-dragged away from the fold separator: while the bar is open it shows
    // the grip that asks to be dragged back.
    bar.expandBar(false, true);
    desktop.settle();
    ASSERT_TRUE(desktop.commandDrag("tovalin_fold_placeholder", "Weather")) << desktop.menuBarText();
    const auto placeholder = desktop.statusBar().find("tovalin_fold_placeholder");
    ASSERT_TRUE(placeholder);
    for (int step = 0; step < 60 && placeholder->button()->title().empty(); ++step) {
        desktop.advance(0.5);
        bar.expandBar(false, true);
    }
    desktop.settle();
    EXPECT_EQ(placeholder->button()->title(), "\xE2\xA0\xBF") << desktop.menuBarText();
    for (const auto language : testing::screenshotLanguages) {
        LocalizationManager::shared().setCurrentLanguage(language);
        loop.runUntilIdle();
        desktop.settle();
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(barPictureWithToolTip(),
            QStringLiteral(TOVALIN_SCREENSHOT_DIR "/bar-placeholder-grip-%1.png")
                .arg(testing::screenshotCode(language)),
            &error))
            << error.toStdString();
    }
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
}

} // namespace
} // namespace tovalin
