#pragma once

#include "calibration/CollapseCalibration.h"
#include "platform/sim/SimulatedDesktop.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <string>

namespace tovalin::testing {

/// What the folded bar promises, judged from what the desktop shows: every item left of the fold
/// separator (folded and hidden tiers) is off the visible bar, every item right of it (pinned) is
/// in view and the front application's menus are whole; otherwise the notice for that case
/// (menus made room, folding unavailable) is on screen. Empty when that holds, else what broke.
inline std::string foldPromiseBreach(const sim::SimulatedDesktop& desktop, StatusBarController& bar)
{
    if (const auto notice = bar.calibration().noticePanel().kind(); notice && *notice != RepairNoticeKind::order)
        return {};
    std::string breach;
    if (desktop.statusBar().menusGaveWayTo())
        breach += "the front application's menus gave way; ";
    if (StatusBarControllerTestSeam(bar).currentPresentation() != MenuBarPresentation::collapsed)
        return breach + "the bar is not folded and no notice shows";
    bool leftOfFold = false;
    for (const auto& item : desktop.statusBar().orderedItems()) {
        if (item->autosaveName() == "tovalin_separator")
            leftOfFold = true;
        if (item->owner().ownProcess || item->owner().systemSide || !item->isVisible())
            continue;
        const bool inView = item->placement() == sim::ItemPlacement::shown;
        if (leftOfFold && inView)
            breach += item->owner().label + " is in view; ";
        if (!leftOfFold && !inView)
            breach += item->owner().label + " is not in view; ";
    }
    return breach;
}

} // namespace tovalin::testing
