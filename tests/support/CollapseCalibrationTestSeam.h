#pragma once

#include "calibration/CollapseBudgetPolicy.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthCache.h"
#include "calibration/CollapseLengthSearchRunner.h"
#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/NativeArrowCheck.h"
#include "calibration/OwnOrderRepair.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// What tests seed and read of calibration's state that no other folder reaches: the recovery
/// budget and session a collapse decides with, the memory's lengths, the cliff search, the
/// own-order repair and the arrow check.
class CollapseCalibrationTestSeam {
public:
    static CollapseRecoveryBudget& recoveryBudget(CollapseCalibration& calibration)
    {
        return calibration.m_state.recovery.budget;
    }
    /// The budget's key of an application on the arrow's screen.
    static std::string budgetKey(const CollapseCalibration& calibration, std::string_view bundleID)
    {
        return MenuBarVisibilityPolicy::CollapseLengthCache::key(calibration.collapseScreenKey(), bundleID);
    }
    static MenuBarVisibilityPolicy::CollapseRecoveryPhase collapseRecoveryPhase(const CollapseCalibration& calibration)
    {
        return calibration.m_state.recovery.collapseRecoveryPhase;
    }

    /// Remembers a length for the application on the arrow's screen and writes the memory.
    static void recordCollapseLength(CollapseCalibration& calibration, double length, std::string_view bundleID,
        bool knownGood, std::optional<double> pinnedGap)
    {
        calibration.recordCollapseLength(length, bundleID, knownGood, pinnedGap);
    }
    /// The length the application's fold tail on the arrow's screen grew from; absent without a
    /// tail.
    static std::optional<double> foldTailBase(const CollapseCalibration& calibration, std::string_view bundleID)
    {
        return calibration.m_state.memory.foldTailBase(
            MenuBarVisibilityPolicy::CollapseLengthCache::key(calibration.collapseScreenKey(), bundleID));
    }

    /// The search itself: its give-ups, fallback and floor.
    static const CollapseLengthSearchRunner& cliffSearch(const CollapseCalibration& calibration)
    {
        return calibration.m_cliffSearch;
    }
    /// Starts a search as the recovery does (ignoring a cliff record); false when refused.
    static bool beginForcedCliffSearch(CollapseCalibration& calibration) { return calibration.beginCliffSearch(true); }
    /// Leaves the trigger an earlier recovery's search would have left for an application.
    static void leaveRecoveryTrigger(CollapseCalibration& calibration, std::string_view bundleID)
    {
        calibration.m_state.recovery.collapseRecoveryTrigger
            = RecoveryTrigger{calibration.collapseScreenKey(), std::string(bundleID)};
    }
    static const OwnOrderRepair& orderRepair(const CollapseCalibration& calibration)
    {
        return calibration.m_orderRepair;
    }
    static const NativeArrowCheck& nativeArrowCheck(const CollapseCalibration& calibration)
    {
        return calibration.m_nativeArrowCheck;
    }
};

} // namespace tovalin
