/*
 * Drives the updater and its window driver through whole update sessions against a simulated
 * framework. Each test picks a feed, starts the updater, checks for updates and advances the
 * simulated loop, answering as a user would through the driver. The results are read from the
 * driver's stage, progress and window, and from the framework's record of sessions, updaters and
 * installed versions. A session stays open until it is dismissed or declined, and no new check is
 * possible before that.
 */
#include "app/DirectAppUpdater.h"
#include "app/UpdateStagePolicy.h"
#include "tests/support/DesktopFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tovalin;
using Stage = UpdateStage;
using Feed = sim::UpdateFeedOptions;

namespace {

// Closing is tied to the dismiss button: a stage can be closed exactly when it has a dismiss key.
// Extracting and installing have neither button, so the user can only wait.
TEST(UpdateStagePolicy, EachStageOffersItsMessageProgressAndButtons)
{
    using Key = std::optional<std::string_view>;
    const struct {
        Stage stage;
        const char* message;
        bool progress;
        Key action;
        Key dismiss;
    } cases[] = {
        {Stage::checking, "update.checking", true, std::nullopt, "update.cancel"},
        {Stage::available, "update.available", false, "update.download", "update.close"},
        {Stage::downloading, "update.downloading", true, std::nullopt, "update.cancel"},
        {Stage::extracting, "update.preparing", true, std::nullopt, std::nullopt},
        {Stage::ready, "update.ready", false, "update.install", "update.close"},
        {Stage::installing, "update.installing", true, std::nullopt, std::nullopt},
        {Stage::current, "update.current", false, std::nullopt, "update.close"},
        {Stage::failed, "update.failed", false, std::nullopt, "update.close"},
        {Stage::complete, "update.complete", false, std::nullopt, "update.close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(UpdateStagePolicy::messageKey(c.stage), c.message);
        EXPECT_EQ(UpdateStagePolicy::showsProgress(c.stage), c.progress);
        EXPECT_EQ(UpdateStagePolicy::actionButtonKey(c.stage), c.action);
        EXPECT_EQ(UpdateStagePolicy::dismissButtonKey(c.stage), c.dismiss);
        EXPECT_EQ(UpdateStagePolicy::canClose(c.stage), c.dismiss.has_value());
    }
}

/// The default desktop's update framework with a feed chosen per test; the program runs from
/// an application bundle.
class DirectAppUpdaterTest : public tovalin::testing::DesktopFixture {
protected:
    DirectAppUpdater& updater() { return DirectAppUpdater::shared(); }
    DirectUpdateUserDriver& driver() { return updater().driver(); }
    sim::SimulatedUpdateFramework& framework() { return desktop.updateFramework(); }

    void useFeed(Feed feed) { framework().setFeed(std::move(feed)); }
    static Feed availableFeed()
    {
        Feed feed;
        feed.result = Feed::Result::updateAvailable;
        feed.version = "1.2.0";
        return feed;
    }

    /// Starts, checks, and follows the stages and progress values the window would show.
    void startAndCheck()
    {
        // The watch is connected before the start so that the first stage is caught, and it is
        // held in a member so that it lasts beyond this helper. A notification that repeats the
        // last stage or progress value adds nothing, so the lists hold changes and not the number
        // of notifications.
        m_watch = driver().changed().connect([this] {
            if (stages.empty() || stages.back() != driver().stage())
                stages.push_back(driver().stage());
            if (auto p = driver().progress(); p && (progress.empty() || progress.back() != *p))
                progress.push_back(*p);
        });
        updater().start();
        ASSERT_TRUE(updater().canCheck());
        updater().updater()->checkForUpdates();
        settle();
    }
    /// Runs the session until it waits for the user.
    void settle() { loop.advance(5); }

    std::vector<Stage> stages;
    std::vector<double> progress;

private:
    platform::Subscription m_watch;
};

TEST_F(DirectAppUpdaterTest, InstallingAnAvailableUpdateGoesThroughEveryStage)
{
    useFeed(availableFeed());
    startAndCheck();
    EXPECT_EQ(driver().stage(), Stage::available);
    EXPECT_EQ(driver().version(), "1.2.0");
    EXPECT_EQ(UpdateStagePolicy::message(driver().stage(), driver().version()), "Tovalin Pro 1.2.0 is available.");
    EXPECT_TRUE(driver().windowShown());
    const auto front = desktop.workspace().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processIdentifier, desktop.workspace().currentApplication().processIdentifier)
        << "showing the window brings the program forward";
    EXPECT_FALSE(updater().canCheck()) << "a session is running";

    driver().chooseInstall();
    // The second press comes before the loop has run. It must not count as the answer to the later
    // install question, so the session has to stop at ready and wait for a press of its own.
    driver().chooseInstall();
    settle();
    EXPECT_EQ(driver().stage(), Stage::ready);
    EXPECT_FALSE(driver().progress());
    driver().chooseInstall();
    settle();
    EXPECT_EQ(driver().stage(), Stage::complete);

    EXPECT_EQ(stages,
        (std::vector<Stage>{Stage::checking, Stage::available, Stage::downloading, Stage::extracting, Stage::ready,
            Stage::installing, Stage::complete}));
    // Progress climbs in quarters to 1.0 during the download, then starts again from 0.0 for the
    // work that follows. The watcher drops only equal neighbours, so both 1.0 values stay in the
    // list.
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 0.0, 0.5, 1.0}));
    EXPECT_EQ(framework().record().installedVersions, std::vector<std::string>{"1.2.0"});

    // Close acknowledges; the framework ends the session and the window hides.
    driver().dismiss();
    // Hiding keeps the window object, so the driver still has a window after the session.
    EXPECT_FALSE(driver().windowShown());
    EXPECT_TRUE(driver().hasWindow());
    EXPECT_EQ(framework().record().sessionsEnded, 1);
    EXPECT_TRUE(updater().canCheck());
}

TEST_F(DirectAppUpdaterTest, CheckOutcomesEndInTheirStage)
{
    // The flag marks a session that ends before the user does anything. Only the information-only
    // update does so; the other outcomes stay open until the dismissal below.
    const struct {
        const char* name;
        Feed feed;
        Stage stage;
        bool sessionEnded;
    } cases[] = {
        {"no update", Feed{}, Stage::current, false},
        {"feed error",
            [] {
                Feed f;
                f.result = Feed::Result::error;
                return f;
            }(),
            Stage::failed, false},
        {"information only",
            [] {
                Feed f = availableFeed();
                f.informationOnly = true;
                return f;
            }(),
            Stage::failed, true},
        {"already downloaded",
            [] {
                Feed f = availableFeed();
                f.alreadyDownloaded = true;
                return f;
            }(),
            Stage::ready, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pass expects its session count to start from zero, so the feed goes in through
        // load and the record does not add up over the cases.
        framework().load(c.feed);
        updater().start();
        updater().updater()->checkForUpdates();
        settle();
        EXPECT_EQ(driver().stage(), c.stage);
        EXPECT_FALSE(driver().progress());
        EXPECT_EQ(framework().record().sessionsEnded, c.sessionEnded ? 1 : 0) << "declined at once";
        driver().dismiss();
        // For the information-only case the count is already 1 and must stay there: dismissing the
        // window afterwards may not end the session a second time.
        EXPECT_EQ(framework().record().sessionsEnded, 1);
        EXPECT_TRUE(updater().canCheck());
    }
}

TEST_F(DirectAppUpdaterTest, AnUpdateFoundDownloadedInstallsFromReady)
{
    Feed feed = availableFeed();
    feed.alreadyDownloaded = true;
    useFeed(feed);
    startAndCheck();
    // One press is enough here, because the session opens at ready and skips the available,
    // downloading and extracting stages.
    driver().chooseInstall();
    settle();
    EXPECT_EQ(stages, (std::vector<Stage>{Stage::checking, Stage::ready, Stage::installing, Stage::complete}));
}

TEST_F(DirectAppUpdaterTest, StartsOnceAndOnlyFromAnApplicationBundle)
{
    // The path does not lead to an application bundle, so the start must leave nothing behind: no
    // updater, no window and no call to the framework to make one.
    system.update([](auto& values) { values.mainBundlePath = "/home/dev/build/tovalin"; });
    updater().start();
    EXPECT_FALSE(updater().updater());
    EXPECT_FALSE(updater().canCheck());
    EXPECT_FALSE(driver().hasWindow());
    EXPECT_EQ(framework().record().updatersMade, 0);

    system.update([](auto& values) { values.mainBundlePath = "/Applications/Tovalin.app/"; });
    updater().start();
    // Repeating a successful start changes nothing, and the count of updaters made stays at 1.
    updater().start();
    EXPECT_TRUE(updater().canCheck());
    EXPECT_EQ(framework().record().updatersMade, 1);
    EXPECT_EQ(framework().record().hostBundlePath, "/Applications/Tovalin.app/");
    EXPECT_EQ(framework().record().applicationBundlePath, "/Applications/Tovalin.app/");
}

TEST_F(DirectAppUpdaterTest, FailedStartShowsFailedAndTheNextStartTriesAgain)
{
    Feed feed;
    feed.startError = "The update feed is not signed.";
    useFeed(feed);
    updater().start();
    // The framework did make an updater, but one that fails to start is not kept. That is what
    // lets the next start try again, and why the count reaches 2 below.
    EXPECT_FALSE(updater().updater());
    EXPECT_FALSE(updater().canCheck());
    EXPECT_EQ(driver().stage(), Stage::failed);
    EXPECT_TRUE(driver().windowShown());
    EXPECT_TRUE(log.lines("state").empty()) << "framework errors are shown, not logged";

    useFeed(Feed{});
    updater().start();
    EXPECT_TRUE(updater().updater());
    EXPECT_TRUE(updater().canCheck());
    EXPECT_EQ(framework().record().updatersMade, 2);
}

TEST_F(DirectAppUpdaterTest, ClosingTheWindowAnswersWhatIsPendingAndNeverWhilePreparing)
{
    Feed feed = availableFeed();
    // Each step takes one second while the loop below moves in half seconds, so the wanted stage
    // is not passed between two looks.
    feed.stepDelay = 1.0;
    const struct {
        const char* name;
        Stage stage;
        bool closes;
    } cases[] = {
        {"checking cancels the check", Stage::checking, true},
        {"available declines the update", Stage::available, true},
        {"downloading cancels the download", Stage::downloading, true},
        {"extracting", Stage::extracting, false},
        {"installing", Stage::installing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        framework().load(feed);
        updater().start();
        updater().updater()->checkForUpdates();
        loop.runUntilIdle();
        // Presses install at every question until the wanted stage appears, for at most 100 × 0.5
        // = 50 simulated seconds. The stage is compared again after the advance so that a question
        // belonging to the wanted stage itself, as with available, stays unanswered for the close
        // to deal with.
        for (int step = 0; step < 100 && driver().stage() != c.stage; ++step) {
            loop.advance(0.5);
            if (driver().stage() != c.stage && driver().hasPendingChoice())
                driver().chooseInstall();
        }
        ASSERT_EQ(driver().stage(), c.stage);

        // The answer is false in every case, even when the window goes away: the driver hides the
        // window itself and does not leave the closing to the caller.
        EXPECT_FALSE(driver().windowShouldClose());
        EXPECT_EQ(driver().windowShown(), !c.closes);
        EXPECT_EQ(framework().record().sessionsEnded, c.closes ? 1 : 0);
        EXPECT_TRUE(framework().record().installedVersions.empty());
        // After a cancelled session the extra time must change nothing. Extracting and installing
        // run on instead, to a stage that can be dismissed, which frees the updater for the next
        // case.
        loop.advance(30);
        if (c.closes)
            EXPECT_EQ(driver().stage(), c.stage) << "nothing runs after the session ended";
        else
            driver().dismiss();
    }
}

TEST_F(DirectAppUpdaterTest, ProgressNeedsAnExpectedLengthAndStopsAtOne)
{
    for (std::optional<std::uint64_t> expected :
        {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(1'500'000)}) {
        SCOPED_TRACE(expected ? "short length" : "no length");
        Feed feed = availableFeed();
        feed.expectedLength = expected;
        framework().load(feed);
        progress.clear();
        std::vector<double> downloadProgress;
        // Declared after the vector its callback fills, so it is destroyed first. Unlike the
        // fixture's watch it keeps repeated values.
        auto watch = driver().changed().connect([&] {
            if (driver().stage() == Stage::downloading && driver().progress())
                downloadProgress.push_back(*driver().progress());
        });
        updater().start();
        updater().updater()->checkForUpdates();
        settle();
        driver().chooseInstall();
        settle();
        EXPECT_EQ(driver().stage(), Stage::ready);
        // The data arrives in four parts of 1,000,000 against a stated length of 1,500,000. The
        // first gives 0.67; the second would give 1.33 and is held at 1.0, as are the last two.
        // Without a stated length there is nothing to divide by, so no progress is reported.
        if (expected)
            EXPECT_EQ(downloadProgress, (std::vector<double>{1'000'000 / 1'500'000.0, 1.0, 1.0, 1.0}));
        else
            EXPECT_TRUE(downloadProgress.empty());
        // Ends the session waiting at ready, so that the next pass can check again.
        driver().dismiss();
    }
}

TEST_F(DirectAppUpdaterTest, FrameworkAsksPermissionDismissesAndRefocusesWithoutTheDriverAnswering)
{
    Feed feed = availableFeed();
    feed.asksPermission = true;
    useFeed(feed);
    updater().start();
    loop.runUntilIdle();
    ASSERT_EQ(framework().record().permissionResponses.size(), 1u);
    // The request is answered without the user, and both the automatic checks and the system
    // profile are refused.
    EXPECT_FALSE(framework().record().permissionResponses[0].automaticUpdateChecks);
    EXPECT_FALSE(framework().record().permissionResponses[0].sendSystemProfile);
    EXPECT_FALSE(driver().hasWindow()) << "the permission request shows nothing";

    updater().updater()->checkForUpdates();
    settle();
    ASSERT_EQ(driver().stage(), Stage::available);
    // This call comes from the framework's side, so it hides the window and forgets the question.
    // The user's dismissal would answer it and end the session.
    driver().dismissInstallation();
    EXPECT_FALSE(driver().windowShown());
    EXPECT_FALSE(driver().hasPendingChoice());
    EXPECT_EQ(framework().record().sessionsEnded, 0) << "the stored reply is dropped, not called";

    int fronted = 0;
    auto watch = driver().frontRequested().connect([&] { ++fronted; });
    // Works with no question pending: the hidden window comes back and asks once to be brought to
    // the front.
    driver().showUpdateInFocus();
    EXPECT_TRUE(driver().windowShown());
    EXPECT_EQ(fronted, 1);
}

} // namespace
