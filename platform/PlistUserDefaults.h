#pragma once

#include "platform/Liveness.h"
#include "platform/MainQueue.h"
#include "platform/MemoryUserDefaults.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace tovalin::platform {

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
    /// What the store keeps of a file's values: each as `set` would store it.
    PropertyValue::Dictionary keptOf(PropertyValue::Dictionary root);
    void setAside(const std::filesystem::path& target, const std::string& whyNot);
    void didChange() override;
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
    WorkSlot m_retry;
    bool m_writeScheduled = false;
    bool m_held = false;
    Liveness m_liveness;
};

} // namespace tovalin::platform
