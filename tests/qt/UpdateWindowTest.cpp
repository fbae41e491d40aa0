/*
 * Calls the update driver's stage methods in the order an update would and reads the result off
 * the widgets of the one shared window. What the window sends back, a choice, a cancellation or an
 * acknowledgement, is recorded in the fixture through the callbacks handed to the driver. The
 * window does not exist until a first stage is entered, so a test has to make a driver call before
 * it looks at the widgets. One test walks through the languages to find texts or buttons that no
 * longer fit.
 */
#include "app/UpdateWindow.h"
#include "app/DirectAppUpdater.h"
#include "app/LocalizationManager.h"
#include "platform/qt/BusyIndicator.h"
#include "tests/qt/QtFixture.h"
#include "tests/qt/TextFaults.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::UpdateChoice;

class UpdateWindowTest : public testing::QtFixture {
protected:
    DirectUpdateUserDriver& driver() { return DirectAppUpdater::shared().driver(); }
    std::shared_ptr<platform::Window> window() { return UpdateWindow::shared().window(); }
    // Dereferences the window, which is null until a stage has been shown, so call this and the
    // helpers built on it only after a driver call.
    QWidget* view() { return windows.contentOf(*window()); }

    /// The shown button with this text, null when there is none.
    QPushButton* button(const char* text)
    {
        for (auto* candidate : view()->findChildren<QPushButton*>()) {
            // Matches the accessible name, not the drawn text, and skips hidden buttons, so a
            // button that is there but not on show in this stage counts as absent.
            if (candidate->accessibleName() == QString::fromUtf8(text) && candidate->isVisibleTo(view()))
                return candidate;
        }
        return nullptr;
    }
    std::vector<std::string> shownButtons()
    {
        // Keeps the order in which findChildren yields the buttons; the expected lists are
        // compared in that order too.
        std::vector<std::string> out;
        for (auto* candidate : view()->findChildren<QPushButton*>()) {
            if (candidate->isVisibleTo(view()))
                out.push_back(candidate->accessibleName().toStdString());
        }
        return out;
    }
    bool shows(const std::string& text)
    {
        for (auto* label : view()->findChildren<QLabel*>()) {
            if (label->accessibleName().toStdString() == text && label->isVisibleTo(view()))
                return true;
        }
        return false;
    }
    /// "none", "busy" (the small spinner, never with a bar) or the bar's value out of 1000.
    std::string progress()
    {
        auto* bar = view()->findChild<QProgressBar*>();
        auto* busy = view()->findChild<QWidget*>(QStringLiteral("BusyIndicator"));
        // A widget that was not found counts as not shown.
        const bool barShown = bar && bar->isVisibleTo(view());
        const bool busyShown = busy && busy->isVisibleTo(view());
        // Equal flags mean both or neither. Both at once gets a string of its own that no step
        // expects, so the mistake can be read in the failure message.
        if (barShown == busyShown)
            return barShown ? "bar and spinner" : "none";
        // A spinner asking for more than 40 across is reported apart from the small one, and so
        // fails a step that expects "busy".
        if (busyShown)
            return busy->sizeHint().width() <= 40 ? "busy" : "wide busy";
        return std::to_string(bar->value());
    }

    UpdateWindow& updateWindow = env.shared<UpdateWindow>();
    // Every answer is kept, in order, so that a test can tell a callback called twice from one
    // called once.
    std::vector<UpdateChoice> choices;
    int cancellations = 0;
    int acknowledgements = 0;
    // These three write into the fixture through this, so they must not be called after the test
    // has ended.
    std::function<void(UpdateChoice)> reply = [this](UpdateChoice choice) { choices.push_back(choice); };
    std::function<void()> cancel = [this] { ++cancellations; };
    std::function<void()> acknowledge = [this] { ++acknowledgements; };
};

// One driver call and what the window has to show right after it; progress holds a string as
// progress() returns it.
struct Step {
    std::string name;
    std::function<void(DirectUpdateUserDriver&)> callback;
    std::string message;
    std::string progress;
    std::vector<std::string> buttons;
};

TEST_F(UpdateWindowTest, FollowsAnUpdateFromCheckToInstalledWithTheRightButtons)
{
    EXPECT_FALSE(window()) << "built on the first show";
    // The steps share one driver and run in order, each from the state the one before left: the
    // known length, for example, builds on the download already started.
    const std::vector<Step> steps = {
        {"checking", [&](auto& d) { d.userInitiatedCheckStarted(cancel); }, "Checking for updates…", "busy",
            {"Release Notes", "Cancel"}},
        {"available",
            [&](auto& d) {
                d.updateFound({"2.1", "210", false}, {false, true}, reply);
            },
            "Tovalin Pro 2.1 is available.", "none", {"Release Notes", "Download Update", "Close"}},
        {"downloading", [&](auto& d) { d.downloadStarted(cancel); }, "Downloading update…", "busy",
            {"Release Notes", "Cancel"}},
        {"downloading with a known length",
            [&](auto& d) {
                // 50 of 200 is a quarter, which on the bar's scale of 1000 reads 250.
                d.expectedContentLength(200);
                d.dataReceived(50);
            },
            "Downloading update…", "250", {"Release Notes", "Cancel"}},
        {"extracting", [&](auto& d) { d.extractionStarted(); }, "Verifying and preparing update…", "0",
            {"Release Notes"}},
        {"ready", [&](auto& d) { d.readyToInstallAndRelaunch(reply); },
            "The update is ready. Installing will restart Tovalin Pro.", "none",
            {"Release Notes", "Install and Restart", "Close"}},
        {"installing", [&](auto& d) { d.installing(false, nullptr); }, "Installing update…", "busy", {"Release Notes"}},
        {"complete", [&](auto& d) { d.installedAndRelaunched(true, acknowledge); }, "Update installed.", "none",
            {"Release Notes", "Close"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.callback(driver());
        ASSERT_TRUE(window());
        EXPECT_TRUE(window()->isVisible());
        EXPECT_TRUE(shows(step.message));
        EXPECT_EQ(progress(), step.progress);
        EXPECT_EQ(shownButtons(), step.buttons);
    }
    EXPECT_EQ(window()->title(), "Tovalin Pro");
    EXPECT_EQ(window()->contentSize().width, 430);
    EXPECT_TRUE(window()->isKeyWindow());
}

TEST_F(UpdateWindowTest, EveryStageShowsEveryTextWholeInEveryLanguage)
{
    const std::vector<std::pair<std::string, std::function<void(DirectUpdateUserDriver&)>>> stages = {
        {"checking", [&](auto& d) { d.userInitiatedCheckStarted(cancel); }},
        {"available",
            [&](auto& d) {
                d.updateFound({"2.1", "210", false}, {false, true}, reply);
            }},
        {"downloading",
            [&](auto& d) {
                // The length and some data are sent as well, so that the texts are checked with
                // the bar on show and not the spinner.
                d.downloadStarted(cancel);
                d.expectedContentLength(200);
                d.dataReceived(50);
            }},
        {"extracting", [&](auto& d) { d.extractionStarted(); }},
        {"ready", [&](auto& d) { d.readyToInstallAndRelaunch(reply); }},
        {"installing", [&](auto& d) { d.installing(false, nullptr); }},
        {"current",
            [&](auto& d) {
                d.noUpdateFound({0, "none"}, acknowledge);
            }},
        {"failed",
            [&](auto& d) {
                d.updaterError({1, "feed unreachable"}, acknowledge);
            }},
        {"complete", [&](auto& d) { d.installedAndRelaunched(true, acknowledge); }},
    };
    for (const auto language : AppLanguages::allCases) {
        if (language == AppLanguage::system)
            continue;
        // The first change comes before the window is built; later ones reach a window still open
        // from the last stage, so both ways of picking up a language are covered.
        LocalizationManager::shared().setCurrentLanguage(language);
        loop.runUntilIdle();
        for (const auto& [stage, enter] : stages) {
            SCOPED_TRACE(std::string(rawValue(language)) + " " + stage);
            enter(driver());
            loop.runUntilIdle();
            ASSERT_TRUE(window() && window()->isVisible());
            // Qt puts off layout work until a later event; this applies it now, so the widths
            // measured below are those of the new texts.
            view()->layout()->activate();
            EXPECT_EQ(testing::textFaults(*view()), std::vector<std::string>{});
            // A button squeezed below the width its title and padding ask for clips its title.
            for (auto* button : view()->findChildren<QPushButton*>()) {
                if (!button->isVisibleTo(view()))
                    continue;
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            }
            // The width is the same for every language, so longer texts have to find room by
            // wrapping, not by widening the window.
            EXPECT_EQ(window()->contentSize().width, 430);
        }
    }
}

TEST_F(UpdateWindowTest, DownloadPassesInstallOnceAndClosingDeclines)
{
    driver().updateFound({"2.1", "210", false}, {false, true}, reply);
    ASSERT_TRUE(button("Download Update"));
    QTest::mouseClick(button("Download Update"), Qt::LeftButton);
    // The button is looked up again, so it must still be shown after the first click; the second
    // click must not send a second install.
    QTest::mouseClick(button("Download Update"), Qt::LeftButton);
    EXPECT_EQ(choices, std::vector<UpdateChoice>{UpdateChoice::install});

    // A new found update, closed with the close box: the framework hears dismiss.
    driver().updateFound({"2.2", "220", false}, {false, true}, reply);
    window()->performClose();
    EXPECT_EQ(choices, (std::vector<UpdateChoice>{UpdateChoice::install, UpdateChoice::dismiss}));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(windows.windows().size() == 1) << "hidden, not closed";

    // Shown again, the same window, by the next stage.
    auto first = window();
    driver().userInitiatedCheckStarted(cancel);
    // The copy in first keeps the window alive, so equal pointers mean the same object and not a
    // new one at a reused address.
    EXPECT_EQ(window(), first);
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(UpdateWindowTest, NothingClosesItWhilePreparingOrInstalling)
{
    // The download hands over cancel, so if closing during extraction were taken for a
    // cancellation, the count below would not stay at 0.
    driver().downloadStarted(cancel);
    driver().extractionStarted();
    window()->performClose();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(cancellations, 0);

    driver().installing(false, nullptr);
    window()->performClose();
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(UpdateWindowTest, FailedOffersTheLinkAndCloseInTheCurrentLanguage)
{
    driver().updaterError({1, "feed unreachable"}, acknowledge);
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"Release Notes", "Close"}));
    EXPECT_TRUE(shows("Unable to update. Check your connection and retry, or download from our website."));

    QTest::mouseClick(button("Release Notes"), Qt::LeftButton);
    ASSERT_EQ(desktop.workspace().openedURLs().size(), 1u);
    // Only this part of the address is compared; lang has to follow the current language, English
    // at this point.
    EXPECT_NE(desktop.workspace().openedURLs()[0].find("/releases?lang=en"), std::string::npos);

    LocalizationManager::shared().setCurrentLanguage(AppLanguage::de);
    // The failed stage is not entered again: the window already open has to retitle its own
    // buttons.
    loop.runUntilIdle();
    EXPECT_TRUE(button("Schließen"));

    QTest::mouseClick(button("Schließen"), Qt::LeftButton);
    // One in all: opening the link earlier did not acknowledge the error, closing did.
    EXPECT_EQ(acknowledgements, 1);
    EXPECT_FALSE(window()->isVisible());
}

} // namespace
} // namespace tovalin
