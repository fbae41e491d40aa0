#include "platform/PlistUserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/KeptSettings.h"
#include "platform/PendingSettings.h"
#include "platform/PlistCodec.h"
#include "platform/SettingsMerge.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

/// Pauses before trying a failed write again: doubling from the first, never past the last.
constexpr double kFirstRetrySeconds = 1;
constexpr double kLongestRetrySeconds = 5;
/// Of the keys another program keeps in the file, this many are named where values were left
/// out; every one of the program's own is.
constexpr size_t kMostOtherKeysNamed = 20;

/// The keys left out of a file past the writer's bounds, as the report names them: the program's
/// own in full, the others up to a few and then their count.
std::string leftOutKeys(const KeptSettings& kept)
{
    const size_t others = kept.pastBoundsLeftOut.size() - kept.ownLeftOut;
    std::string keys;
    for (size_t i = 0; i < kept.pastBoundsLeftOut.size(); ++i) {
        if (i == kMostOtherKeysNamed && i < others)
            keys += " and " + std::to_string(others - i) + " more of keys this program does not use";
        if (i >= kMostOtherKeysNamed && i < others)
            continue;
        keys += (i == 0 ? "\"" : ", \"") + kept.pastBoundsLeftOut[i] + "\"";
    }
    return keys;
}

} // namespace

PlistUserDefaults::PlistUserDefaults(
    fs::path file, Report report, MainQueue* writeQueue, WorkerActivity* writerActivity, Options options)
    : m_file(std::move(file))
    , m_report(std::move(report))
    , m_queue(writeQueue)
    , m_options(std::move(options))
{
    std::set<std::string, std::less<>> takenIn;
    int64_t modified = 0;
    load(takenIn, modified);
    takeInPendingSettings(std::move(takenIn), modified);
    if (m_queue)
        m_writer = std::make_unique<WorkerQueue>("tovalin.settings-writer", writerActivity);
}

PlistUserDefaults::~PlistUserDefaults()
{
    flush();
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_writer.reset();
}

void PlistUserDefaults::load(std::set<std::string, std::less<>>& takenIn, int64_t& modified)
{
    for (const auto& leftover : removeAbandonedTemporaries(m_file))
        m_report("removed " + leftover.string() + ", left by a write that never finished");
    // A link is followed: the file it leads to is read, moved aside and written.
    const fs::path target = followLinks(m_file);
    SettingsFileRead read = readSettingsFile(target);
    if (read.error == ENOENT)
        return;
    if (read.error != 0 || !read.notRegular.empty()) {
        const std::string why = read.error != 0 ? std::strerror(read.error) : "it is " + read.notRegular;
        m_report("defaults file " + m_file.string() + " cannot be read (" + why
            + "); it is left as it is, the program starts from defaults and will not save over it");
        m_writable = false;
        return;
    }
    std::string whyNot;
    PlistLeftOut leftOut;
    if (auto root = decodePlist(read.bytes, &whyNot, &leftOut, m_options.ownsKey)) {
        if (leftOut.count > 0)
            m_report("defaults file " + m_file.string() + ": " + leftOut.describe() + "; the rest is read");
        m_seen = read.identity;
        takenIn = takePendingTakenInOut(*root);
        modified = read.identity.modifiedNanoseconds;
        replaceAll(keptOf(std::move(*root)));
        return;
    }
    SetAside aside = setSettingsFileAside(m_file, target, whyNot, " and starting from defaults");
    m_report(aside.report);
    m_writable = aside.moved;
}

void PlistUserDefaults::takeInPendingSettings(std::set<std::string, std::less<>> takenIn, int64_t modified)
{
    for (const auto& leftover : removeAbandonedPendingTemporaries(m_file))
        m_report("removed " + leftover.string() + ", left by a write that never finished");
    if (!m_writable)
        return;
    // A start looks whether or not the signal is there: runs before it kept changes without one.
    const auto files = pendingSettingsFiles(m_file);
    if (files.empty())
        return;
    const PropertyValue::Dictionary inFile = snapshot();
    PropertyValue::Dictionary values = inFile;
    std::vector<std::string> reports;
    applyPendingSettings(files, PendingBase{modified != 0 ? &inFile : nullptr, std::move(takenIn), modified, false},
        values, m_options.takesValue, reports);
    reportOfPending(reports);
    replaceAll(keptOf(std::move(values)));
    // Written at the first chance: that write takes them into the file under the lock and removes
    // them.
    signalPendingSettings(m_file);
    m_dirty = true;
}

void PlistUserDefaults::reportOfPending(const std::vector<std::string>& reports)
{
    for (const auto& report : reports)
        if (m_saidOfPending.insert(report).second)
            m_report(report);
}

PropertyValue::Dictionary PlistUserDefaults::keptOf(PropertyValue::Dictionary root)
{
    KeptSettings kept = keptSettingsOf(std::move(root), m_options.ownsKey);
    const size_t leftOut = kept.overlongLeftOut;
    if (leftOut > 0)
        m_report("defaults file " + m_file.string() + ": " + std::to_string(leftOut)
            + (leftOut == 1 ? " value" : " values") + " left out, each a text longer than "
            + std::to_string(kLongestStoredText) + " bytes or holding one");
    if (!kept.pastBoundsLeftOut.empty()) {
        m_report("defaults file " + m_file.string() + ": the values under " + leftOutKeys(kept)
            + " left out, as with them the file would be refused once written, or leave no room for changes ("
            + kept.pastBoundsFault + "); the others are kept");
        // Written at the first chance, so the next start finds a file it keeps whole.
        m_dirty = true;
    }
    return std::move(kept.values);
}

void PlistUserDefaults::set(std::string_view key, PropertyValue value)
{
    size_t leftOut = 0;
    std::string whyNot;
    auto kept = storableForm(key, std::move(value), &leftOut, &whyNot);
    if (!kept) {
        m_report("defaults: not storing \"" + std::string(key) + "\": it holds " + whyNot);
        return;
    }
    if (leftOut > 0)
        m_report("defaults: \"" + std::string(key) + "\" stored without " + std::to_string(leftOut)
            + (leftOut == 1 ? " entry" : " entries") + " holding a text longer than "
            + std::to_string(kLongestStoredText) + " bytes");
    MemoryUserDefaults::set(key, std::move(*kept));
}

void PlistUserDefaults::didChange(std::string_view key)
{
    {
        std::lock_guard lock(m_mutex);
        m_dirty = true;
        m_changedHere.emplace(key);
        if (m_held)
            return;
    }
    if (m_queue)
        scheduleWrite();
    else
        flush();
}

void PlistUserDefaults::scheduleWrite()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_writeScheduled || !m_dirty)
            return;
        m_writeScheduled = true;
    }
    m_queue->async([this, alive = m_liveness.token()] {
        if (alive.alive())
            startWrite();
    });
}

void PlistUserDefaults::holdWrites()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void PlistUserDefaults::releaseWrites()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    if (m_queue)
        scheduleWrite();
    else
        flush();
}

void PlistUserDefaults::startWrite()
{
    SettingsWriteRequest request;
    {
        std::lock_guard lock(m_mutex);
        m_writeScheduled = false;
        if (m_writing || !m_dirty || !m_writable || m_closed)
            return;
        m_retry.cancel();
        request = takeRequest();
    }
    runWrite(std::move(request));
}

SettingsWriteRequest PlistUserDefaults::takeRequest()
{
    m_writing = true;
    m_dirty = false;
    m_changedInWrite = std::move(m_changedHere);
    m_changedHere.clear();
    return SettingsWriteRequest{snapshot(), m_changedInWrite, m_seen, m_options.ownsKey, m_options.takesValue,
        m_options.longestLockWaitSeconds, &m_lockWaitLimit};
}

void PlistUserDefaults::runWrite(SettingsWriteRequest request)
{
    if (!m_writer) {
        SettingsWriteOutcome outcome = writeSettings(m_file, std::move(request));
        {
            std::lock_guard lock(m_mutex);
            finishWrite(std::move(outcome));
            m_writeEnded.notify_all();
        }
        tellChangesFromThere();
        return;
    }
    m_writer->async([this, request = std::move(request), alive = m_liveness.token()]() mutable {
        SettingsWriteOutcome outcome = writeSettings(m_file, std::move(request));
        {
            std::lock_guard lock(m_mutex);
            m_finished = std::move(outcome);
            m_writeEnded.notify_all();
        }
        m_queue->async([this, alive] {
            if (alive.alive())
                collectWrite();
        });
    });
}

void PlistUserDefaults::collectWrite()
{
    bool startNext = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_finished)
            return; // `flush` took it in
        // A change made during a write that failed is tried at once, as any change is; without
        // one, the pause before the next try holds.
        const bool changedMeanwhile = !m_changedHere.empty();
        const bool written = m_finished->written;
        finishWrite(std::move(*std::exchange(m_finished, std::nullopt)));
        startNext = m_dirty && !m_held && (written || changedMeanwhile);
    }
    tellChangesFromThere();
    if (startNext)
        startWrite();
}

void PlistUserDefaults::flush()
{
    std::unique_lock lock(m_mutex);
    m_writeScheduled = false;
    awaitWrite(lock);
    m_retry.cancel();
    if (m_dirty && m_writable && !m_closed) {
        SettingsWriteRequest request = takeRequest();
        lock.unlock();
        runWrite(std::move(request));
        lock.lock();
        awaitWrite(lock);
    }
    lock.unlock();
    tellChangesFromThere();
}

void PlistUserDefaults::awaitWrite(std::unique_lock<std::mutex>& lock)
{
    m_writeEnded.wait(lock, [this] { return !m_writing || m_finished; });
    if (m_finished)
        finishWrite(std::move(*std::exchange(m_finished, std::nullopt)));
}

void PlistUserDefaults::finishWrite(SettingsWriteOutcome outcome)
{
    m_writing = false;
    for (const auto& report : outcome.reports)
        m_report(report);
    reportOfPending(outcome.pendingReports);
    if (!outcome.writable)
        m_writable = false;
    if (outcome.fromFile) {
        // A key changed since the write began wins over the file as the write's own keys did.
        auto changed = m_changedHere;
        changed.insert(m_changedInWrite.begin(), m_changedInWrite.end());
        const PropertyValue::Dictionary before = snapshot();
        PropertyValue::Dictionary after = mergedSettings(before, *outcome.fromFile, changed);
        for (const auto& key : keysThatDiffer(before, after))
            m_changedThere.push_back(key);
        replaceAll(std::move(after));
    }
    m_seen = outcome.seen;
    if (!outcome.written) {
        m_changedHere.merge(m_changedInWrite);
        m_changedInWrite.clear();
        m_dirty = true;
        m_lastFailureLock = outcome.lockBusy;
        if (outcome.failure) {
            // At exit the changes go beside the file instead, and that is what is reported.
            if (!(m_exiting && outcome.lockBusy))
                writeFailed(*outcome.failure, outcome.worthRetrying);
            m_lastFailure = *outcome.failure;
        }
        return;
    }
    m_lastFailureLock = false;
    m_changedInWrite.clear();
    m_lastFailure.clear();
    // The next write takes in more of them.
    if (outcome.morePending)
        m_dirty = true;
    if (m_failedWrites > 0) {
        m_report("defaults saved after " + std::to_string(m_failedWrites)
            + (m_failedWrites == 1 ? " failed write" : " failed writes"));
        m_failedWrites = 0;
    }
}

void PlistUserDefaults::tellChangesFromThere()
{
    std::vector<std::string> changed;
    {
        std::lock_guard lock(m_mutex);
        changed.swap(m_changedThere);
    }
    for (const auto& key : changed)
        notifyChanged(key);
}

void PlistUserDefaults::writeFailed(const std::string& why, bool worthRetrying)
{
    ++m_failedWrites;
    const bool retry = worthRetrying && m_queue;
    const double pause = std::min(kLongestRetrySeconds, kFirstRetrySeconds * (1 << std::min(m_failedWrites - 1, 8)));
    const std::string next = retry ? " and tried again in " + std::to_string(static_cast<int>(pause)) + " s"
        : worthRetrying            ? " and written with the next change"
                                   : "";
    // A disk that stays full fails the same way every few seconds: that is said once.
    if (why != m_lastFailure)
        m_report("defaults not saved: " + why + "; the changes are kept" + next);
    if (retry) {
        m_retry.replace(m_queue->asyncAfter(pause, [this, alive = m_liveness.token()] {
            if (alive.alive())
                startWrite();
        }));
    }
}

bool PlistUserDefaults::saveBeforeExit()
{
    bool onlyTakingIn = false;
    {
        std::lock_guard lock(m_mutex);
        m_exiting = true;
        // Changes another run kept beside the file are taken in by this last write too, even when
        // this run has none of its own; should it fail, nothing of this run's is lost. A write
        // under way holds this run's changes, though the store has none waiting.
        if (!m_dirty && !m_writing && m_writable && pendingSettingsSignalled(m_file))
            m_dirty = onlyTakingIn = true;
    }
    m_lockWaitLimit.endWaitsWithin(m_options.longestLockWaitAtExitSeconds);
    flush();
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_retry.cancel();
    if (!m_dirty || onlyTakingIn || (m_writable && m_lastFailureLock && keepChangesBeside()))
        return true;
    const std::string why
        = m_writable ? m_lastFailure : "the file found at start could not be read, so it is not written over";
    m_report("the changed settings could not be saved to " + m_file.string() + " (" + why + "); they are lost");
    return false;
}

bool PlistUserDefaults::keepChangesBeside()
{
    // Nothing changed here (the store only meant to trim the file): nothing is lost.
    if (m_changedHere.empty())
        return true;
    try {
        const fs::path kept = keepPendingSettings(m_file, snapshot(), m_changedHere);
        m_report("another process holds the lock on " + m_file.parent_path().string()
            + ", so the changed settings are kept in " + kept.string() + "; the next write of " + m_file.string()
            + " takes them in");
        m_dirty = false;
        return true;
    } catch (const fs::filesystem_error& error) {
        m_lastFailure += "; nor could they be kept beside it: " + std::string(error.what());
        return false;
    }
}

fs::path PlistUserDefaults::defaultLocation(const std::string& bundleIdentifier)
{
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        base = fs::temp_directory_path();
    return base / "tovalin" / (bundleIdentifier + ".plist");
}

} // namespace tovalin::platform
