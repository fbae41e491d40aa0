#include "app/LocalizationManager.h"
#include "app/views/NoticeView.h"
#include "calibration/CollapseCalibration.h"
#include "guidance/FirstLaunchCoach.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/StatusToastPresenter.h"
#include "guidance/views/FirstLaunchCoachView.h"
#include "platform/qt/DesktopCanvas.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/Screenshot.h"
#include "platform/qt/WidgetView.h"
#include "program/AppViews.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/qt/PanelAlignment.h"
#include "tests/qt/PanelOverlaps.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/TextFaults.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

/// The plain machine with the Qt host, two menu-bar applications ready to launch, and the
/// notice panel's and the first-launch coach's real views.
class GuidancePanels : public testing::BasicGuideFixture<qt::QtWindowSystem> {
protected:
    GuidancePanels()
    {
        installAppViews(env);
        for (const auto& [id, name] : {std::pair{"com.example.clipper", "Clipper"},
                 std::pair{"com.example.longname", "Menu Bar Weather, Calendar and World Clock Companion"}}) {
            sim::AppSetup app;
            app.bundleIdentifier = id;
            app.name = name;
            app.activationPolicy = platform::ActivationPolicy::accessory;
            app.running = false;
            app.items = {sim::ItemSetup{}};
            extraApps.push_back(app);
        }
    }

    template <class View> View* contentOf(const std::shared_ptr<platform::Window>& panel)
    {
        return panel ? dynamic_cast<View*>(qt::WidgetView::widgetOf(panel->contentView().get())) : nullptr;
    }
    NoticeView* notice() { return contentOf<NoticeView>(NewAppLaunchCenter::shared().panel()); }
    FirstLaunchCoachView* coachView() { return contentOf<FirstLaunchCoachView>(coach().panel()); }
    FirstLaunchCoach& coach() { return FirstLaunchCoach::shared(); }

    /// The visible control of `view` that carries `name`; null without one.
    template <class W> W* find(QWidget* view, const QString& name)
    {
        for (auto* widget : view->findChildren<W*>())
            if (widget->accessibleName() == name && widget->isVisibleTo(view))
                return widget;
        return nullptr;
    }
    /// The same, by the text of a string-table key.
    template <class W> W* findText(QWidget* view, std::string_view key)
    {
        return find<W>(view, QString::fromStdString(LocalizationManager::shared().tr(key)));
    }

    void useLanguage(AppLanguage language)
    {
        LocalizationManager::shared().setCurrentLanguage(language);
        loop.runUntilIdle();
    }

    /// The coach's step as a person sees it: each text as tall as its lines with the 10 pt gaps
    /// between them, the card filling the panel, which is as tall as the card's content (or its
    /// minimum height), and no text cut off.
    void expectCoachLaidOut(int step)
    {
        SCOPED_TRACE(step);
        auto* view = coachView();
        ASSERT_TRUE(view);
        const auto key = [&](const char* part) { return "coach_step_" + std::to_string(step) + part; };
        auto* title = findText<QLabel>(view, key("_title"));
        auto* body = findText<QLabel>(view, key("_body"));
        ASSERT_TRUE(title && body);
        EXPECT_EQ(title->height(), title->heightForWidth(title->width()));
        EXPECT_EQ(body->height(), body->heightForWidth(body->width()));
        EXPECT_EQ(body->y() - title->geometry().bottom() - 1, 10) << "the gap between title and body";
        const QWidget* card = title->parentWidget();
        ASSERT_NE(card, view);
        const int content = card->layout()->heightForWidth(card->width());
        EXPECT_EQ(coach().panel()->contentSize().height, std::clamp(content, 180, 520));
        EXPECT_EQ(view->height(), coach().panel()->contentSize().height);
        EXPECT_EQ(card->geometry(), QRect(0, 0, view->width(), content)) << "as tall as its content, at the top";
        // The buttons 10 pt under the last text, on every step alike.
        int textBottom = 0;
        int buttonsTop = card->height();
        for (auto* label : card->findChildren<QLabel*>())
            if (label->isVisibleTo(card) && label->accessibleName() != QStringLiteral("%1/4").arg(step))
                textBottom = std::max(textBottom, label->geometry().bottom());
        for (auto* button : card->findChildren<QPushButton*>())
            if (button->isVisibleTo(card))
                buttonsTop = std::min(buttonsTop, button->y());
        EXPECT_EQ(buttonsTop - textBottom - 1, 10) << "the gap between the texts and the buttons";
        EXPECT_EQ(testing::textFaults(*view), std::vector<std::string>{});
    }

    /// The screen as a person sees it, saved as `shot`: none of the program's panels over another
    /// or off the screen, no text cut off, and the `count` notices under the arrow in a column,
    /// each 8 pt below the one above it, the first 8 pt below `top` (the coach's bottom or the
    /// arrow's).
    void expectNoticesInAColumnUnder(double top, size_t count, const QString& shot)
    {
        // Drawn first: the texts take their final places as the panels are drawn.
        const auto screen = desktop.screens().screens().front();
        qt::DesktopCanvas canvas(desktop, windows);
        ASSERT_TRUE(canvas.captureScreen(screen).save(QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + shot));
        EXPECT_EQ(testing::panelClashes(windows, screen.visibleFrame, testing::drawnParts(windows)),
            std::vector<std::string>{});
        EXPECT_EQ(testing::misalignedPanels(windows, screen.visibleFrame), std::vector<std::string>{});
        for (const auto& window : windows.windows()) {
            if (window->isPanel() && window->isVisible()) {
                EXPECT_EQ(testing::textFaults(*windows.contentOf(*window)), std::vector<std::string>{})
                    << window->identifier();
            }
        }
        std::vector<std::shared_ptr<platform::Window>> notices;
        for (const auto& panel :
            {NewAppLaunchCenter::shared().panel(), StatusBarController::shared().calibration().noticePanel().panel(),
                StatusToastPresenter::shared().panel()}) {
            if (panel && panel->isVisible())
                notices.push_back(panel);
        }
        ASSERT_EQ(notices.size(), count);
        std::sort(notices.begin(), notices.end(),
            [](const auto& a, const auto& b) { return a->frame().maxY() > b->frame().maxY(); });
        double bottom = top;
        for (const auto& notice : notices) {
            EXPECT_EQ(notice->frame().maxY(), bottom - 8) << notice->identifier();
            bottom = notice->frame().minY();
        }
    }

    /// How many of the texts on the program's shown panels read `text`.
    int shownTimes(const std::string& text)
    {
        int times = 0;
        for (const auto& window : windows.windows()) {
            if (!window->isPanel() || !window->isVisible())
                continue;
            QWidget* content = windows.contentOf(*window);
            for (const auto* label : content->findChildren<QLabel*>())
                if (label->isVisibleTo(content) && label->text().toStdString() == text)
                    ++times;
        }
        return times;
    }

    void save(const platform::Window& panel, const QString& name)
    {
        QWidget* frame = windows.frameOf(panel);
        ASSERT_TRUE(frame);
        EXPECT_EQ(testing::textFaults(*windows.contentOf(panel)), std::vector<std::string>{}) << name.toStdString();
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(*frame, QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + name, &error))
            << error.toStdString();
    }
};

TEST_F(GuidancePanels, TheNoticeShowsItsMessageAndItsButtonsArrangeOrIgnore)
{
    start();
    ASSERT_TRUE(desktop.launch("com.example.clipper"));
    ASSERT_TRUE(desktop.launch("com.example.longname"));
    desktop.advance(3.1);
    auto* view = notice();
    ASSERT_TRUE(view);
    auto* message
        = find<QLabel>(view, QStringLiteral("The menu bar icon for “\u2068Clipper\u2069” may be in the hidden zone."));
    ASSERT_TRUE(message);
    const int h = static_cast<int>(NewAppLaunchCenter::shared().notice().labelHeight);
    EXPECT_EQ(message->geometry(), QRect(12, 12, 296, h));
    EXPECT_EQ(view->height(), message->height() + 60);
    // The buttons 8 pt under the message, 12 pt above the bottom.
    EXPECT_EQ(findText<QPushButton>(view, "new_app_show_arrange")->geometry(), QRect(12, h + 20, 180, 28));
    EXPECT_EQ(findText<QPushButton>(view, "new_app_ignore")->geometry(), QRect(220, h + 20, 88, 28));

    findText<QPushButton>(view, "new_app_ignore")->click();
    view = notice();
    ASSERT_TRUE(view) << "the next notice";
    message = find<QLabel>(view,
        QStringLiteral(
            "The menu bar icon for “\u2068Menu Bar Weather, Calendar and World Clock Companion\u2069” may be "
            "in the "
            "hidden zone."));
    ASSERT_TRUE(message);
    EXPECT_GE(message->height(), message->heightForWidth(296)) << "the panel grows with its message";
    EXPECT_EQ(NewAppLaunchCenter::shared().panel()->frame().height(), message->height() + 60);
    findText<QPushButton>(view, "new_app_show_arrange")->click();
    EXPECT_FALSE(NewAppLaunchCenter::shared().isShowingNotice());
    ASSERT_TRUE(session());
    EXPECT_TRUE(session()->kind.isTour());
}

TEST_F(GuidancePanels, TheCoachStepsThroughItsTextsAndReturnPressesNextThenDone)
{
    start(25, false, false);
    coach().present(StatusBarController::shared().statusItem());
    auto* view = coachView();
    ASSERT_TRUE(view);
    const struct {
        const char* counter;
        const char* primary;
        bool notes;
    } steps[] = {{"1/4", "coach_next", false}, {"2/4", "coach_next", true}, {"3/4", "coach_next", false},
        {"4/4", "coach_done", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.counter);
        EXPECT_TRUE(find<QLabel>(view, QString::fromLatin1(step.counter)));
        auto* primary = findText<QPushButton>(view, step.primary);
        ASSERT_TRUE(primary);
        EXPECT_EQ(primary->accessibleDescription().toStdString(), LocalizationManager::shared().tr("coach_next_hint"));
        EXPECT_EQ(static_cast<bool>(findText<QLabel>(view, "fold_peek_note")), step.notes);
        EXPECT_TRUE(findText<QPushButton>(view, "coach_dismiss"));
        // The panel takes the view's height.
        EXPECT_EQ(coach().panel()->contentSize().height, std::clamp(view->layout()->heightForWidth(380), 180, 520));
        QTest::keyClick(view, Qt::Key_Return);
    }
    EXPECT_FALSE(coach().isVisible());
    EXPECT_TRUE(OnboardingStore::isFinished());
}

TEST_F(GuidancePanels, WithTheNativeEngineTheCoachHasOneStepThatSaysTiersApplyAtOnce)
{
    start(25, true, false);
    coach().present(StatusBarController::shared().statusItem());
    auto* view = coachView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(find<QLabel>(view, QStringLiteral("1/1")));
    EXPECT_TRUE(findText<QLabel>(view, "direct_tiers_note"));
    ASSERT_TRUE(findText<QPushButton>(view, "coach_done"));
    findText<QPushButton>(view, "coach_dismiss")->click();
    EXPECT_TRUE(OnboardingStore::isFinished());
}

TEST_F(GuidancePanels, ScreenshotsOfTheNoticeAndEveryCoachStepInEveryLanguage)
{
    start(25, false, false);
    for (const auto language : testing::screenshotLanguages) {
        const QString suffix = testing::screenshotCode(language);
        useLanguage(language);
        coach().present(StatusBarController::shared().statusItem());
        const double firstHeight = coach().panel()->contentSize().height;
        const double cardTop = coach().panel()->frame().maxY();
        for (int step = 1; step <= 4; ++step) {
            expectCoachLaidOut(step);
            EXPECT_EQ(coach().panel()->frame().maxY(), cardTop) << "the card's top stays still on Next";
            save(*coach().panel(), QStringLiteral("first-launch-coach-%1-%2.png").arg(step).arg(suffix));
            if (step < 4)
                coach().next();
        }
        if (language == AppLanguage::en) {
            // A language change while it shows redraws it, and the panel's height follows.
            coach().present(StatusBarController::shared().statusItem());
            coach().next();
            useLanguage(AppLanguage::de);
            EXPECT_TRUE(findText<QLabel>(coachView(), "coach_step_2_title"));
            EXPECT_NE(coach().panel()->contentSize().height, firstHeight);
        }
    }
    coach().finishAndCollapse();

    for (const auto language : {AppLanguage::en, AppLanguage::ja}) {
        useLanguage(language);
        const std::string id = language == AppLanguage::en ? "com.example.clipper" : "com.example.longname";
        ASSERT_TRUE(desktop.launch(id));
        desktop.advance(3.1);
        ASSERT_TRUE(notice());
        save(*NewAppLaunchCenter::shared().panel(),
            QStringLiteral("new-app-notice-%1.png").arg(QString::fromStdString(std::string(rawValue(language)))));
        NewAppLaunchCenter::shared().ignoreClicked();
    }
}

TEST_F(GuidancePanels, TheOrderRepairsNoticeStandsBelowTheFirstLaunchCoach)
{
    // The first launch with the arrow left of the fold separator: the coach shows, and the
    // context menu's order repair, which has no onboarding gate, reports back under the arrow.
    start(25, false, false, {2, 1, 3});
    coach().present(StatusBarController::shared().statusItem());
    qt::DesktopCanvas canvas{desktop, windows};
    const auto screen = desktop.screens().screens().front();
    const auto& notices = StatusBarController::shared().calibration().noticePanel();
    for (const auto language : {AppLanguage::en, AppLanguage::ja}) {
        const QString suffix = QString::fromStdString(std::string(rawValue(language)));
        useLanguage(language);
        ASSERT_TRUE(coach().isVisible());
        StatusBarController::shared().repairMenuBarOrder();
        desktop.advance(0.5);
        ASSERT_TRUE(notices.isVisible()) << "the repair's report";
        EXPECT_EQ(testing::panelClashes(windows, screen.visibleFrame, testing::drawnParts(windows)),
            std::vector<std::string>{});
        ASSERT_TRUE(coach().drawnCard());
        EXPECT_EQ(notices.panel()->frame().maxY(), coach().drawnCard()->minY() - 8) << "8 pt below the card";
        EXPECT_EQ(testing::misalignedPanels(windows, screen.visibleFrame), std::vector<std::string>{});
        ASSERT_TRUE(canvas.captureScreen(screen).save(
            QStringLiteral(TOVALIN_SCREENSHOT_DIR "/first-launch-coach-and-notice-%1.png").arg(suffix)));
        desktop.advance(3.5);
    }
}

TEST_F(GuidancePanels, OnTheFirstLaunchTheNoticesUnderTheArrowStandInAColumnBelowTheCoach)
{
    // The first launch with the arrow left of the fold separator: the coach shows, a menu-bar
    // application launched meanwhile is announced, and the context menu's order repair (which
    // has no onboarding gate) reports back once: its notice carries the text, and the toast with
    // the same text stands aside.
    start(25, false, false, {2, 1, 3});
    StatusToastPresenter::shared();
    coach().present(StatusBarController::shared().statusItem());
    auto& newApps = NewAppLaunchCenter::shared();
    for (const auto language : {AppLanguage::en, AppLanguage::ja}) {
        const QString suffix = QString::fromStdString(std::string(rawValue(language)));
        useLanguage(language);
        ASSERT_TRUE(desktop.launch(language == AppLanguage::en ? "com.example.clipper" : "com.example.longname"));
        desktop.advance(3.1);
        ASSERT_TRUE(coach().isVisible());
        ASSERT_TRUE(newApps.isShowingNotice());
        ASSERT_TRUE(coach().drawnCard());
        StatusBarController::shared().repairMenuBarOrder();
        desktop.advance(0.5);
        expectNoticesInAColumnUnder(
            coach().drawnCard()->minY(), 2, QStringLiteral("first-launch-notices-under-arrow-%1.png").arg(suffix));
        const std::string repaired = LocalizationManager::shared().tr("order_repair_done");
        EXPECT_EQ(shownTimes(repaired), 1);
        ASSERT_TRUE(StatusToastPresenter::shared().toast());
        EXPECT_EQ(StatusToastPresenter::shared().toast()->place, StatusToastPresenter::Place::inNotice);
        // The repair's notice and toast go; the new application's notice stays under the coach.
        desktop.advance(3);
        expectNoticesInAColumnUnder(coach().drawnCard()->minY(), 1,
            QStringLiteral("first-launch-new-app-notice-under-coach-%1.png").arg(suffix));
        newApps.ignoreClicked();
    }
}

/// The same in one language, set before the bar starts so that all it says is said in it.
class GuidancePanelsInLanguage : public GuidancePanels, public ::testing::WithParamInterface<AppLanguage> {
protected:
    void SetUp() override { LocalizationManager::shared().setCurrentLanguage(GetParam()); }
    QString suffix() const { return QString::fromStdString(std::string(rawValue(GetParam()))); }
};

TEST_P(GuidancePanelsInLanguage, ATierChangesToastStandsBelowTheNoticeThatFoldingIsNotInEffect)
{
    // The arrow left of the fold separator: a cancelled anchor repair leaves the bar open and
    // says so under the arrow for 12 s; meanwhile a tier choice the bar cannot make by itself
    // answers with the ⌘-drag hint.
    auto& bar = start(25, false, true, {2, 1, 3});
    StatusToastPresenter::shared();
    guide().startAnchorRepair(false, true);
    guide().cancel();
    const auto& notices = bar.calibration().noticePanel();
    ASSERT_TRUE(notices.isVisible());
    ASSERT_EQ(notices.notice().text, LocalizationManager::shared().tr("folding_ineffective_banner"));
    const auto underArrow = notices.panel()->frame();
    inventory().setCategory(A, ItemCategory::alwaysVisible);
    ASSERT_TRUE(StatusToastPresenter::shared().toast());
    EXPECT_EQ(notices.panel()->frame(), underArrow) << "the notice there first keeps its place";
    expectNoticesInAColumnUnder(
        bar.arrowButtonScreenRect()->minY(), 2, QStringLiteral("toast-below-repair-notice-%1.png").arg(suffix()));
}

INSTANTIATE_TEST_SUITE_P(Languages, GuidancePanelsInLanguage, ::testing::Values(AppLanguage::en, AppLanguage::ja),
    [](const auto& info) { return std::string(rawValue(info.param)); });

TEST_F(GuidancePanels, ScreenshotsOfTheCoachWithTheNativeEngineInEveryLanguage)
{
    start(25, true, false);
    const auto screen = desktop.screens().screens().front();
    for (const auto language : testing::screenshotLanguages) {
        const QString suffix = testing::screenshotCode(language);
        SCOPED_TRACE(suffix.toStdString());
        useLanguage(language);
        coach().present(StatusBarController::shared().statusItem());
        auto* view = coachView();
        ASSERT_TRUE(view);
        EXPECT_TRUE(find<QLabel>(view, QStringLiteral("1/1")));
        EXPECT_TRUE(findText<QLabel>(view, "direct_tiers_note"));
        EXPECT_EQ(testing::textFaults(*view), std::vector<std::string>{});
        EXPECT_EQ(testing::panelClashes(windows, screen.visibleFrame), std::vector<std::string>{});
        save(*coach().panel(), QStringLiteral("first-launch-coach-native-%1.png").arg(suffix));
    }
}

} // namespace
} // namespace tovalin
