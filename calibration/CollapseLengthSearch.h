#pragma once

#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/SeparatorLayoutPolicy.h"
#include "calibration/SeparatorMeasurement.h"

#include <optional>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// The search ends once the interval is this narrow, points.
inline constexpr double collapseSearchPrecision = 8;
/// The length the fold separator is read at before any probe, points.
inline constexpr double cliffBaselineLength = 16;
/// Readings of one baseline (the first and ten more) and of one probe (the first and six more).
inline constexpr int cliffBaselineRetryLimit = 10;
inline constexpr int cliffProbeRetryLimit = 6;
/// A search that would set more probes than this finishes at its lower end.
inline constexpr int cliffProbeLimit = 24;
/// At this many give-ups no new search starts.
inline constexpr int cliffMaxGiveUps = 3;
/// Retry campaigns in one run of the program.
inline constexpr int cliffMaxCampaigns = 4;
/// Searches for one front application on one screen arrangement while nothing changes (no
/// screens, launches or quits, nor a collapse of the user's): more would only measure the same
/// bar again.
inline constexpr int cliffMaxSearchesUnchanged = 3;

/// The cliff search's interval: `low` is the longest length known to keep the fold separator in
/// place, `high` the shortest known to be too long (or the upper bound); never below `low`.
struct CollapseLengthSearch {
    double low = 0;
    double high = 0;
    double precision = collapseSearchPrecision;
    /// Some probe made the front application's menus give way.
    bool hitMenus = false;
    /// Some probe ejected the separator.
    bool hitEjection = false;

    bool isFinished() const { return high - low <= precision; }
    /// floor((low + high) / 2); absent once finished.
    std::optional<double> nextProbe() const;
    /// The interval after the verdict on the length `probe`.
    CollapseLengthSearch advancing(SeparatorLayoutVerdict verdict, double probe) const;

    bool operator==(const CollapseLengthSearch&) const = default;
};

/// Where a search starts on a screen `screenWidth` wide: `high` is the upper bound, `low` the
/// floor when one above 32 is given (never above `high`), else 32.
CollapseLengthSearch startingSearch(double screenWidth, std::optional<double> floor);

/// c = e − m − 8, the longest probe whose leading edge stays on the screen; c when 41 ≤ c is
/// below the upper bound, else the upper bound.
double collapseProbeCeiling(double screenWidth, double arrowFacingEdge, double screenMinX);

/// The screen's cliff after a search settled: with an ejection the settled length; with the
/// menus alone the previous value (absent stays absent); else the larger of the two.
std::optional<double> screenCliffAfterSearch(
    std::optional<double> previous, double settled, bool hitMenus, bool hitEjection);
/// An interrupted search is owed while no cliff record exists and give-ups are below the limit.
bool cliffSearchOwedAfterInterruption(bool cacheExists, int giveUps, int maxGiveUps);
/// A verified layout resets the give-up count.
int cliffGiveUpsAfterSearch(int previous, bool verifiedLayoutA);

/// Why calibration must wait now: "placement", "command", "drag", or absent.
std::optional<std::string_view> calibrationBlockedReason(
    bool placementOrDeepExpanded, bool commandKeyDown, bool leftButtonDownInMenuBar);

/// Why a baseline reading cannot serve ("no-window", "shared-host", "not-ready", "order",
/// "stale"); absent when it can.
std::optional<std::string_view> cliffBaselineFailure(const std::optional<SeparatorMeasurement>& reading);
/// Why a probe reading cannot be judged before its verdict ("no-window", "shared-host").
std::optional<std::string_view> cliffProbeReadingFailure(const std::optional<SeparatorMeasurement>& reading);
/// The verdict on a probe against the baseline, with the search's tolerances.
SeparatorLayoutVerdict cliffProbeVerdict(double baselineEdge, std::optional<double> baselineLeading,
    std::optional<double> baselineToggle, const SeparatorMeasurement& reading, double probe);
/// The fold separator's edge came closer to an arrow that stayed: growing leftwards, the fold
/// cannot do that, so an item between them went (it quit, or narrowed). Judged against the old
/// baseline the closed gap reads as an ejection at every probe left.
bool cliffProbeGapClosedFromWithin(
    double baselineEdge, std::optional<double> baselineToggle, const SeparatorMeasurement& reading);

/// The fallback length after a give-up for `reason` ("baseline-order" keeps the separator short).
double cliffFallbackLength(std::string_view reason, double widestScreenWidth);

/// Whether the settled search leaves no cliff behind because the menus alone stopped it with no
/// earlier record: its own apply would then start it again at once, so the application is not
/// searched for again automatically.
bool cliffSearchEndedOnMenusAlone(const CollapseLengthSearch& search, std::optional<double> recordedCliff);

/// What a collapsed apply on the calibrated sizing knows when it decides on a search.
struct CollapsedApplyFacts {
    bool cliffRecordExists = false;
    /// The arrow's screen has a known-good minimum above 32.
    bool knownGoodMinExists = false;
    /// A trial length of the recovery is being laid out.
    bool probeLengthPending = false;
    bool searchRunning = false;
    int giveUps = 0;
    CollapseRecoveryPhase recoveryPhase = CollapseRecoveryPhase::observing;
    /// A search for the front application ended on its menus alone earlier in this run.
    bool frontSearchEndedOnMenus = false;
};
/// Whether the apply starts a search (not forced).
bool startsCliffSearchAfterCollapsedApply(const CollapsedApplyFacts& facts);

} // namespace tovalin::MenuBarVisibilityPolicy
