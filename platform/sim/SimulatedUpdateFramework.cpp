/*
 * Plays a software update against a driver, as a chain of delayed steps on the main queue. A check
 * copies the feed and opens a numbered session; each step calls the driver, then schedules the
 * next step or waits for a reply. Steps and replies carry the session's number and do nothing once
 * that session is over. All paths finish in `endSession`, which makes the next check possible. The
 * feed and the record are shared between framework and updaters behind one mutex, which is not
 * held while the driver is called.
 */
#include "platform/sim/SimulatedUpdateFramework.h"

#include "platform/WorkItem.h"

#include <atomic>

namespace tovalin::sim {

using namespace tovalin::platform;

namespace {

using Feed = UpdateFeedOptions;

/// One updater and its sessions. Everything runs on the main thread; the replies handed to the
/// driver hop there, hold this state weakly and are dropped once their session is over.
class UpdaterState final : public std::enable_shared_from_this<UpdaterState> {
public:
    UpdaterState(
        MainQueue& mainQueue, UpdateUserDriver& driver, std::shared_ptr<SimulatedUpdateFramework::Shared> shared)
        : m_mainQueue(mainQueue)
        , m_driver(driver)
        , m_shared(std::move(shared))
    {
    }

    ~UpdaterState()
    {
        // The queued blocks hold only weak pointers, so they could not reach this object anyway;
        // cancelling also takes them off as pending work.
        for (const auto& item : m_steps)
            item.cancel();
    }

    std::optional<UpdateError> start();
    bool canCheck() const { return m_canCheck; }
    Subscription observeCanCheck(std::function<void(bool)> handler)
    {
        // The handler hears the current value at once, before it is connected, so a subscriber
        // needs no separate query for its starting state.
        handler(m_canCheck);
        return m_canCheckChanged.connect(std::move(handler));
    }
    void checkForUpdates();

private:
    using Step = std::function<void(UpdaterState&)>;

    void setCanCheck(bool value)
    {
        // Observers are told of changes only; setting the same value again emits nothing.
        if (m_canCheck == value)
            return;
        m_canCheck = value;
        m_canCheckChanged.emit(value);
    }
    /// Runs `step` `delay` seconds from now if the current session is still running.
    void schedule(double delay, Step step);
    /// A one-shot callback for the driver that runs `step` on the main thread within this session.
    std::function<void()> sessionAction(Step step);
    UpdateUserDriver::Reply sessionReply(std::function<void(UpdaterState&, UpdateChoice)> step);

    void deliverResult();
    void askToInstall(UpdateChoice choice);
    void download();
    void receiveChunk(std::size_t index);
    void extract(std::size_t index);
    void install();
    void endSession();

    MainQueue& m_mainQueue;
    UpdateUserDriver& m_driver;
    std::shared_ptr<SimulatedUpdateFramework::Shared> m_shared;
    bool m_started = false;
    bool m_permissionAsked = false;
    bool m_canCheck = false;
    Signal<bool> m_canCheckChanged;
    // Goes up by one with each check. A callback made in session 1 and used during session 2 finds
    // a different number here and is dropped.
    std::uint64_t m_session = 0;
    bool m_sessionRunning = false;
    // The session's own copy, taken when the check starts. Replacing the shared feed midway does
    // not alter the running session, and steps read it without the lock.
    Feed m_feed;
    /// The session's scheduled steps, cancelled when it ends.
    std::vector<WorkItem> m_steps;
};

// Holds the strong reference to the state, while queued blocks and driver replies hold weak ones.
// Destroying the updater therefore ends its session without waiting for outstanding callbacks.
class SimulatedUpdater final : public Updater {
public:
    explicit SimulatedUpdater(std::shared_ptr<UpdaterState> state)
        : m_state(std::move(state))
    {
    }
    std::optional<UpdateError> start() override { return m_state->start(); }
    bool canCheckForUpdates() const override { return m_state->canCheck(); }
    Subscription observeCanCheckForUpdates(std::function<void(bool)> handler) override
    {
        return m_state->observeCanCheck(std::move(handler));
    }
    void checkForUpdates() override { m_state->checkForUpdates(); }

private:
    std::shared_ptr<UpdaterState> m_state;
};

std::optional<UpdateError> UpdaterState::start()
{
    // A repeated start succeeds without doing anything. A failed one leaves `m_started` false, so
    // `start` can be tried again with another feed.
    if (m_started)
        return std::nullopt;
    Feed feed;
    {
        std::lock_guard lock(m_shared->mutex);
        feed = m_shared->feed;
    }
    if (feed.startError)
        return UpdateError{4001, *feed.startError};
    m_started = true;
    setCanCheck(true);
    if (feed.asksPermission && !m_permissionAsked) {
        m_permissionAsked = true;
        // Queued, so the request runs as its own block on the main queue and is skipped if the
        // updater is gone by then.
        m_mainQueue.async([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self)
                return;
            // Copies of a `std::function` each copy their captures; sharing the flag through a
            // pointer makes the first answer count across all copies.
            auto answered = std::make_shared<std::atomic<bool>>(false);
            self->m_driver.permissionRequest([weak, answered](UpdatePermissionResponse response) {
                if (answered->exchange(true))
                    return;
                if (auto state = weak.lock()) {
                    // The answer belongs to no session and is recorded on whichever thread gives
                    // it, hence the lock.
                    std::lock_guard lock(state->m_shared->mutex);
                    state->m_shared->record.permissionResponses.push_back(response);
                }
            });
        });
    }
    return std::nullopt;
}

void UpdaterState::checkForUpdates()
{
    if (!m_started)
        return;
    // A check during a session opens no second one and is not counted in `checks`; it only asks
    // the driver to bring the update forward.
    if (m_sessionRunning) {
        m_mainQueue.async([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->m_driver.showUpdateInFocus();
        });
        return;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_feed = m_shared->feed;
        ++m_shared->record.checks;
    }
    // Both must be set before `schedule`, which captures the number and later requires the session
    // to be running.
    ++m_session;
    m_sessionRunning = true;
    setCanCheck(false);
    schedule(0.0, [](UpdaterState& self) {
        self.m_driver.userInitiatedCheckStarted(self.sessionAction([](UpdaterState& s) { s.endSession(); }));
        self.schedule(self.m_feed.stepDelay, [](UpdaterState& s) { s.deliverResult(); });
    });
}

void UpdaterState::schedule(double delay, Step step)
{
    // Drops finished steps first, so the list stays short however many chunks a download has.
    std::erase_if(m_steps, [](const WorkItem& item) { return !item.isPending(); });
    m_steps.push_back(
        m_mainQueue.asyncAfter(delay, [weak = weak_from_this(), session = m_session, step = std::move(step)] {
            auto self = weak.lock();
            if (self && self->m_sessionRunning && self->m_session == session)
                step(*self);
        }));
}

// Binds the callback to the session current when it is made, not when it is called. The first call
// uses it up, even if it comes too late to have an effect. The queue is captured by reference
// because the state may already be gone, so the queue must outlive every callback the driver
// keeps.
std::function<void()> UpdaterState::sessionAction(Step step)
{
    auto used = std::make_shared<std::atomic<bool>>(false);
    return [weak = weak_from_this(), session = m_session, used, step = std::move(step), &queue = m_mainQueue] {
        if (used->exchange(true))
            return;
        queue.runOnMain([weak, session, step] {
            auto self = weak.lock();
            if (self && self->m_sessionRunning && self->m_session == session)
                step(*self);
        });
    };
}

// Works like `sessionAction`, but passes the user's choice on to the step.
UpdateUserDriver::Reply UpdaterState::sessionReply(std::function<void(UpdaterState&, UpdateChoice)> step)
{
    auto used = std::make_shared<std::atomic<bool>>(false);
    return [weak = weak_from_this(), session = m_session, used, step = std::move(step), &queue = m_mainQueue](
               UpdateChoice choice) {
        if (used->exchange(true))
            return;
        queue.runOnMain([weak, session, step, choice] {
            auto self = weak.lock();
            if (self && self->m_sessionRunning && self->m_session == session)
                step(*self, choice);
        });
    };
}

void UpdaterState::deliverResult()
{
    switch (m_feed.result) {
    // With no update or an error, nothing more is scheduled: the session stays open, and checking
    // stays disabled, until the driver acknowledges the message.
    case Feed::Result::noUpdate:
        m_driver.noUpdateFound(
            UpdateError{1001, "You’re up to date."}, sessionAction([](UpdaterState& s) { s.endSession(); }));
        return;
    case Feed::Result::error:
        m_driver.updaterError(
            UpdateError{2001, m_feed.checkError}, sessionAction([](UpdaterState& s) { s.endSession(); }));
        return;
    case Feed::Result::updateAvailable:
        break;
    }
    const UpdateItem item{m_feed.version, m_feed.build, m_feed.informationOnly};
    // An information-only entry is never reported as downloaded, even when the feed sets both
    // flags.
    const UserUpdateState state{m_feed.alreadyDownloaded && !m_feed.informationOnly, true};
    m_driver.updateFound(
        item, state, sessionReply([](UpdaterState& s, UpdateChoice choice) { s.askToInstall(choice); }));
    // The notes load alongside the user's decision.
    schedule(0.0, [](UpdaterState& s) {
        if (s.m_feed.releaseNotesFail)
            s.m_driver.releaseNotesFailedToDownload(UpdateError{3001, "The release notes could not be loaded."});
        else
            s.m_driver.releaseNotesDownloaded();
    });
}

void UpdaterState::askToInstall(UpdateChoice choice)
{
    // With nothing to install, an information-only entry ends the session whatever the choice.
    if (choice == UpdateChoice::dismiss || m_feed.informationOnly) {
        endSession();
        return;
    }
    if (m_feed.alreadyDownloaded)
        schedule(m_feed.stepDelay, [](UpdaterState& s) { s.install(); });
    else
        schedule(m_feed.stepDelay, [](UpdaterState& s) { s.download(); });
}

void UpdaterState::download()
{
    m_driver.downloadStarted(sessionAction([](UpdaterState& s) { s.endSession(); }));
    schedule(m_feed.stepDelay, [](UpdaterState& s) {
        if (s.m_feed.expectedLength)
            s.m_driver.expectedContentLength(*s.m_feed.expectedLength);
        s.receiveChunk(0);
    });
}

// Sends one chunk per step, then moves on to extraction. With the default four chunks and a 0.1 s
// delay, counted from `downloadStarted`: the length comes at 0.1, chunks at 0.2 to 0.5, and
// extraction starts at 0.6. An empty list goes straight to the closing step.
void UpdaterState::receiveChunk(std::size_t index)
{
    if (index < m_feed.chunks.size()) {
        schedule(m_feed.stepDelay, [index](UpdaterState& s) {
            s.m_driver.dataReceived(s.m_feed.chunks[index]);
            s.receiveChunk(index + 1);
        });
        return;
    }
    schedule(m_feed.stepDelay, [](UpdaterState& s) {
        if (s.m_feed.downloadError) {
            s.m_driver.updaterError(UpdateError{2002, *s.m_feed.downloadError},
                s.sessionAction([](UpdaterState& self) { self.endSession(); }));
            return;
        }
        s.m_driver.extractionStarted();
        s.extract(0);
    });
}

// Follows the same pattern as `receiveChunk`: with the default two progress values, extraction
// started at 0.6 reports at 0.7 and 0.8 and is ready at 0.9.
void UpdaterState::extract(std::size_t index)
{
    if (index < m_feed.extractionProgress.size()) {
        schedule(m_feed.stepDelay, [index](UpdaterState& s) {
            s.m_driver.extractionProgress(s.m_feed.extractionProgress[index]);
            s.extract(index + 1);
        });
        return;
    }
    schedule(m_feed.stepDelay, [](UpdaterState& s) {
        s.m_driver.readyToInstallAndRelaunch(s.sessionReply([](UpdaterState& self, UpdateChoice choice) {
            if (choice == UpdateChoice::install)
                self.schedule(self.m_feed.stepDelay, [](UpdaterState& state) { state.install(); });
            else
                self.endSession();
        }));
    });
}

void UpdaterState::install()
{
    // The simulated program is not terminated, so there is nothing to retry.
    m_driver.installing(false, [] {});
    schedule(m_feed.stepDelay, [](UpdaterState& s) {
        {
            // The version is recorded before the driver hears of it, and the lock is released
            // first, so the driver can call `record()` from its callback and find the version
            // there.
            std::lock_guard lock(s.m_shared->mutex);
            s.m_shared->record.installedVersions.push_back(s.m_feed.version);
        }
        s.m_driver.installedAndRelaunched(true, s.sessionAction([](UpdaterState& self) { self.endSession(); }));
    });
}

// Order matters: steps are cancelled and the session marked as over before the driver is called,
// so nothing from it can still run. Checking is enabled last; an observer that reacts by starting
// a check then opens a new session instead of refocusing the old one.
void UpdaterState::endSession()
{
    for (const auto& item : m_steps)
        item.cancel();
    m_steps.clear();
    m_sessionRunning = false;
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->record.sessionsEnded;
    }
    m_driver.dismissInstallation();
    setCanCheck(true);
}

} // namespace

SimulatedUpdateFramework::SimulatedUpdateFramework(MainQueue& mainQueue, UpdateFeedOptions feed)
    : m_mainQueue(mainQueue)
    , m_shared(std::make_shared<Shared>())
{
    // No lock needed: nothing else holds the shared state yet.
    m_shared->feed = std::move(feed);
}

SimulatedUpdateFramework::~SimulatedUpdateFramework() = default;

std::unique_ptr<Updater> SimulatedUpdateFramework::makeUpdater(
    std::string hostBundlePath, std::string applicationBundlePath, UpdateUserDriver& driver)
{
    {
        // The count grows with each updater, while the paths are those of the latest call.
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->record.updatersMade;
        m_shared->record.hostBundlePath = std::move(hostBundlePath);
        m_shared->record.applicationBundlePath = std::move(applicationBundlePath);
    }
    return std::make_unique<SimulatedUpdater>(std::make_shared<UpdaterState>(m_mainQueue, driver, m_shared));
}

void SimulatedUpdateFramework::load(UpdateFeedOptions feed)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->feed = std::move(feed);
    // A session already running adds to the fresh record when it ends, which can then show one
    // session ended and no checks.
    m_shared->record = Record{};
}

void SimulatedUpdateFramework::setFeed(UpdateFeedOptions feed)
{
    std::lock_guard lock(m_shared->mutex);
    // Unlike `load`, this keeps the record.
    m_shared->feed = std::move(feed);
}

UpdateFeedOptions SimulatedUpdateFramework::feed() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->feed;
}

SimulatedUpdateFramework::Record SimulatedUpdateFramework::record() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->record;
}

} // namespace tovalin::sim
