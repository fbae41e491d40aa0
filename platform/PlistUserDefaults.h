#pragma once

#include "platform/FolderLock.h"
#include "platform/KeptSettings.h"
#include "platform/Liveness.h"
#include "platform/MainQueue.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/SettingsWrite.h"
#include "platform/WorkerQueue.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tovalin::platform {

/// How a settings store treats its file beyond reading and writing it.
struct SettingsStoreOptions {
    /// The program's own keys, kept last of a file past the writer's bounds.
    OwnsKey ownsKey;
    /// How long a write waits for another process's lock on the folder.
    double longestLockWaitSeconds = FolderLock::kLongestWaitSeconds;
    /// How long the terminate path's writes wait for it, the one under way included.
    double longestLockWaitAtExitSeconds = 1;
    /// The kind of value each of the program's keys takes: a change kept beside the file that
    /// holds another is left out.
    KeyTakesValue takesValue = {};
};

/// User defaults persisted as a property list. Loading writes nothing; every write replaces the
/// whole file atomically with every key. With a main queue, the changes of one run-loop turn
/// are written together once the turn is over, so a crash loses at most that turn's changes;
/// `flush()` and destruction write what is pending. Without a queue every change is written at
/// once. A write that fails (a full or read-only disk) keeps the changes pending and, with a
/// queue, is tried again after a growing pause of a few seconds at most, so the changes reach
/// the disk soon after it is back; the success is reported.
///
/// With a main queue the disk is never touched on the main thread after loading: a write (the
/// folder lock, the other process's file, the atomic replace with its flushes) runs on a writer
/// thread of the store's own, from the values as they were when the turn ended. Changes made
/// meanwhile stay pending for the next write, which starts as soon as the one under way is taken
/// in on the main queue; reports are made there too. Only `flush()` waits for the disk.
///
/// The store never writes a file its own reader refuses: texts longer than `kLongestStoredText`
/// (identifiers and names from other applications) are left out with a report, and a file past
/// the reader's bounds is not written at all.
///
/// A file the reader takes may still hold more than the writer may write (many thousands of
/// values under one key, or one value shared past the writer's bounds): values are then left out
/// at load with a report naming them, so the store keeps a file it can write back. Keys the
/// program does not use go first, the heaviest first; its own only when none of those is left.
///
/// Several processes may keep one file, as the platform's preferences service lets them: each
/// write reads the file again first and keeps the keys this store changed since it last read
/// them, and every other key as the file holds it now (removals included); an advisory lock on
/// the folder, held from that read to the replace, keeps two processes' read-and-write from
/// crossing. A write that cannot take the lock in time writes nothing: its changes stay pending
/// and are tried again as after a failing disk. What another process wrote reaches this store's
/// values once the write is taken in, but for keys changed here meanwhile, and the observers of
/// every key it changed are told, as of a change made here.
///
/// A process stalled holding the lock (stopped, or at a slow disk) neither holds up the quit nor
/// costs its changes: the terminate path waits for the lock only briefly, then keeps the changes
/// beside the file (`keepPendingSettings`), where the next write of any process on the folder,
/// or the next start, takes them in.
///
/// A file that is not a usable property list is moved aside (one copy per reason: a later file
/// set aside for the same reason takes the earlier copy's place), the reason is reported, and
/// the store starts empty. A file that cannot be read at all (permissions, I/O, not a regular
/// file) stays where it is, is never written over, and the store starts empty.
class PlistUserDefaults final : public MemoryUserDefaults {
public:
    using Report = std::function<void(const std::string& message)>;

    using Options = SettingsStoreOptions;

    /// `writerActivity` (a virtual run loop in tests) counts the writer thread's work, so virtual
    /// time waits for a write under way.
    PlistUserDefaults(std::filesystem::path file, Report report, MainQueue* writeQueue = nullptr,
        WorkerActivity* writerActivity = nullptr, Options options = {});
    ~PlistUserDefaults() override;

    void set(std::string_view key, PropertyValue value) override;
    /// Waits for a write under way, then writes the pending changes now, held or not.
    void flush();
    /// Until `releaseWrites`, changes are kept for one later write instead of being written
    /// after their turn: the program's start-up stores its first values only once the bar
    /// shows what it should.
    void holdWrites();
    void releaseWrites();
    /// The terminate path's last write: writes what is pending and closes the store, which
    /// writes nothing more. Changes that another process's lock keeps from the file are kept
    /// beside it. False, with a report of what was lost and where it was to go, when changes
    /// could not be saved.
    bool saveBeforeExit();

    const std::filesystem::path& file() const { return m_file; }
    /// `$XDG_CONFIG_HOME/tovalin/<bundleIdentifier>.plist`, or `~/.config/...` without it.
    static std::filesystem::path defaultLocation(const std::string& bundleIdentifier);

private:
    /// Reads the file; `takenIn` and `modified` tell which changes kept beside it the file has
    /// taken in, and when it was written.
    void load(std::set<std::string, std::less<>>& takenIn, int64_t& modified);
    /// Takes in the changes another run kept beside the file, but those it has taken in; the
    /// first write puts them in it.
    void takeInPendingSettings(std::set<std::string, std::less<>> takenIn, int64_t modified);
    /// At exit, when another process holds the folder's lock: keeps the changes beside the file.
    /// False when they could not be kept. Called with `m_mutex` held.
    bool keepChangesBeside();
    /// What the store keeps of a file's values: each as `set` would store it, and within the
    /// writer's bounds.
    PropertyValue::Dictionary keptOf(PropertyValue::Dictionary root);
    /// Reports what a reading of the changes kept beside the file found, each line once a run.
    void reportOfPending(const std::vector<std::string>& reports);
    void didChange(std::string_view key) override;
    void scheduleWrite();
    /// On the main queue: hands the pending changes to the writer thread, unless a write is
    /// under way (its end starts the next).
    void startWrite();
    /// What the next write starts from; the pending keys move to the write. Called with the lock held.
    SettingsWriteRequest takeRequest();
    /// Runs one write on the writer thread (or, without one, on this thread) and, once it is
    /// done, leaves its outcome for `collectWrite` or `flush`.
    void runWrite(SettingsWriteRequest request);
    /// On the main queue: takes in the write the writer finished, and starts the next when
    /// changes wait for it.
    void collectWrite();
    /// Waits until no write is under way, taking in the one that finished. Called with the lock held.
    void awaitWrite(std::unique_lock<std::mutex>& lock);
    /// Takes a finished write's outcome into the store's values and state; the keys whose values
    /// another process's file changed wait in `m_changedThere`. Called with the lock held.
    void finishWrite(SettingsWriteOutcome outcome);
    /// Tells the observers of the keys another process's file changed. Called without the lock.
    void tellChangesFromThere();
    void writeFailed(const std::string& why, bool worthRetrying);

    const std::filesystem::path m_file;
    const Report m_report;
    MainQueue* const m_queue;
    const Options m_options;

    /// Guards every member from here to `m_held`. Never held across disk I/O, so the main thread
    /// waits for it only as long as the writer takes to hand in an outcome.
    std::mutex m_mutex;
    /// Signalled when a write ends.
    std::condition_variable m_writeEnded;
    /// False when the file found at start could not be read: it is never written over.
    bool m_writable = true;
    /// Changes wait to be written.
    bool m_dirty = false;
    bool m_closed = false;
    int m_failedWrites = 0;
    std::string m_lastFailure;
    /// The last write failed for another process's lock on the folder.
    bool m_lastFailureLock = false;
    /// The terminate path is saving: a write that cannot take the lock is neither reported nor
    /// tried again.
    bool m_exiting = false;
    /// The keys set or removed since the file was last read or written, but for those of the
    /// write under way: they win over the file's.
    std::set<std::string, std::less<>> m_changedHere;
    /// The keys changed before the write under way began: it writes them; should it fail they
    /// are pending again.
    std::set<std::string, std::less<>> m_changedInWrite;
    /// The file as this store last read or wrote it; another file there was written by another process.
    FileIdentity m_seen;
    /// What was reported of the changes kept beside the file.
    std::set<std::string, std::less<>> m_saidOfPending;
    /// Keys whose values a write took from another process's file, until their observers are told.
    std::vector<std::string> m_changedThere;
    /// A write is under way, from its start until its outcome is taken in.
    bool m_writing = false;
    /// The outcome of the writer thread's write, until it is taken in.
    std::optional<SettingsWriteOutcome> m_finished;
    WorkSlot m_retry;
    bool m_writeScheduled = false;
    bool m_held = false;

    /// Cuts short the writer's wait for the folder's lock at exit; read by the writer thread.
    LockWaitLimit m_lockWaitLimit;

    /// Unchanged after construction; work posted to the main queue checks it.
    Liveness m_liveness;

    /// The writer thread, with a main queue only; it sleeps while nothing is pending.
    std::unique_ptr<WorkerQueue> m_writer;
};

} // namespace tovalin::platform
