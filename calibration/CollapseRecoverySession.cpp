/*
 * Moves the recovery session between its phases and keeps the per-application budget beside them.
 * The phase, flags and trigger belong to the current session, while the budget marks are stored by
 * key and outlast a reopening. That is why each reset below clears only part of the state.
 */
#include "calibration/CollapseRecoverySession.h"

namespace tovalin {

namespace MenuBarVisibilityPolicy {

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

} // namespace MenuBarVisibilityPolicy

void CollapseRecoverySession::open(const std::string& key, bool allowOneStep)
{
    if (allowOneStep)
        budget.didStep.erase(key);
    // With one step allowed, a spent key still starts observing. Its search mark stays, so evicted
    // menus get one more step and then the notice.
    collapseRecoveryPhase = !allowOneStep && budget.isSpent(key) ? Phase::capped : Phase::observing;
    collapseDidStepDown = false;
    collapseRecoverySearch = false;
    collapseRecoveryTrigger.reset();
    foldHeldWithoutRoom.reset();
}

// The budget and `foldHeldWithoutRoom` are left as they are.
void CollapseRecoverySession::resetForNewScreens()
{
    collapseDidStepDown = false;
    collapseRecoverySearch = false;
    collapseRecoveryPhase = Phase::observing;
    collapseRecoveryTrigger.reset();
}

void CollapseRecoverySession::startOverForMovedMenus()
{
    collapseRecoveryPhase = Phase::observing;
    foldHeldWithoutRoom.reset();
}

void CollapseRecoverySession::endSearch()
{
    collapseRecoverySearch = false;
    collapseRecoveryTrigger.reset();
}

// Clearing both marks makes the step and the search available again for this key alone.
void CollapseRecoverySession::forgetSpent(const std::string& key)
{
    budget.didStep.erase(key);
    budget.didSearch.erase(key);
    collapseRecoveryPhase = Phase::observing;
}

void CollapseRecoverySession::capWithNotice(const std::string& key)
{
    collapseRecoveryPhase = Phase::capped;
    // The mark outlives the phase, so a later return to observing does not start a search for this
    // key.
    budget.didSearch.insert(key);
}

} // namespace tovalin
