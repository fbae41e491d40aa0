#pragma once

#include "calibration/CollapseBudgetPolicy.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthCache.h"

#include <string>
#include <string_view>

namespace tovalin {

/// What tests seed and read of calibration's state that no other folder reaches: the recovery
/// budget a collapse decides with.
class CollapseCalibrationTestSeam {
public:
    static CollapseRecoveryBudget& recoveryBudget(CollapseCalibration& calibration)
    {
        return calibration.m_state.budget;
    }
    /// The budget's key of an application on the arrow's screen.
    static std::string budgetKey(const CollapseCalibration& calibration, std::string_view bundleID)
    {
        return MenuBarVisibilityPolicy::CollapseLengthCache::key(calibration.collapseScreenKey(), bundleID);
    }
};

} // namespace tovalin
