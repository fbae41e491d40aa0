/*
 * Folds the bar for a given reason, provided a chain of gates lets it. Start-up and onboarding
 * come first, then the order of the own items, then calibration with the front application; a
 * collapse stopped at one of them never reaches the fold. Once past them, the code clears state
 * left from the open bar, applies the fold, and only then tells calibration and the placement
 * guide about it.
 */
#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "model/PlacementGuideSeam.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/FrontmostPolicy.h"
#include "statusbar/FrontmostTracker.h"

#include <algorithm>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

void StatusBarController::collapseBar(std::string_view reasonView)
{
    const std::string reason(reasonView);
    // Blocked until start-up allows it and the coach is finished.
    if (!m_startupCollapseAllowed || !OnboardingStore::isFinished()) {
        MenuBarLog::log("collapse blocked reason=" + reason);
        presentAndApply(PresentationChange::openFully);
        // The coach appears only while onboarding is unfinished; a collapse that merely came too
        // early in start-up just opens the bar.
        if (!OnboardingStore::isFinished())
            FirstLaunchCoachSeam::shared().present(m_statusItem);
        return;
    }

    // Withheld: with the own items known to be out of order only the separators could hide, and
    // they would hide the wrong things.
    if (!nativeEngineAvailable() && readAlwaysVisibleAnchor() == false) {
        logCollapseWithheld("order", reason);
        // False leaves out the automatic repair offer, because whether to consider a repair
        // depends here on the trigger and is settled below.
        stayExpandedBecauseFoldingFailed("order", false);
        if (reason == CollapseReason::startup)
            m_startupCollapseWithheldReason = "order";
        if (Policy::collapseAttemptReopensRepair(reason))
            m_calibration->considerRepairForUserCollapse();
        return;
    }

    // Calibration decides with the front application's recovery budget; a spent one kept the
    // bar open.
    const std::string front = frontmostBundleID();
    if (!m_calibration->prepareCollapse(front, reason))
        return;
    const bool userDriven = Policy::collapseResetsMenusNotice(reason);

    MenuBarLog::log("collapse reason=" + reason + " deep=" + boolText(m_presentation.request().deep())
        + " placement=" + boolText(manualPlacement()) + " frontmost=" + front);
    Diag::log("collapseBar() reason=" + reason);

    // The first front application recorded is kept, and the marker for having none is not stored
    // as if it were an application.
    if (!m_frontmostTracker->collapseFrontmostID() && front != Policy::noFrontmostBundleID)
        m_frontmostTracker->setCollapseFrontmostID(front);
    m_placementZoneHighlight.reset();
    m_menusReleaseBundle.reset();
    m_autoCollapse->cancelAutoCollapseTimer();
    m_autoCollapse->forgetDeferralReason();
    if (const auto record = m_calibration->cliffRecordForThisArrangement())
        MenuBarLog::log("cliff reuse length=" + LogNumber::whole(record->length) + " screen=" + record->screenKey
            + " gap=" + LogNumber::whole(record->pinnedGap));
    presentAndApply(PresentationChange::fold);
    // Must follow the apply, since it reports a fold that has been carried out.
    m_calibration->collapseApplied();
    // Cancelled a second time so that a timer armed during the apply cannot outlive the fold.
    m_autoCollapse->cancelAutoCollapseTimer();
    if (userDriven)
        refrontPreferencesWindow();
    PlacementGuideSeam::shared().noteBarCollapsed();
    m_calibration->considerOrderRepair(false);
}

} // namespace tovalin
