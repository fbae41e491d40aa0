#include "calibration/CollapseRecoveryPolicy.h"

#include <algorithm>
#include <array>

namespace tovalin::MenuBarVisibilityPolicy {

std::string_view text(CollapseRecoveryPhase phase)
{
    switch (phase) {
    case CollapseRecoveryPhase::observing:
        return "observing";
    case CollapseRecoveryPhase::stepped:
        return "stepped";
    case CollapseRecoveryPhase::searched:
        return "searched";
    case CollapseRecoveryPhase::capped:
        return "capped";
    }
    return "observing";
}

bool collapseResetsMenusNotice(std::string_view reason)
{
    static constexpr std::array<std::string_view, 5> userDriven = {
        "explicit",
        "menu",
        "app-intent",
        "guide-finished",
        "guide-cancel",
    };
    return std::find(userDriven.begin(), userDriven.end(), reason) != userDriven.end();
}

} // namespace tovalin::MenuBarVisibilityPolicy
