/*
 * Lends the bar to the icon shelf and to externally opened menus, then hands it back. Beginning an
 * access raises its flag and cancels the auto-collapse timer, and ending it lowers the flag and
 * restarts the timer if the request is still expanded. The two flags are separate, and the timer
 * helpers treat the bar as borrowed while either is up.
 */
#include "statusbar/StatusBarController.h"

#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "statusbar/AutoCollapseScheduler.h"

#include <utility>

namespace tovalin {

bool StatusBarController::beginIconBarAccess()
{
    // The reason goes to the onboarding check only when a collapse would follow; a bar that is
    // already folded passes none.
    const bool collapses = m_presentation.request().expanded() || manualPlacement();
    if (refuseUntilOnboarded(collapses ? std::optional(CollapseReason::iconShelf) : std::nullopt))
        return false;
    if (collapses)
        collapseBar(CollapseReason::iconShelf);
    if (currentPresentation() != MenuBarPresentation::collapsed) {
        // The collapse was blocked, withheld or kept open: the shelf stays shut and the bar
        // folds itself later as usual.
        m_autoCollapse->scheduleAutoCollapseTimer();
        m_calibration->considerRepairForUserCollapse();
        return false;
    }
    m_iconBarAccessActive = true;
    updateButtonAppearance();
    m_autoCollapse->cancelAutoCollapseTimer();
    return true;
}

void StatusBarController::endIconBarAccess()
{
    m_iconBarAccessActive = false;
    updateButtonAppearance();
    if (m_presentation.request().expanded())
        m_autoCollapse->scheduleAutoCollapseTimer();
}

void StatusBarController::beginExternalMenuAccess()
{
    m_externalMenuAccessActive = true;
    ++m_externalMenuAccessSerial;
    m_autoCollapse->cancelAutoCollapseTimer();
}

void StatusBarController::endExternalMenuAccess()
{
    // The ID is cleared before the apply, so the apply no longer finds an item to reveal. Without
    // a revealed item the layout is left alone.
    const auto revealed = std::exchange(m_externalMenuBundleID, std::nullopt);
    m_externalMenuAccessActive = false;
    if (revealed)
        applyVisibilityNow();
    if (m_presentation.request().expanded())
        m_autoCollapse->scheduleAutoCollapseTimer();
}

void StatusBarController::endExternalMenuAccess(uint64_t access)
{
    // A late end must not close a newer access: after a second begin the serial is 2, so ending
    // access 1 does nothing.
    if (access == m_externalMenuAccessSerial)
        endExternalMenuAccess();
}

void StatusBarController::revealExternalMenuItem(std::string bundleID, std::function<void(bool)> completion)
{
    if (!nativeEngineAvailable()) {
        // The separators hide nothing the shelf's press cannot reach.
        if (completion)
            completion(true);
        return;
    }
    m_externalMenuBundleID = std::move(bundleID);
    applyVisibilityNow(std::move(completion));
}

} // namespace tovalin
