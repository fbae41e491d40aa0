#pragma once

#include "calibration/CliffRecord.h"
#include "calibration/CollapseLengthCache.h"
#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/RepairNoticeKind.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class Environment;
class StatusBarController;

/// Collapse calibration, verification and repair as the status bar controller sees it: the
/// remembered collapse lengths, the calibration state the apply reads, and the operations the bar
/// calls. The controller owns one and reaches calibration only through it.
///
/// What it does today:
/// - keeps the calibration state (all fields below) with its initial values;
/// - restores the remembered lengths, fold tails and the screen cliff record at launch, drops the
///   values of screens that are gone, and writes the lengths back (`persistPerAppLengths`);
/// - answers the screen keys, the widest screen width and `collapseLength`: the probe length, else
///   the remembered length of the application, else the calibrated cliff of this arrangement, else
///   the status-region upper bound of the arrow's screen, raised to a remembered fold tail;
/// - measures the divider distance and the collapse reference when the separators are short;
/// - `abortCliffSearch` clears the search state; `beginCliffSearch` starts nothing and answers
///   false (no search exists yet);
/// - the verification schedulers bump their generation numbers and run no check; the order-repair
///   check runs `considerOrderRepair` 0.6 s later, which, like the native arrow check and the
///   repair offers, does nothing; a notice is only logged.
/// Main thread.
class CalibrationServices {
public:
    /// The calibration state the bar reads and writes.
    struct State {
        std::optional<CliffRecord> cliffCache;
        int cliffGiveUps = 0;
        bool cliffProbeInFlight = false;
        /// Present while a cliff search runs; only its presence is read outside calibration.
        std::optional<int> cliffSearch;
        bool cliffSearchOwed = false;
        bool cliffSearchGaveUp = false;
        int cliffGeneration = 0;
        std::optional<double> collapseProbeLength;
        /// From the fold separator's right edge to the divider's, points.
        std::optional<double> dividerDistance;
        std::optional<double> shelfHiddenCap;
        std::optional<double> shelfCapRoom;
        std::optional<double> shelfHiddenEjected;
        int shelfStepDowns = 0;
        bool collapseRebaselineAfterProbe = false;
        int collapseVerifyGeneration = 0;
        int shelfVerifyGeneration = 0;
        std::optional<double> collapseReferenceEdge;
        std::optional<double> collapseReferenceToggle;
        bool collapseReferenceWasShort = false;
        std::optional<double> collapseReferenceCapturedAt;
        MenuBarVisibilityPolicy::CollapseRecoveryPhase collapseRecoveryPhase
            = MenuBarVisibilityPolicy::CollapseRecoveryPhase::observing;
        bool didAutoOfferOrderRepair = false;
        /// True while an own-item order repair runs.
        bool ownOrderRepairInFlight = false;
        std::optional<bool> orderWasCorrect;

        /// Remembered lengths: per application, the known-good minimum per screen, the known-good
        /// maximum per application and the known-good pinned gap per screen.
        MenuBarVisibilityPolicy::CollapseLengthCache lengths;
        std::map<std::string, double> collapseFoldTailByPair;
        std::map<std::string, double> collapseFoldTailBaseByPair;
        std::set<std::string> collapseFoldTailVerified;
        std::set<std::string> collapseMenuLimitedKeys;
    };

    static constexpr std::string_view cliffScreenDefaultsKey = "com.zellaklabs.tovalin.cliff.screen";
    static constexpr std::string_view cliffLengthDefaultsKey = "com.zellaklabs.tovalin.cliff.length";
    static constexpr std::string_view cliffGapDefaultsKey = "com.zellaklabs.tovalin.cliff.gap";
    static constexpr std::string_view cliffPerAppDefaultsKey = "com.zellaklabs.tovalin.cliff.perApp";
    static constexpr std::string_view cliffMinGoodDefaultsKey = "com.zellaklabs.tovalin.cliff.minGood";
    static constexpr std::string_view cliffMaxGoodDefaultsKey = "com.zellaklabs.tovalin.cliff.maxGood";
    static constexpr std::string_view cliffGoodGapDefaultsKey = "com.zellaklabs.tovalin.cliff.goodGap";
    static constexpr std::string_view cliffMenuLimitedDefaultsKey = "com.zellaklabs.tovalin.cliff.menuLimited";
    static constexpr std::string_view cliffFoldTailDefaultsKey = "com.zellaklabs.tovalin.cliff.foldTail";
    static constexpr std::string_view cliffFoldTailBaseDefaultsKey = "com.zellaklabs.tovalin.cliff.foldTailBase";

    CalibrationServices(Environment& env, StatusBarController& bar);
    CalibrationServices(const CalibrationServices&) = delete;
    CalibrationServices& operator=(const CalibrationServices&) = delete;

    State& state() { return m_state; }
    const State& state() const { return m_state; }

    // --- Launch ---------------------------------------------------------------------------------
    /// The number stored under the item's preferred-position key; absent when missing or not a
    /// number.
    std::optional<double> storedPreferredPosition(std::string_view autosaveName) const;
    /// Reads the remembered lengths, fold tails and the screen cliff record back, keeping only
    /// what still fits the screens, and writes the cleaned lengths back.
    void restoreRememberedLengths();
    void pruneCollapseLengthsToConnectedScreens();
    void persistPerAppLengths();
    void seedPinnedGapIfMissing(double gap);

    // --- Screens and lengths --------------------------------------------------------------------
    std::string screenConfigKey() const;
    std::string collapseScreenKey() const;
    double widestScreenWidth() const;
    /// The fold separator's collapsed length for the front application ("none" without one).
    double collapseLength(std::string_view bundleID) const;

    // --- Measuring and searching ----------------------------------------------------------------
    /// Stores the distance between the separators' right edges when both are short and it moved
    /// by 8 pt or more; whether it stored a new value.
    bool captureDividerDistanceIfShort();
    void captureCollapseReferenceIfShort();
    void abortCliffSearch();
    bool beginCliffSearch(bool force);

    // --- Verification and repair ----------------------------------------------------------------
    void scheduleCollapsedCliffVerify();
    void scheduleShelfHiddenVerify();
    void scheduleNativeToggleVisibilityCheck();
    void scheduleOrderRepairCheck();
    /// Judges the own-item order and may start the automatic repair; the argument has no effect.
    void considerOrderRepair(bool automatic);
    /// After a user's collapse was withheld for the order: may offer the repair.
    void considerRepairForUserCollapse();
    /// The user asked for the own-item order repair (context menu, notice button).
    void repairMenuBarOrder();
    /// Shows a notice under the arrow; the action button, when titled, starts the order repair.
    void presentOrderRepairNotice(std::string text, std::optional<std::string> actionTitle, RepairNoticeKind kind);

private:
    std::vector<platform::Rect> screenFrames() const;
    std::optional<platform::Rect> arrowScreenFrame() const;

    Environment& m_env;
    StatusBarController& m_bar;
    State m_state;
    platform::Liveness m_liveness;
};

} // namespace tovalin
