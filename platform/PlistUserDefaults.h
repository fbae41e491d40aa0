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
/// `flush()` (the program's terminate path) and destruction write what is pending. Without a
/// queue every change is written at once. A write that fails (a full or read-only disk) keeps the
/// changes pending for the next write, which is reported when it succeeds.
///
/// A file that is not a usable property list is moved aside under a new name (never
/// overwritten), the reason is reported, and the store starts empty. A file that cannot be read
/// at all (permissions, I/O) stays where it is, is never written over, and the store starts
/// empty. A value the file could not give back unchanged is refused with a report.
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

    const std::filesystem::path& file() const { return m_file; }
    /// `$XDG_CONFIG_HOME/tovalin/<bundleIdentifier>.plist`, or `~/.config/...` without it.
    static std::filesystem::path defaultLocation(const std::string& bundleIdentifier);

private:
    void load();
    void didChange() override;
    void scheduleWrite();

    std::filesystem::path m_file;
    Report m_report;
    MainQueue* m_queue;
    std::mutex m_writeMutex;
    bool m_dirty = false;
    int m_failedWrites = 0;
    bool m_writeScheduled = false;
    bool m_held = false;
    Liveness m_liveness;
};

} // namespace tovalin::platform
