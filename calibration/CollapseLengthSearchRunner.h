#pragma once

#include "calibration/CollapseLengthSearch.h"
#include "calibration/RecoveryTrigger.h"
#include "calibration/SearchSettlementPolicy.h"
#include "platform/Liveness.h"
#include "platform/WorkItem.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tovalin {

class CalibrationHost;
class CollapseCalibration;
class Environment;

/// The cliff search: while the bar is collapsed it reads the fold separator at 16 pt, then
/// bisects between a lower and an upper length, judging each probe's layout against that
/// baseline, until the interval is 8 pt narrow. The result becomes the screen arrangement's cliff
/// record and, for a search the collapse recovery started, the front application's length.
/// Unreadable layouts are read again a bounded number of times, then the search gives up with a
/// fallback length; three give-ups stop new searches until a retry campaign. Every start and
/// every abort raises the generation, so delayed steps of an earlier search do nothing. Main
/// thread; owned by the calibration it works for.
class CollapseLengthSearchRunner {
public:
    CollapseLengthSearchRunner(Environment& env, CalibrationHost& host, CollapseCalibration& calibration);
    CollapseLengthSearchRunner(const CollapseLengthSearchRunner&) = delete;
    CollapseLengthSearchRunner& operator=(const CollapseLengthSearchRunner&) = delete;

    /// Starts a search, or defers it (retrying every 0.5 s) while calibration is blocked. True
    /// when it started or deferred, false when it refused. A forced start ignores a cliff record.
    bool begin(bool force);
    /// Ends a running search without a result; the give-up state and the debt stay.
    void abort();
    /// "placement", "command", "drag", or absent.
    std::optional<std::string> blockedReason() const;

    /// An expanded apply: a running search stops and is owed while no record exists and few
    /// give-ups are counted.
    void noteExpandedApply();
    /// The screens changed: a running search stops without a result (its readings mix two
    /// arrangements) and one is owed for the new arrangement, as after an expansion.
    void noteScreensChanged();
    /// Something changed that a new search may measure differently (an application launched or
    /// quit, the user collapsed): the bound on searches while nothing changes starts again.
    void noteBarChanged() { m_unchangedSearches = 0; }
    /// A collapsed apply on the calibrated sizing: starts the search when nothing is known yet
    /// (never for an application whose search ended on its menus alone in this run).
    void considerAfterCollapsedApply(std::string_view frontmost);

    bool probeInFlight() const { return m_probeInFlight; }
    /// Raised by every start and every abort: tells one search from the next.
    int generation() const { return m_generation; }
    bool gaveUp() const { return m_gaveUp; }
    bool owed() const { return m_owed; }
    int giveUps() const { return m_giveUps; }
    /// The verification saw a good layout, or the order repair succeeded: searches may start again.
    void setGiveUps(int count) { m_giveUps = count; }
    /// The own items' order was repaired: earlier give-ups say nothing about the bar now.
    void forgetGiveUps()
    {
        m_giveUps = 0;
        m_gaveUp = false;
    }
    /// The fallback length of the last give-up; absent after a finished search.
    std::optional<double> fallback() const { return m_fallback; }
    /// A lower start for the next search (taken by it, whether it starts or not).
    void setSearchFloor(std::optional<double> floor) { m_searchFloor = floor; }
    const std::optional<MenuBarVisibilityPolicy::CollapseLengthSearch>& interval() const { return m_search; }

private:
    bool isCurrent(int generation) const { return generation == m_generation && m_probeInFlight; }
    void readBaseline(int generation);
    void retryBaseline(int generation, std::string_view reason, const std::optional<SeparatorMeasurement>& sample);
    void tightenCeiling(double edge);
    void probe(int generation);
    void readProbe(int generation, double probe);
    void retryProbe(int generation, double probe, std::string_view reason);
    /// Probes are judged from now on against `reading`'s edge and arrow.
    void rebaseline(const SeparatorMeasurement& reading);
    /// What the search's end reads: the settlement's reading, and what its act needs besides.
    struct SearchEnd {
        MenuBarVisibilityPolicy::SearchEndReading reading;
        /// The arrangement the search measured on, and the gap beside the pinned items it read.
        std::string configKey;
        double gap = -1;
        /// The recovery started the search, for the application on its screen the trigger names.
        bool corrective = false;
        std::optional<RecoveryTrigger> trigger;
    };
    /// The search settles at `length`: read, judged by `settleSearch`, then settled.
    void finish(double length);
    SearchEnd readSearchEnd(double length) const;
    void settle(const SearchEnd& end, const MenuBarVisibilityPolicy::SearchSettlement& settlement);
    void giveUp(std::string_view reason, double applyLength);
    /// What waited for the search's end: a parked rebaseline and a front-application change.
    void runFollowUps();
    void scheduleRetryIfNeeded();
    /// Runs `step` after the layout delay while the generation is current.
    void afterLayout(int generation, void (CollapseLengthSearchRunner::*step)(int));
    /// Whether one more search may start for the front application on these screens: counts the
    /// searches since the last change and refuses beyond the bound, with one log line.
    bool withinUnchangedBound();
    /// A running search stops and is owed, where the next collapsed apply logs `reason`.
    void interruptOwing(std::string reason);

    Environment& m_env;
    CalibrationHost& m_host;
    CollapseCalibration& m_calibration;

    /// Seconds between setting a length and reading it back.
    double m_layoutDelay = 0.2;
    std::optional<MenuBarVisibilityPolicy::CollapseLengthSearch> m_search;
    bool m_probeInFlight = false;
    int m_generation = 0;
    std::optional<double> m_baselineEdge;
    std::optional<double> m_baselineLeading;
    std::optional<double> m_baselineToggle;
    std::optional<double> m_pinnedGap;
    std::optional<std::string> m_screenKeyPending;
    /// The arrow's screen at the baseline: an ejection cliff holds for that screen only.
    std::string m_collapseKeyPending;
    int m_unreadRetries = 0;
    int m_probeCount = 0;
    int m_giveUps = 0;
    int m_campaigns = 0;
    bool m_owed = false;
    /// Why the owed search was interrupted, for the restart's log line.
    std::string m_owedReason = "expand-abort";
    /// Searches started for `m_unchangedKey` (screen arrangement and front application) since
    /// the last change.
    int m_unchangedSearches = 0;
    std::string m_unchangedKey;
    bool m_gaveUp = false;
    bool m_forced = false;
    std::optional<double> m_fallback;
    std::optional<std::string> m_lastDeferral;
    std::optional<double> m_searchFloor;
    /// Application keys whose search ended on their menus alone with no record to write: their
    /// own apply would start the same search again at once, so they get no automatic one.
    std::set<std::string> m_menusOnlyKeys;

    platform::WorkSlot m_step;
    platform::WorkSlot m_deferral;
    platform::WorkSlot m_campaign;
    platform::Liveness m_liveness;
};

} // namespace tovalin
