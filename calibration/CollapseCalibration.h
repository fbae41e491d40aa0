#pragma once

#include "calibration/CalibrationMemory.h"
#include "calibration/CliffRecord.h"
#include "calibration/CollapseBudgetPolicy.h"
#include "calibration/CollapseLengthSearchRunner.h"
#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/CollapseRecoverySession.h"
#include "calibration/CollapseVerificationPolicy.h"
#include "calibration/FrontMenusEnd.h"
#include "calibration/HiddenDividerCalibration.h"
#include "calibration/NativeArrowCheck.h"
#include "calibration/OwnOrderRepair.h"
#include "calibration/RecoveryTrigger.h"
#include "calibration/RepairNoticeKind.h"
#include "calibration/RepairNoticePanel.h"
#include "calibration/SearchSettlementPolicy.h"
#include "calibration/SeparatorMeasurement.h"
#include "calibration/VerificationDecisionPolicy.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class CalibrationHost;
class Environment;

/// Collapse calibration, verification and repair: the calibration memory, the measurements of
/// the own separators and the state of the current collapse, behind the operations the bar
/// calls. The status bar controller owns one and is its host. Main thread.
///
/// What it does today: restores, prunes and writes the calibration memory; answers the screen
/// keys and the collapsed length; records and forgets lengths and the known-good gap; measures
/// the divider distance and the collapse reference; runs the cliff search
/// (CollapseLengthSearchRunner) and the own-item order repair (OwnOrderRepair); keeps the
/// bookkeeping of every collapse (the per-application budget, the recovery session, the trial
/// length) and takes its fixed steps in every apply of the bar; verifies every collapsed layout
/// and recovers from a bad one with the budget and its notices. Notices show in the panel under
/// the arrow (`RepairNoticePanel`).
class CollapseCalibration {
public:
    CollapseCalibration(Environment& env, CalibrationHost& host);
    CollapseCalibration(const CollapseCalibration&) = delete;
    CollapseCalibration& operator=(const CollapseCalibration&) = delete;

    // --- Launch and screens ---------------------------------------------------------------------
    /// The number stored under the item's preferred-position key; absent when missing or not a
    /// number.
    std::optional<double> storedPreferredPosition(std::string_view autosaveName) const;
    /// Reads the memory and the divider distance back (skipping bad values with a log line) and
    /// prunes the memory to the screens.
    void restoreCliffCache();
    /// Drops what belongs to screens no longer connected, writes the memory and resets the state
    /// of the current collapse. While no screen is connected nothing is dropped or written.
    void pruneCollapseLengthsToConnectedScreens();
    /// The screen parameters changed: the prune, and what was measured for the old arrangement
    /// stops there. A running search ends without a result and is owed for the new
    /// arrangement; the placeholder, fitted beside the fold on the old screen, drops to its least
    /// length until the fold is measured again.
    void screensChanged();
    /// The screens changed, the machine woke or the space changed: the order repair may be
    /// offered automatically again.
    void allowAutomaticOrderRepairOffer() { m_orderRepair.allowAutomaticOffer(); }

    std::string screenConfigKey() const;
    std::string collapseScreenKey() const;
    double widestScreenWidth() const;

    // --- The collapsed length -------------------------------------------------------------------
    /// The fold separator's collapsed length for the front application ("none" without one) beside
    /// its menus leaving `menusRoom` (absent: no reading bounds it): the one length a collapse
    /// applies (`appliedCollapseLength`, from the memory's parts, the trial length and the search's
    /// fallback). The caller says which reading of the menus the fold is laid out beside: an
    /// apply its own, every other caller the last one (`lastMenusRoom`).
    double collapseLength(std::string_view bundleID, std::optional<double> menusRoom) const
    {
        return collapseLengthChoice(bundleID, menusRoom).length;
    }
    /// That length with the part it comes from.
    MenuBarVisibilityPolicy::CollapseLengthChoice collapseLengthChoice(
        std::string_view bundleID, std::optional<double> menusRoom) const;
    /// The room beside the application's menus at the last reading of the menus, when that was
    /// made through Accessibility for this application on the screens as they stand; absent
    /// otherwise: a room left from an earlier one may be another's menus, or these menus before
    /// they changed.
    std::optional<double> lastMenusRoom(std::string_view bundleID) const;
    /// The cliff record when it belongs to this screen arrangement.
    std::optional<CliffRecord> cliffRecordForThisArrangement() const;
    /// The pinned gap moved: the arrow screen's known-good gap is forgotten, also in the settings.
    void forgetKnownGoodGap();

    // --- The front application's menus ----------------------------------------------------------
    /// Where the front application's menus end, and how it was found.
    using MenusEnd = FrontMenusEnd;
    /// Logs how the end was found whenever that or the end changes; the reading is the last one
    /// (`lastMenusRoom`) until the next.
    MenusEnd frontMenusEnd();
    /// Folded: the front application's menus, read now, stand over the fold's items (they gave
    /// way to it), or the fold moved aside for them while its checks were called off.
    bool frontMenusGiveWayToFold();
    /// The fold's right edge moved left while its checks were called off: menus gave way to it.
    bool foldGaveWayWhilePaused() const { return m_foldGaveWayWhilePaused; }
    /// Folded: the front application's menus as last read (through Accessibility, for the
    /// application in front now) stand over a shown fold item or the shown divider.
    bool lastReadMenusGaveWayToHeldItems() const;
    /// What a look at the front application's menus found.
    enum class FrontMenusLook {
        /// Nothing was done: their end stayed, or the look waits for a search, a drag or a change
        /// of front application to settle.
        unchanged,
        /// Their end moved: the bar was fitted to it (folded: the placeholder, and the layout is
        /// verified again; on the shelf: the divider is planned again).
        moved,
        /// They could not be read: the look stops until the next apply.
        unread,
    };
    /// Called once a second on a sampling tick that found the bar folded or the shelf expanded,
    /// with Accessibility trusted: the front application's menus may shrink or grow while it stays
    /// in front, and nothing tells. When their end moved since the bar was laid out or checked,
    /// the bar is fitted to the new end at once, as when another application comes to the front:
    /// folded, the placeholder (menus grown into it would give way) and the layout is verified
    /// again; on the shelf, the divider planned beside the old end is planned and checked again.
    FrontMenusLook watchFrontMenus();
    /// A sampling tick that found the shelf expanded: counts towards the next look at the front
    /// application's menus (`watchFrontMenus`) and looks when it is due.
    void watchShelfMenus() { watchFrontMenusWhenDue(); }
    /// Where the application's menus ended on the arrow's screen at the last folded check that
    /// could tell it from the divider pushed off beside them (their end unread through
    /// Accessibility); absent when no such check ran in this run.
    std::optional<double> menusEndSeenWhileFolded(std::string_view bundleID) const;

    // --- Measurements ---------------------------------------------------------------------------
    /// Stores the distance between the separators' right edges when both are short and it moved
    /// by 8 pt or more; whether it stored a new value.
    bool captureDividerDistanceIfShort() { return m_shelfDivider.captureDividerDistanceIfShort(); }
    /// From the fold separator's right edge to the divider's, points.
    std::optional<double> dividerDistance() const { return m_shelfDivider.dividerDistance(); }
    /// The divider's length while the shelf is expanded, and its checks.
    HiddenDividerCalibration& shelfDivider() { return m_shelfDivider; }
    const HiddenDividerCalibration& shelfDivider() const { return m_shelfDivider; }
    /// An application launched or quit while collapsed: the reference no longer holds.
    void clearCollapseReference();

    // --- The cliff search -----------------------------------------------------------------------
    bool cliffProbeInFlight() const { return m_cliffSearch.probeInFlight(); }
    int cliffSearchGeneration() const { return m_cliffSearch.generation(); }
    bool cliffSearchGaveUp() const { return m_cliffSearch.gaveUp(); }
    void abortCliffSearch() { m_cliffSearch.abort(); }
    /// Why calibration must wait now: "placement", "command", "drag", or absent.
    std::optional<std::string> calibrationBlockedReason() const { return m_cliffSearch.blockedReason(); }

    // --- What the cliff search reads and settles (CollapseCalibrationSearch.cpp) ----------------
    /// The keys of the screens as they stand now; valid until the next call.
    const CalibrationScreens& screens() const;
    /// The same, with the arrow's screen frame already read.
    const CalibrationScreens& screens(const std::optional<platform::Rect>& arrowFrame) const;
    /// The front application's bundle identifier ("none" without one).
    std::string frontmostBundleID() const;
    /// A cliff record exists, of whatever arrangement.
    bool hasCliffRecord() const { return m_state.memory.cliffCache().has_value(); }
    /// The cliff recorded for the arrangement `configKey`; absent without one.
    std::optional<double> cliffLengthOn(std::string_view configKey) const;
    /// An ejection cliff was measured on the arrangement `configKey` with the arrow on `collapseKey`.
    bool ejectionCliffMeasuredOn(std::string_view configKey, std::string_view collapseKey) const;
    /// What calibration knows of a collapsed apply that may start a search; the search's own
    /// facts are left unset.
    MenuBarVisibilityPolicy::CollapsedApplyFacts collapsedApplyFacts(std::string_view screen) const;
    /// Whether the running search is the recovery's, and the application it was started for.
    struct RecoverySearch {
        bool running = false;
        std::optional<RecoveryTrigger> trigger;
    };
    RecoverySearch recoverySearch() const;
    /// The search ended, settled or given up: it is nobody's recovery any more.
    void endRecoverySearch();
    /// Writes the arrangement's cliff record.
    void recordScreenCliff(const CliffRecord& record);
    void recordEjectionCliff(const CalibrationMemory::EjectionCliff& cliff);
    void forgetEjectionCliff();
    /// The settled length becomes the application's (by application key), its menu limit changed
    /// as the search found; the memory is written.
    void settleApplicationLength(
        const std::string& appKey, double length, MenuBarVisibilityPolicy::SearchSettlement::MenuLimitChange menuLimit);
    /// A rebaseline that waited for the search's end runs now.
    void runRebaselineParkedForSearch();

    // --- The bar's collapse and apply (CollapseCalibrationApply.cpp) ----------------------------
    /// Before the bar collapses for `reason` with `frontmost` in front: drops a shelf cap the room
    /// outgrew, ends the quiet rebaseline, lets a user-driven collapse show every notice once
    /// more, and decides with the front application's recovery budget. A spent budget keeps the
    /// bar open (with the kept-expanded notice at most once a minute) and gives false. Otherwise
    /// the recovery session opens, a length stepped below the bad bound is recorded and becomes
    /// the trial length the collapse's apply lays out, and the collapse reference is judged
    /// afresh; true.
    bool prepareCollapse(std::string_view frontmost, std::string_view reason);
    /// The collapse's apply is done: its trial length is spent.
    void collapseApplied();
    /// The front application changed while collapsed: opens its recovery session and lays the bar
    /// out once at that application's own length, as worked out before the session opens; the
    /// apply schedules the verification.
    void applyFrontmostLength(std::string_view bundleID);
    /// The same when the bar keeps its length: the session opens and the verification runs.
    void holdFrontmostLength(std::string_view bundleID);

    /// One apply of the bar, as calibration takes part in it.
    struct ApplyFacts {
        /// The presentation laid out is the folded bar, or the expanded shelf.
        bool collapsed = false;
        bool shelf = false;
        /// The fold separator takes a measured length (the spacer path on a bounded status
        /// region); otherwise one long length worked out from the widest screen.
        bool calibratedSizing = false;
        bool nativeEngine = false;
        std::string frontmost;
    };
    /// What the apply's plan takes from calibration.
    struct ApplyReadings {
        /// The collapsed length for the front application on the calibrated sizing, and its source.
        MenuBarVisibilityPolicy::CollapseLengthChoice collapseLength;
        double widestScreenWidth = 0;
        /// From the fold separator's right edge to the divider's, points.
        std::optional<double> dividerDistance;
        /// The front application's menus as this apply read them, which bound its length; absent
        /// when it read none (an open bar, a trial length or a probe, the legacy sizing), and the
        /// length took the last reading's room.
        std::optional<MenusEnd> menus;
    };
    // The apply calls these in this order; `captureDividerDistanceIfShort` comes first of all,
    // before the bar reads its presentation, as it may run a waiting start-up collapse.
    /// Before the plan: a bar that left the shelf ends the divider's checks; an open bar stops a
    /// running cliff search (owed again while no record exists and few give-ups are counted); a
    /// collapsed one on the calibrated sizing reads the menus once, unless a trial length or a
    /// probe is laid out, and its length fits beside them.
    ApplyReadings beginApply(const ApplyFacts& apply);
    /// The own items show and no separator length is set yet. True when a cliff probe holds the
    /// fold separator's length (the apply leaves it alone); otherwise a collapsed apply takes the
    /// collapse reference.
    bool ownItemsShown(const ApplyFacts& apply);
    /// The separators' lengths are set, the divider's planned one capped on the shelf to
    /// `appliedDivider`. On the calibrated sizing a collapsed apply may start the cliff search
    /// and a shelf apply logs the divider's lengths; the first apply logs the screens.
    void lengthsSet(const ApplyFacts& apply, double plannedDivider, double appliedDivider);
    /// The apply fitted the fold placeholder beside the menus as it read them.
    void placeholderFittedByApply();
    /// The apply's end: without a running search the layout now in force is verified; an apply
    /// with the native engine also checks that the arrow shows.
    void endApply(const ApplyFacts& apply);

    // --- Recovery sessions and the quiet rebaseline ---------------------------------------------
    /// An application launched or quit: its recovery budget and partial menus notices are
    /// forgotten on every screen.
    void clearCollapseBudget(std::string_view lowercasedBundleID);
    /// Takes down a shown notice of one of `kinds`; other notices stay.
    void dismissNotice(std::initializer_list<RepairNoticeKind> kinds);
    /// Opens or restarts the 2 s quiet window after a launch or quit while collapsed.
    void scheduleCollapseRebaseline();
    /// Records a positive gap as the arrow screen's known-good gap when it has none, or only one
    /// kept from an earlier run.
    void seedPinnedGapIfMissing(double gap);

    // --- Verification and repair ----------------------------------------------------------------
    /// The front application changed: checks scheduled for the old one do nothing.
    void invalidateLayoutChecks();
    /// Verifies the collapsed layout 0.4 s from now (a new chain; older ones do nothing).
    void scheduleCollapsedCliffVerify(double delay = MenuBarVisibilityPolicy::collapseVerifyDelay);
    /// Called on the sampling tick while folded: when a neighbour changed width (the clock's
    /// text, a pinned item) the fold moved without an apply, so it is judged again where it
    /// now stands. `foldFrame` is the fold separator's frame as the tick read it to find the bar
    /// folded; every fifth tick also carries the look at the front application's menus
    /// (`watchFrontMenus`), after which the frame is read again if the look moved anything.
    void watchFoldedLayout(const std::optional<platform::Rect>& foldFrame);
    /// The same look at the fold's edge, with no look at the menus. `told`: the system told that
    /// the fold's window moved, and a neighbour, an apply or menus that gave way may have moved it.
    void lookAtFoldedEdge(const std::optional<platform::Rect>& fold, bool told);
    void scheduleOrderRepairCheck();
    /// Judges the own-item order and may start the automatic repair; the argument has no effect.
    void considerOrderRepair(bool automatic);
    /// After a user's collapse was withheld for the order: may offer the repair.
    void considerRepairForUserCollapse();
    /// The first-launch coach is gone: an automatic repair it held back may run.
    void noteOnboardingCoachFinished();
    /// The user asked for the own-item order repair (context menu, notice button).
    void repairMenuBarOrder();
    /// True while an own-item order repair runs.
    bool ownOrderRepairInFlight() const { return m_orderRepair.inFlight(); }
    /// The own items stand in order again: the cliff search's give-ups were the wrong order's
    /// doing, so searches may start again.
    void noteOwnOrderRepaired();
    /// Shows a notice under the arrow; the action button, when titled, starts the order repair.
    void presentOrderRepairNotice(std::string text, std::optional<std::string> actionTitle, RepairNoticeKind kind);
    RepairNoticePanel& noticePanel() { return m_notices; }
    const RepairNoticePanel& noticePanel() const { return m_notices; }

private:
    /// Tests seed and read calibration's state through it: the recovery budget, the search, the
    /// order repair, the arrow check and the memory's lengths.
    friend class CollapseCalibrationTestSeam;

    /// The state of the current run; the memory is the part that outlives it.
    struct State {
        CalibrationMemory memory;
        /// The length the next apply lays out as it is, and where it comes from.
        std::optional<MenuBarVisibilityPolicy::CollapseLengthChoice> collapseProbeLength;
        bool collapseRebaselineAfterProbe = false;
        int collapseVerifyGeneration = 0;
        std::optional<double> collapseReferenceEdge;
        std::optional<double> collapseReferenceToggle;
        bool collapseReferenceWasShort = false;
        std::optional<double> collapseReferenceCapturedAt;
        bool collapseJudgedBySavedGap = false;
        /// The recovery session of the front application on the arrow's screen, and what recovery
        /// spent per application on each screen.
        CollapseRecoverySession recovery;
        /// Application keys with a menus notice shown, the partial ones, and the ejected notices.
        std::set<std::string> collapseMenusNoticeKeys;
        std::set<std::string> collapseMenusNoticeIsPartial;
        std::set<std::string> collapseEjectedNoticeKeys;
        std::optional<double> collapseQuietUntil;
        bool collapseRebaselinePending = false;
        int collapseRebaselineGeneration = 0;
        /// Per screen: the front application of the last verified layout, and the gap baseline.
        std::map<std::string, std::string> collapseVerifiedAFrontmostByScreen;
        std::map<std::string, double> collapseGapBaselineLengthByScreen;
        std::map<std::string, std::string> collapseGapBaselineFrontmostByScreen;
        /// The length of the last layout verified good.
        std::optional<double> cliffVerifiedLength;
    };

    std::optional<double> knownGoodMax(std::string_view bundleID) const;
    /// Remembers a length for the application on the arrow's screen and writes the memory.
    void recordCollapseLength(
        double length, std::string_view bundleID, bool knownGood, std::optional<double> pinnedGap);
    /// Whether the front application's menus gave way to an own item: a fold separator or fold
    /// placeholder shown on the bar reaches left of where they end. Only an end read through
    /// Accessibility can tell: false for one taken from the divider.
    bool menusGaveWayToFoldItems(const MenusEnd& menus) const;
    /// Whether the placeholder may be fitted to `menus`: always for an end read through
    /// Accessibility; for one taken from the divider only while the divider is pushed off and the
    /// own items that fill the fold stand clear of the overflow chevron's room beyond it.
    bool menusEndFitsPlaceholder(const MenusEnd& menus) const;
    /// Where the menus end at the latest while the divider, whose end `dividerEnd` stood for
    /// theirs, is in view or pushed off where it crossed them.
    double menusEndLeftOfDivider(double dividerEnd) const;
    /// Whether the menus, their end taken from the divider, gave way to the placeholder: it is the
    /// leftmost own item shown and stands in the room the overflow chevron keeps beside them.
    bool placeholderStandsOverUnreadMenus(const MenusEnd& menus, double foldLeadingEdge) const;
    /// The left edge of the item in view beside the divider (an own item that fills the fold, or a
    /// folded item still beside it) when the divider, pushed off, stands one item spacing left of
    /// it: it crossed the menus' end there itself instead of gathering at it.
    std::optional<double> itemBesideCrossedDivider() const;
    /// The left edge of the item beside the crossed divider when it is a folded item still in view
    /// rather than an own item that fills the fold.
    std::optional<double> foldedItemBesideCrossedDivider() const;
    /// With no folded item in view between the divider and the fold's own items, the left edge of
    /// the leftmost item in view left of the divider; absent otherwise.
    std::optional<double> hiddenItemsLeftEdgeBesideFold() const;
    /// Starts or defers a search; false when refused. A forced one ignores a cliff record.
    bool beginCliffSearch(bool force) { return m_cliffSearch.begin(force); }

    /// Opens the recovery session for the application on the arrow's screen: `capped` when its
    /// budget is spent and no step is allowed, else `observing`; the screen's gap baseline goes.
    void beginCollapseRecovery(std::string_view bundleID, bool allowOneStep);
    /// Ends the session because the application's menus do not fit: a shorter known-good length,
    /// else the fold released to the shelf, with the menus notice.
    void stopCollapseRecovery(const std::string& screen, const std::string& bundleID);
    /// Ends the session because the separator keeps being ejected, with the ejected notice once.
    void stopEjectedRecovery(const std::string& screen, const std::string& bundleID);
    void cancelCollapseRebaseline();
    /// The quiet window after a launch or quit is over: nothing waits for it any more.
    void endQuietWindow();
    /// The verdict on one reading of the fold separator at `length`.
    MenuBarVisibilityPolicy::SeparatorLayoutVerdict collapseVerdict(const SeparatorMeasurement& sample, double length);
    /// The verdict against a gap kept from an earlier run, read for the first time in this one: a
    /// gap found unchanged is confirmed; one changed while the fold stands beside its neighbours
    /// is replaced by the gap read now, and the layout is laid out.
    MenuBarVisibilityPolicy::SeparatorLayoutVerdict judgeKeptGap(
        MenuBarVisibilityPolicy::SeparatorLayoutVerdict verdict, double keptGap, double observedGap,
        double foldRightEdge);

    /// A user-driven collapse: every collapse notice may be shown once more.
    void resetCollapseNotices();
    /// The collapse kept the bar open for the front application: the all-notice.
    void presentKeptExpandedNotice();
    /// A collapse starts: the reference it takes is judged afresh.
    void prepareCollapseReference();
    void captureCollapseReferenceIfShort();
    void scheduleShelfHiddenVerify();
    void scheduleNativeToggleVisibilityCheck();

    // The verification chain and its steps.
    void queueCollapseVerify(int generation, int attempt, double delay = MenuBarVisibilityPolicy::collapseVerifyDelay);
    /// Menus that grew into the fold give way to it until it is fitted again: the watch, which
    /// saw the layout settled, has it judged at once rather than after an apply's delay.
    void verifyMovedLayout(const MenusEnd& menus);
    /// One verification run: reads the fold separator, judges whether the reading can be judged,
    /// puts the placeholder where the layout can be, judges the layout and takes the steps its
    /// verdict calls for.
    void verifyCollapseLayout(int generation, int attempt);
    /// Whether the run waits for calibration to be unblocked (re-running) or was laid out for
    /// another front application; either logs its line. This program in front, with no menus of
    /// its own, leaves `front` the one whose menus the bar shows, when the fold was laid out for it.
    bool verifyRunIsDeferredOrSkipped(int generation, int attempt, std::string& front);
    /// One verification run's readings and verdict, handed between its steps.
    struct VerifyRun {
        double length = 0;
        std::string front;
        std::string screen;
        std::string key;
        SeparatorMeasurement sample;
        MenuBarVisibilityPolicy::SeparatorLayoutVerdict verdict
            = MenuBarVisibilityPolicy::SeparatorLayoutVerdict::unknown;
        /// The underfold test found the fold zone uncovered.
        bool underfoldOrigin = false;
        /// An own item stands where the front application's menus were: they gave way to it.
        bool menusGaveWay = false;
        /// `menusRight` was read from the front application's menu bar (now or before), not from
        /// the divider.
        bool menusEndRead = false;
        /// `menusRight` is sure enough to fit the placeholder to (`menusEndFitsPlaceholder`).
        bool menusEndFitsPlaceholder = false;
        double menusRight = 0;
        double upperBound = 0;
    };
    MenuBarVisibilityPolicy::FoldReading readFold(const std::optional<SeparatorMeasurement>& sample, int attempt) const;
    /// Carries out what the reading allows; true when the layout is judged (the sample is the run's).
    bool takeFoldReading(MenuBarVisibilityPolicy::FoldReadingOutcome outcome, VerifyRun& run,
        const std::optional<SeparatorMeasurement>& sample, int generation, int attempt);
    /// Puts the placeholder where the layout can be judged and reads where the menus end; false
    /// when the run ends there (a new check is scheduled, or the fold is held beside the menus).
    bool prepareLayoutForVerdict(VerifyRun& run);
    /// The layout's verdict, logged.
    void judgeLayout(VerifyRun& run);
    /// What the verdict's steps depend on; the run takes its screen and application key.
    MenuBarVisibilityPolicy::VerifiedLayoutReading readVerifiedLayout(VerifyRun& run, int attempt);
    void takeVerdictSteps(
        const MenuBarVisibilityPolicy::VerifiedLayoutSteps& steps, VerifyRun& run, int generation, int attempt);
    /// The bar settled into another gap at the same length and application: it is the new one.
    void adoptSettledGap(const VerifyRun& run);
    /// Neither reference judged the layout: whether the fold stops short of the menus decides.
    void judgeUnjudgedFold(VerifyRun& run);
    /// Menus gave way at the run's length: it bounds the application's length from above.
    void noteBadUpperBound(const VerifyRun& run);
    /// Whether the fold separator stands apart from the windows on its right by as much as menus
    /// give way (judged when nothing else can judge the layout, or when a gap grown at the same
    /// length would be adopted); makes the verdict `menusEvicted` and logs it when so.
    bool foldMovedApartFromItsNeighbours(VerifyRun& run);
    /// Whether the fold separator, its right edge at `foldRightEdge`, stands apart from the
    /// windows on its right by as much as menus give way; logs it when so.
    bool foldStandsApartFromItsNeighbours(double foldRightEdge) const;
    /// How far the fold separator stands apart from the windows on its right, when that is as
    /// much as menus give way; absent otherwise.
    std::optional<double> foldApartFromItsNeighbours(double foldRightEdge) const;
    /// The longest fold beside menus ending at `menusEnd`, from where the fold separator's right
    /// edge stands on the bar, or stood before menus gave way to it; absent without a fold.
    std::optional<double> foldRoomBesideMenus(double menusEnd) const;
    /// Whether the fold stops short of the front application's menus; fits the placeholder to it
    /// and turns the verdict into `underfold` when that earns a search.
    bool noteUnderfoldIfShort(VerifyRun& run, bool unjudged);
    void forgetStaleMenuLimit(const VerifyRun& run);
    /// The menus reach the fold separator's own right edge: the fold stays at its least length.
    void holdFoldBesideMenusWithoutRoom(const VerifyRun& run);
    /// Grows the fold tail from the run's layout when its length was measured for its screen and
    /// application, or a cliff record of this arrangement stands behind it: on an unmeasured
    /// length the next apply searches instead.
    void growFoldTailIfMeasured(const VerifyRun& run);
    /// Fits the fold placeholder to a fold whose leading edge stands right of `menusRight`; true
    /// when its length changed.
    bool fitPlaceholder(double foldLeadingEdge, double menusRight);
    /// Menus whose end cannot be read gave way to the placeholder: it drops to its least length
    /// and the layout is checked again.
    void shrinkPlaceholderOverUnreadMenus(const VerifyRun& run);
    /// The placeholder takes its least length; true when its length changed.
    bool holdPlaceholderAtLeastLength();
    /// An item in view stands between the placeholder and the fold separator (dropped onto the
    /// fold, or launched with its number there): the placeholder is made anew beside the fold, at
    /// most twice until it reads beside it again, and the layout is checked again (true). When
    /// that cannot put it there, the notice that folding cannot take effect shows, once per
    /// user-driven collapse (false: the run goes on).
    bool reseatPlaceholderApartFromFold(const std::string& front);
    void decideCollapseRecovery(VerifyRun& run);
    /// The longest length beside the front application's menus when they gave way and their end
    /// was read; absent otherwise.
    std::optional<double> menusRoomForStep(const VerifyRun& run) const;
    void recordVerifiedLayoutA(const VerifyRun& run, bool knownGood);
    void reapplyAtLength(double length, const std::string& front);
    void startRecoverySearch(const VerifyRun& run);
    /// Searches at once where the new front application's menus give way to the fold and cannot
    /// be read; false where no search began.
    bool searchBesideUnreadMenusGivingWay(std::string_view bundleID);
    /// The fold tails the verification grows, confirms and drops.
    bool revertCollapseFoldTailIfRejected(
        MenuBarVisibilityPolicy::SeparatorLayoutVerdict verdict, double length, const std::string& bundleID);
    void noteCollapseFoldTail(double length, double separatorLeading, double menusRight, bool menuLimited,
        const std::string& bundleID, const std::string& screen);
    void rememberVerifiedCollapseFoldTail(const std::string& key, double measuredLength, const std::string& bundleID);
    void forgetCollapseLength(std::string_view bundleID);

    void rebaselineCollapseAfterQuiet(int generation);
    /// The reference was taken at or before the last launch or quit.
    bool collapseReferenceIsStale() const;
    /// The next look at the folded layout starts from where the fold then stands.
    void resumeFoldedWatch();
    /// The menus' end, and where it stood at the reading before when the same application's menus
    /// were read through Accessibility both times and their end moved since.
    struct MenusReading {
        MenusEnd end;
        std::optional<double> movedFrom;
    };
    MenusReading readFrontMenusAgain();
    /// The front application's menus changed while it stayed in front: its recovery starts over
    /// with a fresh budget and, folded, the placeholder is fitted to the new end.
    void startOverForMovedMenus(const MenusReading& menus);
    /// Keeps the look at the front application's menus going while the bar is folded, or the
    /// shelf expanded, on the spacers and their end can be read through Accessibility; otherwise
    /// it stops.
    void armFrontMenusWatch();
    /// The same, with whether the bar is folded or the shelf expanded already known.
    void armFrontMenusWatch(bool watched);
    /// Counts a sampling tick towards the next look at the front application's menus, and looks
    /// when it is due. True when the look found the menus moved and fitted the bar to them.
    bool watchFrontMenusWhenDue();
    /// Remembers a positive pinned gap for the arrow's screen (and the cliff record) and writes it.
    void rememberPinnedGap(double gap);
    /// Writes the keys a change of the memory's lengths or gaps touched.
    void writeMemory(LengthRecordOutcome outcome);

    /// The screens' frames in the system's order; valid until the screens change.
    const std::vector<platform::Rect>& screenFrames() const;

    /// The application key of the menu-bar owner on the arrow's screen; absent without an owner.
    std::optional<std::string> menusOwnerKey() const;
    /// Whether the last menus' end was read on the screens as they stand (the arrow's on
    /// `arrowFrame`), for `front`.
    bool lastMenusEndReadFor(const std::string& front, const std::optional<platform::Rect>& arrowFrame) const;
    /// The same on the screens whose collapse key is `collapseKey`.
    bool lastMenusEndReadFor(std::string_view front, const std::string& collapseKey) const;
    /// The leftmost edge of the own items that fill the fold and are shown on the bar.
    std::optional<double> shownFoldItemsLeftEdge() const;
    /// The divider's button is there but cannot be seen: it was pushed off with the folded items.
    bool dividerPushedOff() const;
    /// The divider's button can be seen: it stands right of the menus' end.
    bool dividerInView() const;

    Environment& m_env;
    CalibrationHost& m_host;
    State m_state;
    /// The last menus' end logged, so that the log tells each change once.
    struct LoggedMenusEnd {
        std::string x;
        MenusEnd::Source source = MenusEnd::Source::divider;
        std::string frontmost;
        bool operator==(const LoggedMenusEnd&) const = default;
    };
    std::optional<LoggedMenusEnd> m_loggedMenusEnd;
    /// The last menus' end read, and the application key (screens and front application) it was
    /// read for.
    std::optional<MenusEnd> m_lastMenusEnd;
    std::string m_lastMenusEndKey;
    /// The room of the last end read (`MenusEnd::foldRoom`), for `lastMenusRoom`.
    std::optional<double> m_lastMenusRoom;
    /// The collapse screen key and front application that key was built from.
    std::string m_lastMenusEndScreen;
    std::string m_lastMenusEndFront;
    /// Sampling ticks left until the next look at the front application's menus while folded or
    /// on the shelf (`watchFrontMenus`); absent when no look is due.
    std::optional<int> m_frontMenusWatchTicks;
    /// By application key: `menusEndSeenWhileFolded`.
    std::map<std::string, double> m_menusEndSeenWhileFolded;
    /// By application key: the menus' end last read through Accessibility, which stands in for a
    /// reading that cannot be made (trust taken back, the application not answering).
    std::map<std::string, double> m_menusEndLastRead;
    /// The system menu's width as the last reading of an application's menu bar listed it.
    std::optional<double> m_systemMenuWidth;
    /// Where the fold separator's right edge stood at the last look while folded. An apply or a
    /// scheduled verification forgets it; checks called off pause the look until one of those,
    /// which then only follows the edge.
    std::optional<double> m_foldedRightEdge;
    bool m_foldedWatchPaused = false;
    /// While paused, the fold's right edge moved left of where the look last found it.
    bool m_foldGaveWayWhilePaused = false;
    /// The room (fold edge to menus' end) the placeholder was last fitted to on an unjudged layout,
    /// and the fold's length then. Fitting it again to less room would answer the move that fit
    /// made, back and forth; more room only lengthens it, each fit pushing the divider nearer the
    /// menus' true end. Only the same menus beside a fold of the same length leave the same room: a
    /// new recovery session and menus that moved forget it, and a fold laid out at another length
    /// (a fold tail given up) does not compare with it.
    struct UnjudgedRoom {
        double room = 0;
        double foldLength = 0;
    };
    std::optional<UnjudgedRoom> m_placeholderUnjudgedRoom;
    /// The keys last built and the frames they were built from: every apply asks for them several
    /// times, and the screens seldom change.
    struct ScreensMemo {
        std::vector<platform::Rect> frames;
        std::optional<platform::Rect> arrowFrame;
        CalibrationScreens screens;
    };
    mutable std::optional<ScreensMemo> m_screensMemo;
    mutable std::vector<platform::Rect> m_screenFrames;
    /// Times the placeholder was made anew beside the fold since it last read beside it.
    int m_placeholderReseats = 0;
    /// The notice for a placeholder that stays apart from the fold showed since the last
    /// user-driven collapse.
    bool m_placeholderApartNoticeShown = false;
    /// The screen and application the placeholder last shrank for, standing over menus left
    /// unread.
    std::optional<std::string> m_placeholderShrunkOverMenusKey;
    CollapseLengthSearchRunner m_cliffSearch{m_env, m_host, *this};
    HiddenDividerCalibration m_shelfDivider{m_env, m_host, *this};
    RepairNoticePanel m_notices;
    OwnOrderRepair m_orderRepair{m_env, m_host, *this};
    NativeArrowCheck m_nativeArrowCheck{m_env, m_host};
    bool m_didLogLaunch = false;
    platform::Liveness m_liveness;
};

} // namespace tovalin
