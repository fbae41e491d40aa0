#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/LogNumber.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "model/PlacementGuideSeam.h"
#include "model/StatusItemManager.h"
#include "model/UsageBookkeepingSeam.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FirstLaunchCoachSeam.h"

namespace tovalin {

void StatusBarController::present(PresentationChange change)
{
    m_presentation.change(change);
    updateButtonAppearance();
}

void StatusBarController::presentAndApply(PresentationChange change)
{
    present(change);
    applyVisibilityNow();
}

void StatusBarController::openFullyAndPresentCoach()
{
    presentAndApply(PresentationChange::openFully);
    FirstLaunchCoachSeam::shared().present(m_statusItem);
}

bool StatusBarController::refuseUntilOnboarded(std::optional<std::string_view> refusedCollapse)
{
    if (OnboardingStore::isFinished())
        return false;
    showOnboardingRefusal(refusedCollapse);
    return true;
}

void StatusBarController::showOnboardingRefusal(std::optional<std::string_view> refusedCollapse)
{
    if (refusedCollapse)
        logCollapseWithheld("onboarding", *refusedCollapse);
    openFullyAndPresentCoach();
}

void StatusBarController::logCollapseWithheld(std::string_view why, std::string_view trigger)
{
    MenuBarLog::log("collapse withheld reason=" + std::string(why) + " trigger=" + std::string(trigger));
}

void StatusBarController::noteOnboardingCoachFinished()
{
    m_calibration->noteOnboardingCoachFinished();
}

void StatusBarController::refrontPreferencesWindow()
{
    if (!m_keepPreferencesVisible || !m_preferencesWindow)
        return;
    m_preferencesWindow->setHidesOnDeactivate(false);
    clampOnScreen(*m_preferencesWindow);
    m_preferencesWindow->orderFrontRegardless();
}

void StatusBarController::scheduleAutoCollapseAfterExpand(bool deep)
{
    // Deep and placement states turn an absent delay into the idle timer.
    if (deep || manualPlacement())
        m_autoCollapse->scheduleAutoCollapseTimer();
    else
        m_autoCollapse->scheduleAutoCollapseTimer(m_autoCollapse->configuredAutoCollapseDelay());
}

void StatusBarController::expandBar(bool deep, bool userInitiated)
{
    expandWith(deep ? PresentationChange::expandDeep : PresentationChange::expand, userInitiated);
}

void StatusBarController::expandWith(PresentationChange change, bool userInitiated)
{
    const bool deep = change != PresentationChange::expand;
    if (refuseUntilOnboarded())
        return;
    if (userInitiated) {
        cancelStartupCollapseRetry();
        if (m_preferencesWindow && m_preferencesWindow->isVisible())
            m_keepPreferencesVisible = true;
    }
    Diag::log(std::string("expandBar(deep: ") + boolText(deep) + ") userInitiated=" + boolText(userInitiated));
    presentAndApply(change);
    StatusItemManager::shared().scanRunningApplications();
    if (userInitiated) {
        refrontPreferencesWindow();
        // Once more next turn: the expansion's own activation may have pushed the window back.
        hopToMain([](StatusBarController& bar) { bar.refrontPreferencesWindow(); });
    }
    UsageBookkeepingSeam::shared().noteEngagement();
    scheduleAutoCollapseAfterExpand(deep);
}

void StatusBarController::toggleBar(bool deep)
{
    const bool expanded = m_presentation.request().expanded();
    const bool deepExpanded = m_presentation.request().deep();
    Diag::log(std::string("toggleBar(deep: ") + boolText(deep) + ") isExpanded=" + boolText(expanded)
        + " isDeep=" + boolText(deepExpanded) + " foldingEffective=" + boolText(m_foldingEffective.get()));
    // Only the plain toggle of an open bar folds it.
    const bool collapses = !deep && expanded;
    const auto refusedCollapse = collapses ? std::optional(CollapseReason::explicitToggle) : std::nullopt;
    if (refuseUntilOnboarded(refusedCollapse))
        return;
    if (!m_foldingEffective.get()) {
        // Collapsing would hide nothing: offer the order repair instead.
        if (refusedCollapse)
            logCollapseWithheld("folding-ineffective", *refusedCollapse);
        presentFoldingIneffectiveNotice();
        return;
    }
    if (deep)
        expandBar(!(expanded && deepExpanded), true);
    else if (expanded)
        collapseBar(CollapseReason::explicitToggle);
    else
        expandBar(false, true);
}

void StatusBarController::dropToNormalExpandedShelf(bool armShelfTimer)
{
    m_calibration->dismissNotice({RepairNoticeKind::collapseSome});
    m_placementZoneHighlight.reset();
    m_autoCollapse->forgetDeferralReason();
    presentAndApply(PresentationChange::openShelf);
    PlacementGuideSeam::shared().noteBarCollapsed();
    // Also forgets the idle timer of the placement or deep state being left.
    m_autoCollapse->cancelAutoCollapseTimer();
    if (armShelfTimer)
        m_autoCollapse->scheduleAutoCollapseTimer(m_autoCollapse->configuredAutoCollapseDelay());
}

void StatusBarController::stayExpandedBecauseFoldingFailed(std::string_view reason, bool offerAutomaticRepair)
{
    // Menus that fill the bar push the own items off it, the arrow among them: no order can be
    // read, nothing can be repaired, and an open bar would show nothing more than a folded one.
    if (!m_presentation.request().expanded() && m_statusItem && m_separatorStatusItem
        && statusItemIsPushedOff(*m_statusItem) && statusItemIsPushedOff(*m_separatorStatusItem)) {
        MenuBarLog::log("collapse kept folded reason=" + std::string(reason) + " ownItems=off-bar");
        return;
    }
    m_placementZoneHighlight.reset();
    m_autoCollapse->cancelAutoCollapseTimer();
    presentAndApply(PresentationChange::openFully);
    MenuBarLog::log(
        "collapse withheld reason=" + std::string(reason) + " foldingEffective=" + boolText(m_foldingEffective.get()));
    if (offerAutomaticRepair)
        m_calibration->considerOrderRepair(true);
    // Where no repair took the matter up (the own items stand off the bar beside menus that fill
    // it, say), the open bar would otherwise stay open without a word.
    if (!m_foldingEffective.get() && !m_calibration->noticePanel().kind() && !m_calibration->ownOrderRepairInFlight())
        presentFoldingIneffectiveNotice();
}

void StatusBarController::releaseFoldForAppMenus()
{
    if (currentPresentation() != MenuBarPresentation::collapsed)
        return;
    m_menusReleaseBundle = frontmostBundleID();
    present(PresentationChange::openShelf);
    // No auto-collapse for a bar released for the menus.
    m_autoCollapse->cancelAutoCollapseTimer();
    MenuBarLog::log("collapse released for app menus frontmost=" + *m_menusReleaseBundle);
    applyVisibilityNow();
}

void StatusBarController::openFullyAfterOrderRepair()
{
    m_placementZoneHighlight.reset();
    paintPlacementHighlight();
    m_autoCollapse->cancelAutoCollapseTimer();
    presentAndApply(PresentationChange::openFully);
}

void StatusBarController::presentFoldingIneffectiveNotice()
{
    auto& strings = LocalizationManager::shared();
    m_calibration->presentOrderRepairNotice(
        strings.tr("folding_ineffective_banner"), strings.tr("menu_repair_order"), RepairNoticeKind::order);
}

} // namespace tovalin
