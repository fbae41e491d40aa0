#pragma once

#include "platform/MainQueue.h"
#include "platform/WorkItem.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tovalin::sim {

/// Other applications' stored status-item positions, as the real system keeps them in each
/// application's own defaults across the application's restart and a reboot. The simulated
/// desktop keeps them in a file of its own beside the program's settings, so what the user placed
/// stays placed at the next start; the program never reads or writes that file (its own items'
/// positions live in its settings).
///
/// The file is read at each scenario load, and written a moment after a change (a run of changes
/// is written once) and when the desktop goes away. A file that cannot be used is reported and
/// leaves the scenario's positions standing: one with unusable contents is set aside beside it and
/// a new one is started; anything that is no file is left where it is and this run's positions
/// are not written. Without a file (tests) every load starts from the scenario alone.
class KeptItemPositions {
public:
    /// A line for standard error: a file that could not be used or written.
    using Report = std::function<void(std::string_view)>;

    /// Kept in `file` (empty: for the run only); `queue` runs the delayed write.
    KeptItemPositions(std::filesystem::path file, platform::MainQueue& queue, Report report);
    ~KeptItemPositions();
    KeptItemPositions(const KeptItemPositions&) = delete;
    KeptItemPositions& operator=(const KeptItemPositions&) = delete;

    /// The file beside the program's settings file `settingsFile`.
    static std::filesystem::path besideSettings(const std::filesystem::path& settingsFile);

    /// Forgets this run's positions and takes back what the file holds (nothing without one).
    void reload();
    /// The position stored for an application's item (by lower-cased bundle identifier and
    /// autosave name), absent when none is.
    std::optional<double> position(const std::string& bundle, const std::string& autosaveName) const;
    /// Stores a position the bar placed an item at (`moved` false: it had none) or the user moved
    /// it to. Another run on the same folder keeps what it wrote meanwhile, except where this one
    /// moved an item since.
    void store(const std::string& bundle, const std::string& autosaveName, double position, bool moved);
    /// Writes what changed since the last write, at once.
    void save();

    /// The longest bundle identifier or autosave name the file keeps: one past it is no name
    /// an application gives, and stays in the run only.
    static constexpr size_t kLongestKeptName = 1024;
    /// The largest file read: far beyond thousands of applications' positions.
    static constexpr size_t kLargestFile = 4u << 20;
    /// How long after a change the file is written.
    static constexpr double kWriteDelaySeconds = 1.0;

private:
    using Key = std::pair<std::string, std::string>;
    using Positions = std::map<Key, double>;

    /// The positions in the file; absent (and reported) when it cannot be used.
    std::optional<Positions> readFile(bool atStart);
    void report(const std::string& line) const;

    std::filesystem::path m_file;
    platform::MainQueue& m_queue;
    Report m_report;
    Positions m_positions;
    /// What this run stored since the last write, and whether the user moved it.
    std::map<Key, bool> m_changed;
    /// False while the path holds something that is no file this store may write over.
    bool m_writable = false;
    bool m_reportedTooLarge = false;
    platform::WorkSlot m_write;
};

} // namespace tovalin::sim
