#pragma once

#include "platform/Liveness.h"
#include "platform/MainQueue.h"
#include "platform/MemoryUserDefaults.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace tovalin::platform {

/// Tells one file on disk from another, so a file this store wrote or read is not read again.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// User defaults persisted as a property list. Loading writes nothing; every write replaces the
/// whole file atomically with every key. With a main queue, the changes of one run-loop turn
/// are written together once the turn is over, so a crash loses at most that turn's changes;
/// `flush()` and destruction write what is pending. Without a queue every change is written at
/// once. A write that fails (a full or read-only disk) keeps the changes pending and, with a
/// queue, is tried again after a growing pause of a few seconds at most, so the changes reach
/// the disk soon after it is back; the success is reported.
///
/// The store never writes a file its own reader refuses: texts longer than `kLongestStoredText`
/// (identifiers and names from other applications) are left out with a report, and a file past
/// the reader's bounds is not written at all.
///
/// A file the reader takes may still hold more than the writer may write (many thousands of
/// values under one key, or one value shared past the writer's bounds): the heaviest values are
/// then left out at load with a report, so the store keeps a file it can write back.
///
/// Several processes may keep one file, as the platform's preferences service lets them: each
/// write reads the file again first and keeps the keys this store changed since it last read
/// them, and every other key as the file holds it now (removals included); an advisory lock on
/// the folder keeps two processes' read-and-write from crossing. What another process wrote
/// reaches this store's values then, without telling its observers.
///
/// A file that is not a usable property list is moved aside (one copy per reason: a later file
/// set aside for the same reason takes the earlier copy's place), the reason is reported, and
/// the store starts empty. A file that cannot be read at all (permissions, I/O, not a regular
/// file) stays where it is, is never written over, and the store starts empty.
class PlistUserDefaults final : public MemoryUserDefaults {
public:
    using Report = std::function<void(const std::string& message)>;

    PlistUserDefaults(std::filesystem::path file, Report report, MainQueue* writeQueue = nullptr);
    ~PlistUserDefaults() override;

    void set(std::string_view key, PropertyValue value) override;
    /// Writes the pending changes now, held or not.
    void flush();
    /// Until `releaseWrites`, changes are kept for one later write instead of being written
    /// after their turn: the program's start-up stores its first values only once the bar
    /// shows what it should.
    void holdWrites();
    void releaseWrites();
    /// The terminate path's last write: writes what is pending and closes the store, which
    /// writes nothing more. False, with a report of what was lost and where it was to go, when
    /// changes could not be saved.
    bool saveBeforeExit();

    const std::filesystem::path& file() const { return m_file; }
    /// `$XDG_CONFIG_HOME/tovalin/<bundleIdentifier>.plist`, or `~/.config/...` without it.
    static std::filesystem::path defaultLocation(const std::string& bundleIdentifier);

private:
    void load();
    /// What the store keeps of a file's values: each as `set` would store it, and within the
    /// writer's bounds.
    PropertyValue::Dictionary keptOf(PropertyValue::Dictionary root);
    void setAside(const std::filesystem::path& target, const std::string& whyNot, const std::string& andThen);
    /// Takes what another process wrote since this store last read or wrote the file into its
    /// values, but for the keys changed here. Called with the write lock and the folder lock held.
    void takeChangesFromTheFile();
    void didChange(std::string_view key) override;
    void scheduleWrite();
    /// Writes the snapshot; the reason it could not, absent when it did. Called with the write lock held.
    std::optional<std::string> writeSnapshot();
    void writeFailed(const std::string& why, bool diskFault);

    std::filesystem::path m_file;
    Report m_report;
    MainQueue* m_queue;
    std::mutex m_writeMutex;
    /// False when the file found at start could not be read: it is never written over.
    bool m_writable = true;
    bool m_dirty = false;
    bool m_closed = false;
    int m_failedWrites = 0;
    std::string m_lastFailure;
    /// The keys set or removed since the file was last read or written: they win over the file's.
    std::set<std::string, std::less<>> m_changedHere;
    /// The file as this store last read or wrote it; another file there was written by another process.
    FileIdentity m_seen;
    WorkSlot m_retry;
    bool m_writeScheduled = false;
    bool m_held = false;
    Liveness m_liveness;
};

} // namespace tovalin::platform
