/*
 * Checks the notice panel under the arrow as real Qt widgets: its layout, its listing and button
 * through the panel driver, and a picture of each notice in each screenshot language. Every test
 * calls start() first, then presents a notice through the calibration object of the shared
 * StatusBarController, and reads the result back from the panel, its widget and the window system.
 * Language and notice live in shared objects, so the order of calls matters: set the language,
 * present, look the view up again, check, then save the picture.
 */
#include "app/LocalizationManager.h"
#include "app/views/NoticeView.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/RepairNoticePanel.h"
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/QtPanelDriver.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/WidgetView.h"
#include "program/AppViews.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/qt/PanelOverlaps.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/TextFaults.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace tovalin {
namespace {

/// The plain machine with the Qt host and the program's views: the notice under the arrow as
/// the bar shows it.
class RepairNoticeViews : public testing::BasicGuideFixture<qt::QtWindowSystem> {
protected:
    RepairNoticeViews() { installAppViews(env); }

    RepairNoticePanel& notices() { return StatusBarController::shared().calibration().noticePanel(); }
    // Looks the widget up afresh on each call. The result is null without a panel or when its
    // content is another kind of widget, so callers assert it before use.
    NoticeView* view()
    {
        const auto panel = notices().panel();
        return panel ? dynamic_cast<NoticeView*>(qt::WidgetView::widgetOf(panel->contentView().get())) : nullptr;
    }
    std::string tr(std::string_view key) { return LocalizationManager::shared().tr(key); }
    void presentBanner()
    {
        StatusBarController::shared().calibration().presentOrderRepairNotice(
            tr("folding_ineffective_banner"), tr("menu_repair_order"), RepairNoticeKind::order);
    }
    void presentDone()
    {
        StatusBarController::shared().calibration().presentOrderRepairNotice(
            tr("order_repair_done"), std::nullopt, RepairNoticeKind::order);
    }
    void useLanguage(AppLanguage language)
    {
        LocalizationManager::shared().setCurrentLanguage(language);
        // Work queued by the language change finishes here, before the next notice is presented
        // and measured.
        loop.runUntilIdle();
    }
    /// The top right of the arrow's screen as the viewer draws it: the bar and the notice under it.
    void save(const QString& name)
    {
        // Needs a started bar and a presented notice, since both the screen and the panel are
        // dereferenced unchecked.
        const auto screen = *StatusBarController::shared().screenForStatusItem();
        const auto panel = notices().panel()->frame();
        const QImage shot = canvas.captureScreen(screen);
        // Keeps 120 to the left of the panel, stopping at the screen's edge: a panel 1000 in from
        // the left is cut from 880, one 60 in from 0.
        const int left = std::max(0, static_cast<int>(panel.minX() - screen.frame.minX()) - 120);
        // Desktop y grows upwards while image rows count down from the top, so the height is taken
        // from the screen's top to the panel's bottom edge: 900 - 800 + 16 gives 116 rows.
        const int height = static_cast<int>(screen.frame.maxY() - panel.minY()) + 16;
        QString error;
        // A fatal assertion leaves only this helper; the calling test goes on to its next step.
        ASSERT_TRUE(qt::Screenshot::savePng(
            shot.copy(left, 0, shot.width() - left, height), QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name, &error))
            << error.toStdString();
    }

    // Built after the base fixture and destroyed before it, so the desktop and windows it is given
    // outlive it.
    qt::DesktopCanvas canvas{desktop, windows};
};

TEST_F(RepairNoticeViews, TheTextStandsAboveTheButtonAndThePanelTakesTheViewsHeight)
{
    start();
    presentBanner();
    auto* notice = view();
    ASSERT_TRUE(notice);
    auto* label = notice->findChild<QLabel*>();
    auto* button = notice->findChild<QPushButton*>();
    ASSERT_TRUE(label && button);
    EXPECT_EQ(label->accessibleName().toStdString(), tr("folding_ineffective_banner"));
    // The literal is the English title, so this holds only while the interface language is
    // English.
    EXPECT_EQ(button->accessibleName().toStdString(), "Repair Menu Bar Order…");
    const int h = static_cast<int>(notices().notice().labelHeight);
    EXPECT_GE(h, label->heightForWidth(312)) << "the panel grows with the text as the view lays it out";
    EXPECT_EQ(label->geometry(), QRect(14, 14, 312, h));
    // The column adds up to the panel's height: 14 above the text, h, a gap of 8, the button's 28
    // and 14 below make h + 64. With h = 32 the button starts at 54 and the panel is 96 tall.
    EXPECT_EQ(button->geometry(), QRect(14, h + 14 + 8, 312, 28));
    EXPECT_EQ(notices().panel()->contentSize(), (platform::Size{340, static_cast<double>(h + 64)}));

    presentDone();
    // The second notice may bring a new widget, so the earlier pointer is not reused.
    notice = view();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->findChild<QPushButton*>()) << "a notice without an action has no button";
    // Without a button only the two margins of 14 remain around the text.
    EXPECT_EQ(notices().panel()->contentSize().height, notices().notice().labelHeight + 28);
}

TEST_F(RepairNoticeViews, TheConsoleListsTheNoticeAndItsButtonDismissesItAndAsksForTheRepair)
{
    start();
    qt::QtPanelDriver driver(desktop, windows);
    presentBanner();
    const auto listed = driver.windows();
    // Must be fatal, because the lines below index the first entry.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].frame, notices().panel()->frame());
    // The listing puts a button's title in brackets, while press takes the bare title.
    EXPECT_NE(
        std::find(listed[0].texts.begin(), listed[0].texts.end(), "[Repair Menu Bar Order…]"), listed[0].texts.end());

    ASSERT_TRUE(driver.press("Repair Menu Bar Order…"));
    EXPECT_FALSE(notices().isVisible());
    EXPECT_EQ(notices().kind(), std::nullopt);
}

TEST_F(RepairNoticeViews, ScreenshotsOfEveryNoticeInEveryLanguage)
{
    start();
    // What each picture must show: the panel at its size, the whole text and the button's whole
    // title, and the panel on the screen under the bar.
    const auto check = [&](const std::string& text, std::optional<std::string> action) {
        auto* notice = view();
        ASSERT_TRUE(notice);
        const auto size = notices().panel()->contentSize();
        // The button accounts for the difference of 36: its 28 and the gap of 8.
        EXPECT_EQ(size, (platform::Size{340, notices().notice().labelHeight + (action ? 64 : 28)}));
        EXPECT_EQ(notice->size(), QSize(340, static_cast<int>(size.height)));
        auto* label = notice->findChild<QLabel*>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text().toStdString(), text);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the whole text shows";
        // Only a text that fits the label's width on one line is held to a single line's height;
        // longer ones wrap and are covered by the check above.
        if (label->fontMetrics().horizontalAdvance(label->text()) <= label->width()) {
            EXPECT_LE(notices().notice().labelHeight, label->fontMetrics().height() + 1)
                << "a one-line text gets a one-line panel";
        }
        EXPECT_TRUE(notice->rect().contains(label->geometry()));
        auto* button = notice->findChild<QPushButton*>();
        // Ties the button's presence to the action both ways, which also makes reading the action
        // inside the branch valid.
        ASSERT_EQ(button != nullptr, action.has_value());
        if (button) {
            EXPECT_EQ(button->text().toStdString(), *action);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 16)
                << "the whole title shows";
            EXPECT_TRUE(notice->rect().contains(button->geometry()));
            EXPECT_LE(label->geometry().bottom(), button->geometry().top()) << "the text stands above the button";
        }
        EXPECT_EQ(testing::textFaults(*notice), std::vector<std::string>{});
        const auto screen = *StatusBarController::shared().screenForStatusItem();
        const auto frame = notices().panel()->frame();
        // The intersection equals the frame only when the whole frame lies inside the visible part
        // of the screen.
        EXPECT_EQ(screen.visibleFrame.intersection(frame), frame) << "on the screen, under the bar";
        EXPECT_EQ(testing::panelClashes(windows, screen.visibleFrame), std::vector<std::string>{});
    };
    // The notices without a button: the repair at work, and the three a fold that gave way to the
    // front application's menus leaves.
    const struct {
        // Goes into the picture's file name and the failure trace; the key selects the text.
        const char* name;
        const char* key;
        RepairNoticeKind kind;
    } plain[] = {
        {"organizing", "order_repair_busy", RepairNoticeKind::order},
        {"collapse-some", "collapse_menus_made_room", RepairNoticeKind::collapseSome},
        {"collapse-all", "collapse_menus_made_room_all", RepairNoticeKind::collapseAll},
        {"collapse-unavailable", "collapse_folding_unavailable", RepairNoticeKind::collapseEjected},
    };
    for (const auto language : testing::screenshotLanguages) {
        // The check is shared by all languages and notices, so the traces tell which one failed.
        SCOPED_TRACE(rawValue(language));
        useLanguage(language);
        const QString suffix = testing::screenshotCode(language);
        // Presented after the language is set, because the text is translated at the moment of the
        // call.
        presentBanner();
        check(tr("folding_ineffective_banner"), tr("menu_repair_order"));
        save(QStringLiteral("repair-notice-action-%1.png").arg(suffix));
        presentDone();
        check(tr("order_repair_done"), std::nullopt);
        save(QStringLiteral("repair-notice-%1.png").arg(suffix));
        for (const auto& notice : plain) {
            SCOPED_TRACE(notice.name);
            StatusBarController::shared().calibration().presentOrderRepairNotice(
                tr(notice.key), std::nullopt, notice.kind);
            check(tr(notice.key), std::nullopt);
            save(QStringLiteral("notice-%1-%2.png").arg(QLatin1String(notice.name), suffix));
        }
    }
}

} // namespace
} // namespace tovalin
