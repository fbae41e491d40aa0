/*
 * Drives the simulated update framework through whole update sessions and checks the exact
 * sequence of callbacks its user driver receives. A feed description decides how a session goes,
 * the updater starts it, and the driver writes each callback down as a line and answers through
 * the replies it is handed. Nothing moves until the virtual loop is advanced, so a test can stop
 * in the middle of a session to cancel, reply or destroy the updater. The last test covers reading
 * a feed description from JSON.
 */
#include "platform/sim/SimulatedUpdateFramework.h"
#include "platform/sim/VirtualRunLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tovalin;
using namespace tovalin::platform;
using Feed = sim::UpdateFeedOptions;

namespace {

/// Records every callback as a short line and answers the way a test tells it to.
class RecordingDriver final : public UpdateUserDriver {
public:
    explicit RecordingDriver(sim::VirtualRunLoop& loop)
        : m_loop(loop)
    {
    }

    std::vector<std::string> lines;
    // When empty, the question stays unanswered and the session waits at this stage until the test
    // uses lastReply.
    std::optional<UpdateChoice> answerFound = UpdateChoice::install;
    std::optional<UpdateChoice> answerReady = UpdateChoice::install;
    // When false, errors, "no update" and "installed" are recorded but not acknowledged.
    bool acknowledge = true;
    // Set by the first callback that arrives off the main thread and not cleared again, so one
    // check at the end covers the whole run.
    bool offMain = false;
    // Holds the most recent cancel action. The one from the download replaces the one from the
    // check, so which stage a test cancels depends on how far it has advanced the loop.
    Action cancellation;
    // Kept even when the driver answers at once, so that a test can reply late or a second time.
    Reply lastReply;

    void permissionRequest(std::function<void(UpdatePermissionResponse)> reply) override
    {
        add("permission");
        // Declines what is asked; the first test finds this answer again in the framework's
        // record.
        reply({false, false});
    }
    void userInitiatedCheckStarted(Action cancel) override
    {
        add("check started");
        cancellation = std::move(cancel);
    }
    void updateFound(const UpdateItem& item, const UserUpdateState& state, Reply reply) override
    {
        // Flags are appended only when set, so a plain update reads "found 1.2.0" and one that is
        // already on disk "found 1.2.0 downloaded".
        add("found " + item.displayVersion + (item.informationOnly ? " info-only" : "")
            + (state.downloaded ? " downloaded" : ""));
        lastReply = reply;
        if (answerFound)
            reply(*answerFound);
    }
    void releaseNotesDownloaded() override { add("notes"); }
    void releaseNotesFailedToDownload(const UpdateError&) override { add("notes failed"); }
    void noUpdateFound(const UpdateError&, Action acknowledgement) override
    {
        add("no update");
        if (acknowledge)
            acknowledgement();
    }
    void updaterError(const UpdateError& error, Action acknowledgement) override
    {
        add("error " + error.description);
        if (acknowledge)
            acknowledgement();
    }
    void downloadStarted(Action cancel) override
    {
        add("download started");
        cancellation = std::move(cancel);
    }
    void expectedContentLength(std::uint64_t length) override { add("expected " + std::to_string(length)); }
    void dataReceived(std::uint64_t length) override { add("received " + std::to_string(length)); }
    void extractionStarted() override { add("extracting"); }
    // The fraction is cut to a whole percentage, so 0.5 is recorded as "extracted 50".
    void extractionProgress(double fraction) override { add("extracted " + std::to_string(int(fraction * 100))); }
    void readyToInstallAndRelaunch(Reply reply) override
    {
        // This reply is not kept: lastReply still belongs to the found update, so a session left
        // waiting here cannot be answered through it.
        add("ready");
        if (answerReady)
            reply(*answerReady);
    }
    void installing(bool, Action) override { add("installing"); }
    void installedAndRelaunched(bool, Action acknowledgement) override
    {
        add("installed");
        if (acknowledge)
            acknowledgement();
    }
    void dismissInstallation() override { add("dismissed"); }
    void showUpdateInFocus() override { add("focus"); }

private:
    void add(std::string line)
    {
        // The callbacks that are recorded pass through here, which makes this the one place to
        // check their thread.
        if (!m_loop.isMainThread())
            offMain = true;
        lines.push_back(std::move(line));
    }
    sim::VirtualRunLoop& m_loop;
};

class SimulatedUpdateFrameworkTest : public ::testing::Test {
protected:
    std::unique_ptr<Updater> startedUpdater(Feed feed)
    {
        // The feed is set before the updater is made and started. start returns an error or
        // nothing, so EXPECT_FALSE means that it succeeded.
        framework.setFeed(std::move(feed));
        auto updater = framework.makeUpdater("/Applications/Tovalin.app", "/Applications/Tovalin.app", driver);
        EXPECT_FALSE(updater->start());
        return updater;
    }

    // Declaration order matters: framework and driver are built with a reference to the loop, so
    // it must come first and be destroyed last.
    sim::VirtualRunLoop loop;
    sim::SimulatedUpdateFramework framework{loop};
    RecordingDriver driver{loop};
};

Feed availableFeed()
{
    Feed feed;
    feed.result = Feed::Result::updateAvailable;
    feed.version = "1.2.0";
    feed.expectedLength = 3000;
    // The chunks add up to the expected length, 1000 + 2000 = 3000, as in a complete download.
    feed.chunks = {1000, 2000};
    return feed;
}

} // namespace

TEST_F(SimulatedUpdateFrameworkTest, CompleteUpdateRunsThroughEveryStageOnMain)
{
    auto feed = availableFeed();
    feed.asksPermission = true;
    auto updater = startedUpdater(feed);
    std::vector<bool> canCheck;
    auto subscription = updater->observeCanCheckForUpdates([&](bool value) { canCheck.push_back(value); });

    // Lets the permission question come and be answered before the check, which fixes its place at
    // the head of the lines.
    loop.runUntilIdle();
    updater->checkForUpdates();
    loop.advance(10);

    EXPECT_EQ(driver.lines,
        (std::vector<std::string>{"permission", "check started", "found 1.2.0", "notes", "download started",
            "expected 3000", "received 1000", "received 2000", "extracting", "extracted 50", "extracted 100", "ready",
            "installing", "installed", "dismissed"}));
    EXPECT_FALSE(driver.offMain);
    // Checking is possible before the session, blocked while it runs and possible again once it is
    // dismissed.
    EXPECT_EQ(canCheck, (std::vector<bool>{true, false, true}));
    // The record is the framework's side of the story: it shows that the driver's answers arrived,
    // which the driver's own lines cannot prove.
    const auto record = framework.record();
    EXPECT_EQ(record.installedVersions, (std::vector<std::string>{"1.2.0"}));
    ASSERT_EQ(record.permissionResponses.size(), 1u);
    EXPECT_FALSE(record.permissionResponses[0].automaticUpdateChecks);
    EXPECT_EQ(record.hostBundlePath, "/Applications/Tovalin.app");
}

TEST_F(SimulatedUpdateFrameworkTest, FeedVariantsDriveTheirOwnOrders)
{
    struct Case {
        const char* name;
        Feed feed;
        std::optional<UpdateChoice> answerFound;
        std::vector<std::string> expected;
    };
    // A feed left at its defaults offers no update.
    Feed none;
    Feed failing;
    failing.result = Feed::Result::error;
    failing.checkError = "feed unreachable";
    Feed infoOnly = availableFeed();
    infoOnly.informationOnly = true;
    Feed downloaded = availableFeed();
    downloaded.alreadyDownloaded = true;
    // Failed release notes do not stop the session. As the update is already downloaded, the
    // install answer leads straight to "installing", with no download, extraction or "ready" line.
    downloaded.releaseNotesFail = true;
    Feed brokenDownload = availableFeed();
    // Without a known length there is no "expected" line, and the bytes are reported as they come.
    // One chunk of 500 arrives before the error.
    brokenDownload.expectedLength.reset();
    brokenDownload.chunks = {500};
    brokenDownload.downloadError = "connection lost";

    const std::vector<Case> cases{
        {"no update", none, UpdateChoice::install, {"check started", "no update", "dismissed"}},
        {"check error", failing, UpdateChoice::install, {"check started", "error feed unreachable", "dismissed"}},
        {"information only", infoOnly, UpdateChoice::dismiss, {"check started", "found 1.2.0 info-only", "dismissed"}},
        {"declined", availableFeed(), UpdateChoice::dismiss, {"check started", "found 1.2.0", "dismissed"}},
        {"already downloaded", downloaded, UpdateChoice::install,
            {"check started", "found 1.2.0 downloaded", "notes failed", "installing", "installed", "dismissed"}},
        {"download breaks off", brokenDownload, UpdateChoice::install,
            {"check started", "found 1.2.0", "notes", "download started", "received 500", "error connection lost",
                "dismissed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One driver serves all the cases, so its lines and its answer are set anew for each,
        // while feed and updater are replaced.
        driver.lines.clear();
        driver.answerFound = c.answerFound;
        auto updater = startedUpdater(c.feed);
        updater->checkForUpdates();
        loop.advance(10);
        EXPECT_EQ(driver.lines, c.expected);
        // Whatever ended the session, be it a refusal, an error or an installation, a new check
        // must be possible.
        EXPECT_TRUE(updater->canCheckForUpdates());
    }
}

TEST_F(SimulatedUpdateFrameworkTest, CancellingTheDownloadEndsTheSessionAndStopsTheFeed)
{
    auto updater = startedUpdater(availableFeed());
    updater->checkForUpdates();
    // Stops between the two chunks. The assertion below guards this timing: if the delay between
    // steps changed, the cancellation would test another stage.
    loop.advance(0.45);
    ASSERT_EQ(driver.lines.back(), "received 1000");
    // The driver may cancel from any thread; the session ends on main.
    std::thread([cancel = driver.cancellation] { cancel(); }).join();
    loop.advance(10);
    EXPECT_EQ(driver.lines.back(), "dismissed");
    // The second chunk was still due when the download was cancelled. Ten more seconds of virtual
    // time give it every chance to show up.
    EXPECT_EQ(std::count(driver.lines.begin(), driver.lines.end(), "received 2000"), 0);
    EXPECT_TRUE(updater->canCheckForUpdates());
}

TEST_F(SimulatedUpdateFrameworkTest, RepliesCountOnceAndCheckingDuringASessionFocusesIt)
{
    // With no automatic answer the session halts after the update is found; the release notes
    // still arrive in the meantime.
    driver.answerFound.reset();
    auto updater = startedUpdater(availableFeed());
    updater->checkForUpdates();
    loop.advance(1);
    ASSERT_EQ(driver.lines, (std::vector<std::string>{"check started", "found 1.2.0", "notes"}));
    EXPECT_FALSE(updater->canCheckForUpdates());

    // Although canCheckForUpdates is false, the call is not lost: it brings the open session into
    // focus instead of starting a second one.
    updater->checkForUpdates();
    loop.runUntilIdle();
    EXPECT_EQ(driver.lines.back(), "focus");

    // The first reply decides. The install that follows goes to the same reply and must be
    // ignored, which the empty list of installed versions proves.
    driver.lastReply(UpdateChoice::dismiss);
    driver.lastReply(UpdateChoice::install);
    loop.advance(10);
    EXPECT_EQ(driver.lines.back(), "dismissed");
    EXPECT_TRUE(framework.record().installedVersions.empty());
}

TEST_F(SimulatedUpdateFrameworkTest, FailedStartLeavesTheUpdaterUnableToCheck)
{
    Feed feed;
    feed.startError = "no feed address";
    framework.setFeed(feed);
    // Made by hand because startedUpdater expects the start to succeed.
    auto updater = framework.makeUpdater("/Applications/Tovalin.app", "/Applications/Tovalin.app", driver);
    const auto error = updater->start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, "no feed address");
    EXPECT_FALSE(updater->canCheckForUpdates());
    // After a failed start the check is ignored without any callback, not even an error.
    updater->checkForUpdates();
    loop.advance(10);
    EXPECT_TRUE(driver.lines.empty());
}

TEST_F(SimulatedUpdateFrameworkTest, DestroyedUpdaterSendsNothingMore)
{
    auto updater = startedUpdater(availableFeed());
    updater->checkForUpdates();
    loop.advance(0.15);
    // A copy of the lines so far, taken in mid-session. Destroying the updater must drop the steps
    // still waiting in the loop, and no closing "dismissed" is sent either.
    const auto seen = driver.lines;
    updater.reset();
    loop.advance(10);
    EXPECT_EQ(driver.lines, seen);
}

TEST(SimulatedUpdateFrameworkScenario, ReadsTheFeed)
{
    const auto feed = sim::updateFeedOptionsFromJson(nlohmann::json::parse(R"({
        "result": "updateAvailable", "version": "2.0", "expectedLength": null, "chunks": [10, 20],
        "startError": "bad keys", "stepDelay": 0.5
    })"));
    EXPECT_EQ(feed.result, Feed::Result::updateAvailable);
    EXPECT_EQ(feed.version, "2.0");
    // A null length means that the length is unknown, not zero.
    EXPECT_FALSE(feed.expectedLength);
    EXPECT_EQ(feed.chunks, (std::vector<std::uint64_t>{10, 20}));
    EXPECT_EQ(feed.startError, "bad keys");
    EXPECT_EQ(feed.stepDelay, 0.5);

    // Each text is valid JSON, so the fault lies in its content: an unknown result, a wrong type,
    // a negative delay and an unexpected key. The JSON library's own exceptions do not derive from
    // std::runtime_error, so the reader has to raise this error itself.
    for (const char* bad :
        {R"({"result": "maybe"})", R"({"chunks": "many"})", R"({"stepDelay": -1})", R"({"feed": 1})"})
        EXPECT_THROW(sim::updateFeedOptionsFromJson(nlohmann::json::parse(bad)), std::runtime_error) << bad;
}
