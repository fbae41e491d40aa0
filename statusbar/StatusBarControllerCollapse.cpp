#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "model/PlacementGuideSeam.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/CollapseBudgetPolicy.h"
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
        m_manualPlacement = false;
        presentAndApply(true, true);
        if (!OnboardingStore::isFinished())
            FirstLaunchCoachSeam::shared().present(m_statusItem);
        return;
    }

    // Withheld: with the own items known to be out of order only the separators could hide, and
    // they would hide the wrong things.
    if (!nativeEngineAvailable() && readAlwaysVisibleAnchor() == false) {
        MenuBarLog::log("collapse withheld reason=order trigger=" + reason);
        stayExpandedBecauseFoldingFailed("order", false);
        if (reason == CollapseReason::startup)
            m_startupCollapseWithheldReason = "order";
        if (Policy::collapseAttemptReopensRepair(reason))
            m_calibration->considerRepairForUserCollapse();
        return;
    }

    const std::string front = frontmostBundleID();
    m_calibration->clearShelfCapIfRoomGrew(front);
    m_calibration->cancelCollapseRebaseline();
    const bool userDriven = Policy::collapseResetsMenusNotice(reason);
    if (userDriven)
        m_calibration->resetCollapseNotices();

    // The recovery budget: may this collapse try again for the front application here?
    const std::string key = collapseAppKey(front);
    auto& budget = m_calibration->recoveryBudget();
    auto entry = [](const std::map<std::string, double>& map, const std::string& k) -> std::optional<double> {
        const auto found = map.find(k);
        return found == map.end() ? std::nullopt : std::optional<double>(found->second);
    };
    const double now = m_env.clock().now();
    Policy::CollapseBudgetFacts facts;
    facts.nativeEngine = nativeEngineAvailable();
    facts.didStep = budget.didStep.contains(key);
    facts.didSearch = budget.didSearch.contains(key);
    facts.badUpperBound = entry(budget.badUpperBoundByApp, key);
    facts.badUpperBoundRecordedAt = entry(budget.badUpperBoundRecordedAt, key);
    facts.lastRetryAt = entry(budget.collapseRetryAt, key);
    facts.currentLength = m_calibration->collapseLength(front);
    facts.knownGoodMax = m_calibration->knownGoodMax(front);
    facts.userDriven = userDriven;
    facts.now = now;
    const auto decision = Policy::decideCollapseBudget(facts);
    std::optional<double> forcedLength;
    bool allowOneStep = false;
    switch (decision.step) {
    case Policy::CollapseBudgetStep::collapse:
        break;
    case Policy::CollapseBudgetStep::stepBelowBadBound:
        budget.didStep.erase(key);
        allowOneStep = true;
        forcedLength = decision.candidate;
        break;
    case Policy::CollapseBudgetStep::startAfresh:
        budget.didStep.erase(key);
        budget.didSearch.erase(key);
        budget.badUpperBoundByApp.erase(key);
        budget.badUpperBoundRecordedAt.erase(key);
        budget.collapseRefusedNoticeAt.erase(key);
        budget.collapseRetryAt[key] = now;
        break;
    case Policy::CollapseBudgetStep::keepExpanded:
        if (currentPresentation() != MenuBarPresentation::collapsed)
            dropToNormalExpandedShelf(
                m_isDeepExpanded.get() || m_manualPlacement || m_placementZoneHighlight.has_value());
        if (Policy::shouldShowKeptExpandedNotice(currentPresentation() != MenuBarPresentation::collapsed, reason,
                entry(budget.collapseRefusedNoticeAt, key), now, Policy::collapseStayExpandedNoticeInterval)) {
            budget.collapseRefusedNoticeAt[key] = now;
            m_calibration->presentKeptExpandedNotice();
        }
        MenuBarLog::log("collapse kept expanded frontmost=" + front
            + " candidate=" + LogNumber::whole(decision.candidate.value_or(-1)));
        return;
    }

    m_calibration->beginCollapseRecovery(front, allowOneStep);
    if (forcedLength)
        m_calibration->recordCollapseLength(*forcedLength, front, false, std::nullopt);
    m_calibration->setCollapseProbeLength(forcedLength);
    m_calibration->prepareCollapseReference();

    MenuBarLog::log("collapse reason=" + reason + " deep=" + boolText(m_isDeepExpanded.get())
        + " placement=" + boolText(m_manualPlacement) + " frontmost=" + front);
    Diag::log("collapseBar() reason=" + reason);

    if (!m_frontmostTracker->collapseFrontmostID() && front != Policy::noFrontmostBundleID)
        m_frontmostTracker->setCollapseFrontmostID(front);
    m_placementZoneHighlight.reset();
    m_menusReleaseBundle.reset();
    m_manualPlacement = false;
    m_autoCollapse->cancelAutoCollapseTimer();
    m_autoCollapse->forgetDeferralReason();
    if (const auto record = m_calibration->cliffRecordForThisArrangement())
        MenuBarLog::log("cliff reuse length=" + LogNumber::whole(record->length) + " screen=" + record->screenKey
            + " gap=" + LogNumber::whole(record->pinnedGap));
    presentAndApply(false, false);
    m_calibration->setCollapseProbeLength(std::nullopt);
    m_autoCollapse->cancelAutoCollapseTimer();
    if (userDriven)
        refrontPreferencesWindow();
    PlacementGuideSeam::shared().noteBarCollapsed();
    m_calibration->considerOrderRepair(false);
}

CollapseRecoveryBudget& StatusBarController::collapseBudget()
{
    return m_calibration->recoveryBudget();
}

} // namespace tovalin
