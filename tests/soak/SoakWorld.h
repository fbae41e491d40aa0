#pragma once

#include "app/Environment.h"
#include "platform/LogSink.h"
#include "platform/PlistUserDefaults.h"
#include "platform/sim/Scenario.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedTextMeasurer.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/AppDelegate.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tovalin::soak {

/// Keeps the program's log from growing over a long run: a count of the lines and the last few,
/// which a failure report shows. Every line may also be copied whole to a stream.
class RecentLog final : public platform::LogSink {
public:
    /// Copies every line from now on to `copy` (none: stops copying); the stream must outlive the copy.
    void copyTo(std::ostream* copy);
    bool isEnabled(std::string_view, std::string_view) const override { return true; }
    void write(std::string_view subsystem, std::string_view category, std::string_view text) override;
    void processLog(std::string_view line) override;
    void standardOutput(std::string_view line) override;

    uint64_t count() const;
    std::vector<std::string> recent() const;

private:
    void keep(std::string line);

    mutable std::mutex m_mutex;
    uint64_t m_count = 0;
    std::deque<std::string> m_recent;
    std::ostream* m_copy = nullptr;
};

/// The desktop the soak runs on: the default notched laptop, where the program starts for the
/// first time or later, plus applications a long week meets: ones with hostile names and
/// identifiers, a hung one, and ones installed but not running. With `twoZoneApplications`,
/// Weather and Clipboard each show a second item in another zone. With `onboardedLaterStart`, a
/// later start finds the first-launch coach done, as on a machine the user has set up; without
/// it a later start keeps nothing from before, and the coach's four steps, begun again at every
/// refused fold, are seldom all taken with separators, so the bar seldom folds.
sim::Scenario soakScenario(
    bool firstStart, bool menuBarFramework, bool twoZoneApplications = false, bool onboardedLaterStart = false);

/// Applications that come and go between runs: each restart installs and starts each of them,
/// or leaves it out, by chance. Their items stand in the pinned, folded and hidden zones.
const std::vector<sim::AppSetup>& visitingApplications();

/// The whole program on a simulated desktop on the virtual clock, with its settings in a real
/// file, started through the application delegate as the running program is.
class SoakWorld {
public:
    /// With `keptPositions` (a file), other applications' items stand across a restart where
    /// the run before left them, as the real system keeps them.
    SoakWorld(sim::Scenario scenario, const std::filesystem::path& settingsFile,
        const std::filesystem::path& keptPositions = {});
    ~SoakWorld();
    SoakWorld(const SoakWorld&) = delete;
    SoakWorld& operator=(const SoakWorld&) = delete;

    void start();
    void terminate();
    /// Quits the program, restarts the machine on `scenario` (the settings and the kept item
    /// positions stay) and starts the program again over what it stored.
    void restart(sim::Scenario scenario);

    /// Where the bar last showed each application whose items were all in view and in one zone
    /// while it stood open whole (lower-cased bundle identifier → tier raw value).
    std::map<std::string, std::string> zonesSeenWhole;
    /// Since the last rest, the bar was opened whole or an item ⌘-dragged: the two moments the
    /// program reads where every item stands.
    bool zonesReadSinceRest = false;
    bool wasOpenWhole = false;
    /// Applications whose items have all been in view at every step since the last reading began.
    std::set<std::string> inViewSinceReading;
    /// From the program's start to its quit: what the bar shows meanwhile is the program's.
    bool programRunning = false;
    /// Lets `seconds` of virtual time pass, showing the layout that results.
    void wait(double seconds);

    sim::VirtualRunLoop loop;
    sim::SimulatedSystemInfo system;
    RecentLog log;
    platform::PlistUserDefaults defaults;
    std::vector<std::string> settingsReports;
    sim::SimulatedDesktop desktop;
    sim::SimulatedWindowSystem windows;
    sim::SimulatedTextMeasurer text;
    std::unique_ptr<Environment> env;
    std::unique_ptr<AppDelegate> delegate;

private:
    void compose();
    void decompose();
};

} // namespace tovalin::soak
