// An application's name in a right-to-left script, or holding direction controls, inside the
// sentences that carry it: the new-application notice, the placement coach and the toasts keep
// the sentence in the interface language's direction and order, the name inside it in its own.

#include "app/LocalizationManager.h"
#include "app/TextFormat.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/StatusToastPresenter.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/Screenshot.h"
#include "program/AppViews.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/qt/ScreenshotLanguages.h"
#include "tests/qt/TextFaults.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace tovalin {
namespace {

struct Name {
    const char* what;
    std::string text;
    /// Its pictures are saved (the other is only checked).
    bool pictured;
};

const Name names[] = {
    {"Arabic", "تقويم هجري", true},
    {"an override it leaves open", "\u202EkcolC Desk", false},
};

/// The plain machine with the Qt host and the program's views; App A and App B carry the names,
/// and for each language an application of each name is ready to launch.
class RightToLeftName : public testing::BasicGuideFixture<qt::QtWindowSystem> {
protected:
    RightToLeftName()
    {
        installAppViews(env);
        for (const auto language : testing::screenshotLanguages) {
            for (const auto& name : names) {
                sim::AppSetup app;
                app.bundleIdentifier = launchedID(name, language);
                app.name = name.text;
                app.activationPolicy = platform::ActivationPolicy::accessory;
                app.running = false;
                app.items = {sim::ItemSetup{}};
                extraApps.push_back(app);
            }
        }
    }
    static std::string launchedID(const Name& name, AppLanguage language)
    {
        return "com.example.named" + std::to_string(&name - std::begin(names)) + "." + std::string(rawValue(language));
    }
    static std::string_view holderOf(const Name& name) { return &name == names ? A : "com.example.B"; }

    void startNamed(int osMajor = 25, bool nativeEngine = false)
    {
        start(osMajor, nativeEngine, true, {1, 2, 3}, [](sim::Scenario& scenario) {
            for (auto& app : scenario.apps) {
                for (const auto& name : names)
                    if (app.bundleIdentifier == holderOf(name))
                        app.name = name.text;
            }
        });
    }
    void useLanguage(AppLanguage language)
    {
        LocalizationManager::shared().setCurrentLanguage(language);
        settle();
    }
    void settle()
    {
        loop.runUntilIdle();
        QApplication::processEvents();
    }

    /// The panel's texts: one holds `name` set apart from the sentence, and none is cut off,
    /// left with a widow or away from its margin. Saved as `picture` when given.
    void check(const platform::Window& panel, const std::string& name, const QString& picture = {})
    {
        QWidget* content = windows.contentOf(panel);
        ASSERT_TRUE(content);
        const QString isolated = QString::fromStdString("\u2068" + name + "\u2069");
        bool carried = false;
        for (const auto* label : content->findChildren<QLabel*>())
            carried = carried || (label->isVisibleTo(content) && label->text().contains(isolated));
        EXPECT_TRUE(carried) << "no text carries the name";
        EXPECT_EQ(testing::textFaults(*content), std::vector<std::string>{});
        if (picture.isEmpty())
            return;
        QString error;
        ASSERT_TRUE(qt::Screenshot::savePng(
            *windows.frameOf(panel), QStringLiteral(TOVALIN_SCREENSHOT_DIR "/") + picture, &error))
            << error.toStdString();
    }
};

TEST_F(RightToLeftName, TheNewAppNoticeKeepsItsSentenceInEveryLanguage)
{
    startNamed();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        useLanguage(language);
        for (const auto& name : names) {
            SCOPED_TRACE(code.toStdString() + ", " + name.what);
            ASSERT_TRUE(desktop.launch(launchedID(name, language)));
            desktop.advance(3.1);
            settle();
            ASSERT_TRUE(NewAppLaunchCenter::shared().isShowingNotice());
            check(*NewAppLaunchCenter::shared().panel(), name.text,
                name.pictured ? QStringLiteral("new-app-notice-rtl-name-%1.png").arg(code) : QString());
            NewAppLaunchCenter::shared().ignoreClicked();
            settle();
        }
    }
}

TEST_F(RightToLeftName, TheCoachKeepsItsTitleAndBodyInEveryLanguage)
{
    startNamed();
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        useLanguage(language);
        for (const auto& name : names) {
            SCOPED_TRACE(code.toStdString() + ", " + name.what);
            chooseTier(holderOf(name), ItemCategory::hidden);
            settle();
            ASSERT_TRUE(guide().panel() && guide().panel()->isVisible());
            check(*guide().panel(), name.text,
                name.pictured ? QStringLiteral("coach-rtl-name-%1.png").arg(code) : QString());
        }
    }
    guide().cancel();
}

TEST_F(RightToLeftName, TheToastsKeepTheirSentence)
{
    // With the system's allow-list a tier is set at once, and a toast says so.
    startNamed(27, true);
    StatusToastPresenter::shared();
    bool hidden = false;
    for (const auto language : testing::screenshotLanguages) {
        const QString code = testing::screenshotCode(language);
        useLanguage(language);
        // A tier other than the one set before, each time.
        hidden = !hidden;
        for (const auto& name : names) {
            SCOPED_TRACE(code.toStdString() + ", " + name.what);
            inventory().setCategory(holderOf(name), hidden ? ItemCategory::alwaysHidden : ItemCategory::hidden);
            settle();
            ASSERT_TRUE(StatusToastPresenter::shared().panel()->isVisible());
            check(*StatusToastPresenter::shared().panel(), name.text,
                name.pictured ? QStringLiteral("toast-tier-rtl-name-%1.png").arg(code) : QString());
        }
    }
    // Two English texts that open with the name.
    useLanguage(AppLanguage::en);
    for (const char* key : {"toast_visible_needs_slot", "placement_relaunch_notice"}) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(key) + ", " + name.what);
            inventory().showToast(formatText(LocalizationManager::shared().tr(key), {FormatArg::isolated(name.text)}));
            settle();
            check(*StatusToastPresenter::shared().panel(), name.text,
                name.pictured ? QStringLiteral("%1-rtl-name-en.png").arg(QLatin1String(key)) : QString());
        }
    }
}

} // namespace
} // namespace tovalin
