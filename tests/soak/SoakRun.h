#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tovalin::soak {

/// Whether the applications with items in two zones join the soak's world unless a run says
/// otherwise.
inline constexpr bool kTwoZoneApplicationsJoin = true;
/// Whether displays joining, leaving and moving, and the front application's menus growing or
/// shrinking while folded, join the soak's world unless a run says otherwise.
inline constexpr bool kScreenAndMenuChangesJoin = true;
/// Whether a later start finds the first-launch coach done unless a run says otherwise.
inline constexpr bool kLaterStartOnboarded = true;
/// Whether every layout of the bar is judged unless a run says otherwise.
inline constexpr bool kEveryMomentJudged = true;

/// One soak run. The seed alone decides everything else (the machine, whether the program starts
/// for the first time, every step), so a seed replays exactly.
struct SoakOptions {
    uint64_t seed = 1;
    /// The world the fixed seeds were found in: no restarts, no applications coming and going
    /// between runs, none with items in two zones. Otherwise restarts join the steps, with
    /// applications coming and going meanwhile.
    bool classicWorld = false;
    /// Outside the classic world: Weather and Clipboard each show a second item in another zone.
    bool twoZoneApplications = kTwoZoneApplicationsJoin;
    /// Outside the classic world: displays join, leave and move (the bar staying on its display or
    /// going to another), and the front application's menus grow or shrink while folded.
    bool screenAndMenuChanges = kScreenAndMenuChangesJoin;
    /// Outside the classic world: a later start finds the first-launch coach done, so the bar
    /// folds, measures and searches from the start. Otherwise it keeps nothing from before.
    bool laterStartOnboarded = kLaterStartOnboarded;
    /// Every layout the bar commits, through every step and rest, is judged: no item left of the
    /// always-hidden divider in view unless the bar is open whole (the first start's first fold
    /// aside, where everything was in view a moment before). It watches and changes nothing, so a
    /// seed's world is the same either way.
    bool everyMoment = kEveryMomentJudged;
    /// Virtual time to run, after the start-up.
    double virtualSeconds = 24 * 3600;
    /// Stops after this many steps (replaying up to a failure).
    std::optional<int> stepLimit;
    /// Prints every step to standard error as it is taken.
    bool printSteps = false;
    /// Receives the program's whole log over the run, line by line, when set.
    std::ostream* log = nullptr;
};

struct SoakResult {
    bool passed = true;
    /// How the program started: first or later start, with separators or the framework.
    std::string start;
    int steps = 0;
    double virtualSeconds = 0;
    /// For a failure: the step it showed after, and what was found.
    int failedStep = 0;
    std::string failedStepText;
    std::string finding;
    std::vector<std::string> lastSteps;
    std::vector<std::string> lastLogLines;

    /// The failure with how to replay it, or a one-line summary.
    std::string report(uint64_t seed) const;
};

SoakResult runSoak(const SoakOptions& options);

} // namespace tovalin::soak
