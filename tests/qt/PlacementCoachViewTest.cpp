#include "guidance/views/PlacementCoachView.h"
#include "app/LocalizationManager.h"
#include "calibration/CollapseCalibration.h"
#include "guidance/views/AccentFillButtonStyle.h"
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/QtPanelDriver.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/WidgetView.h"
#include "platform/sim/DesktopConsole.h"
#include "program/AppViews.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/qt/PanelAlignment.h"
#include "tests/qt/PanelOverlaps.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/TextFaults.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

/// The guide on the plain machine with the Qt host: the coach panel shows the real view, and
/// keys go where the desktop sends them, to the key window.
class PlacementCoach : public testing::BasicGuideFixture<qt::QtWindowSystem> {
protected:
    PlacementCoach()
    {
        installAppViews(env);
        desktop.attachWindowSystem(&windows.simulated());
    }
    ~PlacementCoach() override { desktop.attachWindowSystem(nullptr); }

    /// A key pressed on the desktop, as a person presses it.
    void press(std::string_view key)
    {
        ASSERT_TRUE(desktop.pressKeyChord(key)) << key;
        loop.runUntilIdle();
    }

    PlacementCoachView* view()
    {
        auto panel = guide().panel();
        return panel ? dynamic_cast<PlacementCoachView*>(qt::WidgetView::widgetOf(panel->contentView().get()))
                     : nullptr;
    }

    /// The visible control that carries `name`; null without one.
    template <class W> W* find(const QString& name)
    {
        for (auto* widget : view()->findChildren<W*>())
            if (widget->accessibleName() == name && widget->isVisibleTo(view()))
                return widget;
        return nullptr;
    }

    QPushButton* button(std::string_view key)
    {
        return find<QPushButton>(QString::fromStdString(LocalizationManager::shared().tr(key)));
    }

    static QString shot(const QString& name) { return QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name; }

    qt::QtPanelDriver panels{desktop, windows};

    /// Saves the coach as it shows, every text of it whole.
    void saveCoach(const QString& name)
    {
        QWidget* frame = windows.frameOf(*guide().panel());
        ASSERT_TRUE(frame);
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(*frame, shot(name), &error)) << error.toStdString();
        EXPECT_EQ(testing::textFaults(*view()), std::vector<std::string>{}) << name.toStdString();
        // Every wrapping line as tall as its text: no spare room opens between the card's lines.
        for (auto* line : view()->findChildren<QWidget*>()) {
            if (line->isVisibleTo(view()) && line->hasHeightForWidth()) {
                EXPECT_EQ(line->height(), line->heightForWidth(line->width()))
                    << name.toStdString() << ": " << line->accessibleName().toStdString();
            }
        }
    }
};

TEST_F(PlacementCoach, CancelAndConfirmEndTheSessionFromTheirButtonsAndKeys)
{
    start();
    chooseTier(A, ItemCategory::hidden);
    ASSERT_TRUE(view());
    EXPECT_GE(guide().coachSize().height, 196);
    EXPECT_LE(guide().coachSize().height, 320);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("Drag “\u2068App A\u2069” left of 「｜」")));
    EXPECT_FALSE(button("order_repair_auto")) << "no order buttons in an app session";

    auto* cancel = button("placement_cancel");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->accessibleDescription().toStdString(), LocalizationManager::shared().tr("placement_cancel_hint"));
    // The panel takes the keys without making the program active.
    EXPECT_TRUE(guide().panel()->isKeyWindow());
    const auto front = desktop.workspace().frontmostApplication();
    press("escape");
    EXPECT_FALSE(session());
    EXPECT_EQ(count("collapse reason=guide-cancel"), 1);
    EXPECT_FALSE(guide().panel()->isKeyWindow());
    EXPECT_EQ(desktop.workspace().frontmostApplication(), front);

    guide().startSlotTour();
    ASSERT_TRUE(button("coach_done"));
    press("return");
    EXPECT_FALSE(session());
    EXPECT_EQ(count("collapse reason=guide-finished"), 1);
}

TEST_F(PlacementCoach, TheAnchorSessionOffersTheRepairsInsteadOfConfirming)
{
    start(25, false, true, {2, 1, 3});
    guide().startAnchorRepair(false, true);
    ASSERT_TRUE(view());
    EXPECT_FALSE(button("placement_confirm"));
    ASSERT_TRUE(button("order_repair_auto"));
    press("return");
    EXPECT_TRUE(guide().isShowingAnchorRepair()) << "the automatic repair keeps the session";
    EXPECT_EQ(count("own-order repair"), 1);
    // Its follow-up reads the order right and ends the session; the bar stays fully open.
    desktop.advance(0.5);
    EXPECT_FALSE(session());
    EXPECT_FALSE(guide().panel()->isVisible());
    EXPECT_EQ(StatusBarControllerTestSeam(StatusBarController::shared()).readAlwaysVisibleAnchor(), true);
    EXPECT_TRUE(StatusBarController::shared().isDeepExpanded().get());

    guide().startAnchorRepair(false, true);
    button("order_repair_manual")->click();
    EXPECT_FALSE(session());
    EXPECT_TRUE(StatusBarControllerTestSeam(StatusBarController::shared()).manualPlacement());
}

TEST_F(PlacementCoach, TheConsoleListsTheCoachAndPressesItsButtons)
{
    start(25, false, true, {2, 1, 3});
    std::string said;
    sim::DesktopConsole console{desktop, [&](std::string_view line) { said += std::string(line) + "\n"; }, [] {}};
    console.setPanelDriver(&panels);
    const auto& strings = LocalizationManager::shared();
    const auto listed
        = [&](std::string_view key) { return said.find("[" + strings.tr(key) + "]") != std::string::npos; };

    guide().startAnchorRepair(false, true);
    console.handleLine("windows");
    EXPECT_TRUE(listed("order_repair_auto") && listed("order_repair_manual")) << said;
    console.handleLine("press \"" + strings.tr("order_repair_auto") + "\"");
    desktop.advance(0.5);
    EXPECT_FALSE(session()) << "the repaired order ends the anchor session\n" << said;
    EXPECT_EQ(StatusBarControllerTestSeam(StatusBarController::shared()).readAlwaysVisibleAnchor(), true);

    chooseTier(A, ItemCategory::hidden);
    said.clear();
    console.handleLine("windows");
    EXPECT_TRUE(listed("placement_cancel") && listed("placement_confirm")) << said;
    console.handleLine("press \"" + strings.tr("placement_cancel") + "\"");
    EXPECT_FALSE(session()) << said;
    EXPECT_EQ(count("collapse reason=guide-cancel"), 1);
}

TEST_F(PlacementCoach, TheViewFollowsTheSessionAndTheLanguage)
{
    start();
    chooseTier(A, ItemCategory::alwaysVisible);
    const auto& strings = LocalizationManager::shared();
    EXPECT_FALSE(find<QLabel>(QString::fromStdString(strings.tr("placement_sandbox_note"))))
        << "the icon was seen, so no note";
    ASSERT_TRUE(desktop.commandDrag("App A", "tovalin_separator"));
    ASSERT_TRUE(advanceUntilDetected());
    EXPECT_TRUE(find<QLabel>(QString::fromStdString(strings.tr("placement_detected"))));

    LocalizationManager::shared().setCurrentLanguage(AppLanguage::ja);
    loop.runUntilIdle();
    EXPECT_TRUE(find<QLabel>(QString::fromStdString(strings.tr("placement_detected"))));
}

TEST(AccentFillButtonStyle, KeepsItsTitleWidthUnlessItExpandsAndDimsWhilePressed)
{
    QWidget row;
    row.resize(600, 60);
    auto* layout = new QHBoxLayout(&row);
    auto* fixed = new QPushButton(QStringLiteral("Done"), &row);
    auto* expanding = new QPushButton(QStringLiteral("Next"), &row);
    AccentFillButtonStyle{false}.apply(*fixed);
    AccentFillButtonStyle{true}.apply(*expanding);
    layout->addWidget(fixed);
    layout->addStretch();
    layout->addWidget(expanding);
    row.show();
    layout->activate();
    EXPECT_EQ(fixed->width(), fixed->sizeHint().width());
    EXPECT_GT(expanding->width(), expanding->sizeHint().width());

    const auto fillAlpha = [&] {
        QImage image(fixed->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        fixed->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixelColor(4, fixed->height() / 2);
    };
    EXPECT_EQ(fillAlpha().alpha(), 255);
    EXPECT_EQ(fillAlpha().blue(), 255);
    fixed->setDown(true);
    EXPECT_NEAR(fillAlpha().alpha(), 209, 1);
}

TEST(Triangle, PointsUpFromTheMiddleOfTheTopEdge)
{
    const auto path = Triangle::path(QRectF(0, 0, 18, 9));
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(9, 0));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(0, 9));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(18, 9));
}

TEST_F(PlacementCoach, ScreenshotsOfEverySessionKindInEveryLanguage)
{
    // The arrow stands left of the fold separator, so the anchor session has work to do and the
    // app sessions, which cannot read the zones yet, show their note.
    start(25, false, true, {2, 1, 3});
    for (const auto language : testing::screenshotLanguages) {
        const QString suffix = testing::screenshotCode(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        loop.runUntilIdle();

        chooseTier(A, ItemCategory::alwaysVisible);
        saveCoach(QStringLiteral("coach-app-pinned-%1.png").arg(suffix));
        chooseTier(A, ItemCategory::alwaysHidden);
        saveCoach(QStringLiteral("coach-app-hidden-%1.png").arg(suffix));
        chooseTier("com.example.B", ItemCategory::hidden);
        saveCoach(QStringLiteral("coach-app-folded-%1.png").arg(suffix));
        guide().startSlotTour();
        saveCoach(QStringLiteral("coach-tour-%1.png").arg(suffix));
        guide().startAnchorRepair(false, true);
        saveCoach(QStringLiteral("coach-anchor-%1.png").arg(suffix));
        guide().cancel();
    }
}

/// A language's part of a test's name: its code without the hyphen a test's name may not hold.
std::string languageTestName(const ::testing::TestParamInfo<AppLanguage>& info)
{
    std::string name(rawValue(info.param));
    std::erase(name, '-');
    return name;
}

/// A coach in one language, on the plain machine with the arrow left of the fold separator.
class CoachInLanguage : public PlacementCoach, public ::testing::WithParamInterface<AppLanguage> {
protected:
    void SetUp() override
    {
        // The language first, so that what the bar says as it starts is said in it too.
        LocalizationManager::shared().setCurrentLanguage(GetParam());
        start(25, false, true, {2, 1, 3});
        loop.runUntilIdle();
    }
    QString suffix() const { return QString::fromStdString(std::string(rawValue(GetParam()))); }
};

using CoachBesideNotice = CoachInLanguage;

TEST_P(CoachBesideNotice, TheNoticeStandsBelowTheCoachAndBothStayOnScreen)
{
    // Cancelled, the guide would fold the bar, which the wrong order forbids: the bar stays open
    // and says so under the arrow. The next coach comes while that notice still shows.
    guide().startAnchorRepair(false, true);
    guide().cancel();
    const auto& notices = StatusBarController::shared().calibration().noticePanel();
    ASSERT_TRUE(notices.isVisible());
    ASSERT_EQ(notices.notice().text, LocalizationManager::shared().tr("folding_ineffective_banner"));
    chooseTier(A, ItemCategory::alwaysVisible);
    ASSERT_TRUE(notices.isVisible());
    ASSERT_TRUE(guide().panel()->isVisible());

    qt::DesktopCanvas canvas{desktop, windows};
    const auto screen = desktop.screens().screens().front();
    ASSERT_TRUE(canvas.captureScreen(screen).save(shot(QStringLiteral("coach-on-desktop-%1.png").arg(suffix()))));
    // The notice hangs under the card, in the room the coach's panel keeps below it.
    EXPECT_EQ(
        testing::panelClashes(windows, screen.visibleFrame, testing::drawnParts(windows)), std::vector<std::string>{});
    EXPECT_EQ(testing::misalignedPanels(windows, screen.visibleFrame), std::vector<std::string>{});
    for (const auto& panel : {guide().panel(), notices.panel()}) {
        EXPECT_EQ(testing::textFaults(*windows.contentOf(*panel)), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CoachBesideNotice, ::testing::ValuesIn(testing::screenshotLanguages), languageTestName);

using CoachSeenAndDetected = CoachInLanguage;

TEST_P(CoachSeenAndDetected, TheAppStepsShowTheirStatusLinesWhole)
{
    // The arrow dragged back right of the fold separator first, so the zones can be read.
    guide().startAnchorRepair(false, true);
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_separator"));
    ASSERT_TRUE(advanceUntilDetected());
    desktop.advance(1);

    // Seen outside the pinned zone: no note; then dragged in, the done line.
    chooseTier(A, ItemCategory::alwaysVisible);
    EXPECT_FALSE(find<QLabel>(QString::fromStdString(LocalizationManager::shared().tr("placement_sandbox_note"))));
    saveCoach(QStringLiteral("coach-app-seen-%1.png").arg(suffix()));
    desktop.settle();
    ASSERT_TRUE(desktop.commandDrag("App A", "tovalin_separator")) << desktop.menuBarText();
    ASSERT_TRUE(advanceUntilDetected());
    EXPECT_TRUE(find<QLabel>(QString::fromStdString(LocalizationManager::shared().tr("placement_detected"))));
    saveCoach(QStringLiteral("coach-app-detected-%1.png").arg(suffix()));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CoachSeenAndDetected, ::testing::ValuesIn(testing::screenshotLanguages), languageTestName);

/// The anchor session in one language: the arrow stands left of the fold separator.
using AnchorCoachDone = CoachInLanguage;

TEST_P(AnchorCoachDone, TheDoneLineGrowsThePanelAndCutsNoText)
{
    guide().startAnchorRepair(false, true);
    const double before = guide().coachSize().height;
    ASSERT_TRUE(desktop.commandDrag("tovalin_toggle", "tovalin_separator"));
    ASSERT_TRUE(advanceUntilDetected());
    ASSERT_TRUE(find<QLabel>(QString::fromStdString(LocalizationManager::shared().tr("placement_detected"))));
    saveCoach(QStringLiteral("coach-anchor-detected-%1.png").arg(suffix()));

    const int fitting = view()->layout()->heightForWidth(380);
    EXPECT_GT(fitting, before) << "the status line makes the content taller";
    EXPECT_EQ(guide().coachSize().height, std::clamp(fitting, 196, 320));
    EXPECT_EQ(guide().panel()->frame().height(), guide().coachSize().height);
    EXPECT_EQ(view()->height(), guide().coachSize().height);
    // It still hangs 8 pt under the menu bar.
    EXPECT_EQ(guide().panel()->frame().maxY(), desktop.screens().screens().front().visibleFrame.maxY() - 8);
}

INSTANTIATE_TEST_SUITE_P(Languages, AnchorCoachDone,
    ::testing::Values(AppLanguage::en, AppLanguage::de, AppLanguage::ja),
    [](const auto& info) { return std::string(rawValue(info.param)); });

} // namespace
} // namespace tovalin
