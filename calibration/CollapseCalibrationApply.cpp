/*
 * Carries the collapse calibration through a collapse and through each stage of applying lengths
 * to the bar. A collapse is first weighed against a recovery budget kept per screen and front
 * application; if it may go ahead, a trial length can be left in m_state.collapseProbeLength for
 * the apply to use, and it has to be cleared afterwards. The apply stages choose the length and
 * take readings, feed the cliff search, then schedule checks of the result. Most stages ask
 * whether a search probe is in flight, since its lengths are trials and not a settled layout.
 */
#include "calibration/CollapseCalibration.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CollapseBudgetPolicy.h"
#include "calibration/CollapseLengthCache.h"

#include <string>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

namespace {

// A missing key gives an empty optional, so "never recorded" stays distinct from a recorded zero,
// and the lookup adds nothing to the map.
std::optional<double> entry(const std::map<std::string, double>& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional<double>(found->second);
}

} // namespace

// Returns false only when the budget keeps the bar expanded; no recovery is begun then and
// collapseProbeLength stays as it was, though the notices and the rebaseline have already been
// dealt with.
bool CollapseCalibration::prepareCollapse(std::string_view frontmost, std::string_view reason)
{
    const std::string front(frontmost);
    m_shelfDivider.clearCapIfRoomGrew(front);
    cancelCollapseRebaseline();
    const bool userDriven = Policy::collapseResetsMenusNotice(reason);
    if (userDriven)
        resetCollapseNotices();

    // The recovery budget: may this collapse try again for the front application here?
    const std::string key = Policy::CollapseLengthCache::key(collapseScreenKey(), front);
    // A reference, so the switch below edits the stored budget; the facts are copied out before
    // any of those edits.
    auto& budget = m_state.recovery.budget;
    const double now = m_env.clock().now();
    Policy::CollapseBudgetFacts facts;
    facts.nativeEngine = m_host.nativeEngineAvailable();
    facts.didStep = budget.didStep.contains(key);
    facts.didSearch = budget.didSearch.contains(key);
    facts.badUpperBound = entry(budget.badUpperBoundByApp, key);
    facts.badUpperBoundRecordedAt = entry(budget.badUpperBoundRecordedAt, key);
    facts.lastRetryAt = entry(budget.collapseRetryAt, key);
    facts.currentLength = collapseLength(front, lastMenusRoom(front));
    facts.knownGoodMax = knownGoodMax(front);
    facts.userDriven = userDriven;
    facts.now = now;
    const auto decision = Policy::decideCollapseBudget(facts);
    std::optional<double> forcedLength;
    bool allowOneStep = false;
    switch (decision.step) {
    case Policy::CollapseBudgetStep::collapse:
        break;
    case Policy::CollapseBudgetStep::stepBelowBadBound:
        // Only the step mark is dropped: the bad bound and the search mark stay for later
        // decisions.
        budget.didStep.erase(key);
        allowOneStep = true;
        forcedLength = decision.candidate;
        break;
    case Policy::CollapseBudgetStep::startAfresh:
        // Every mark for this key goes, but the retry time is set to now, and the next decision
        // reads it as lastRetryAt.
        budget.didStep.erase(key);
        budget.didSearch.erase(key);
        budget.badUpperBoundByApp.erase(key);
        budget.badUpperBoundRecordedAt.erase(key);
        budget.collapseRefusedNoticeAt.erase(key);
        budget.collapseRetryAt[key] = now;
        break;
    case Policy::CollapseBudgetStep::keepExpanded:
        m_host.keepOpenForSpentBudget();
        // The time is stored only when the notice is shown, so the interval runs from the last
        // notice and not from the last refused collapse.
        if (Policy::shouldShowKeptExpandedNotice(!m_host.isCollapsed(), reason,
                entry(budget.collapseRefusedNoticeAt, key), now, Policy::collapseStayExpandedNoticeInterval)) {
            budget.collapseRefusedNoticeAt[key] = now;
            presentKeptExpandedNotice();
        }
        MenuBarLog::log("collapse kept expanded frontmost=" + front
            + " candidate=" + LogNumber::whole(decision.candidate.value_or(-1)));
        return false;
    }

    beginCollapseRecovery(front, allowOneStep);
    if (forcedLength)
        recordCollapseLength(*forcedLength, front, false, std::nullopt);
    // A candidate of 300 is both recorded and forced as a trial of 300; without one, a trial left
    // from before must not leak into this collapse.
    if (forcedLength)
        m_state.collapseProbeLength = Policy::CollapseLengthChoice{*forcedLength, Policy::CollapseLengthSource::trial};
    else
        m_state.collapseProbeLength.reset();
    prepareCollapseReference();
    return true;
}

void CollapseCalibration::collapseApplied()
{
    // Left set, the trial would also stop beginApply from reading the menus afresh.
    m_state.collapseProbeLength.reset();
}

void CollapseCalibration::applyFrontmostLength(std::string_view bundleID)
{
    // The length is forced for this one apply, the way a collapse forces a candidate, and keeps
    // the part it came from.
    const auto length = collapseLengthChoice(bundleID, lastMenusRoom(bundleID));
    beginCollapseRecovery(bundleID, false);
    // When the search takes over, the length chosen above is dropped and no apply is made here.
    if (searchBesideUnreadMenusGivingWay(bundleID))
        return;
    m_state.collapseProbeLength = length;
    m_host.applyVisibility();
    m_state.collapseProbeLength.reset();
}

// Differs from applyFrontmostLength in leaving the bar as it stands: the length in place is only
// checked.
void CollapseCalibration::holdFrontmostLength(std::string_view bundleID)
{
    beginCollapseRecovery(bundleID, false);
    if (searchBesideUnreadMenusGivingWay(bundleID))
        return;
    scheduleCollapsedCliffVerify();
}

CollapseCalibration::ApplyReadings CollapseCalibration::beginApply(const ApplyFacts& apply)
{
    resumeFoldedWatch();
    if (!apply.shelf)
        m_shelfDivider.noteLeftShelf();
    if (!apply.collapsed) {
        m_cliffSearch.noteExpandedApply();
        m_state.collapseRebaselineAfterProbe = false;
    }
    std::optional<MenusEnd> menus;
    if (apply.collapsed && apply.calibratedSizing && !m_state.collapseProbeLength && !m_cliffSearch.probeInFlight()) {
        // The menus may have changed since they were last read: the length chosen fits them now.
        menus = frontMenusEnd();
    }
    // A fresh reading wins even when its foldRoom is empty; the last known room serves only when
    // no reading was made.
    const auto room = menus ? menus->foldRoom : lastMenusRoom(apply.frontmost);
    return ApplyReadings{collapseLengthChoice(apply.frontmost, room), widestScreenWidth(), dividerDistance(), menus};
}

// True only for a collapsed apply during a probe. Outside a probe, a collapsed apply may capture
// the reference instead, so a trial length never supplies it.
bool CollapseCalibration::ownItemsShown(const ApplyFacts& apply)
{
    const bool probing = m_cliffSearch.probeInFlight();
    if (!probing && apply.collapsed)
        captureCollapseReferenceIfShort();
    return probing && apply.collapsed;
}

void CollapseCalibration::lengthsSet(const ApplyFacts& apply, double plannedDivider, double appliedDivider)
{
    if (apply.calibratedSizing) {
        if (apply.collapsed)
            m_cliffSearch.considerAfterCollapsedApply(apply.frontmost);
        if (apply.shelf) {
            MenuBarLog::log("shelf hidden distance=" + LogNumber::whole(dividerDistance().value_or(-1)) + " planned="
                + LogNumber::whole(plannedDivider) + " cap=" + LogNumber::whole(m_shelfDivider.cap().value_or(-1))
                + " applied=" + LogNumber::whole(appliedDivider));
        }
    }
    // Logged once per object, at the first apply to get here, whatever its sizing.
    if (!m_didLogLaunch) {
        m_didLogLaunch = true;
        const double widest = widestScreenWidth();
        MenuBarLog::log("launch pid=" + std::to_string(m_env.workspace().currentApplication().processIdentifier)
            + " screens=" + screenConfigKey() + " upper=" + LogNumber::whole(Policy::collapseSearchUpperBound(widest))
            + " unmeasured=" + LogNumber::whole(Policy::collapseUnmeasuredLength(widest)));
    }
}

void CollapseCalibration::placeholderFittedByApply()
{
    // The placeholder no longer fills the room of its last fit on an unjudged layout: held to that
    // room, a check would leave it at the apply's fit to less room while the room grows (a
    // narrower clock), with folded items in view beside it.
    m_placeholderUnjudgedRoom.reset();
}

void CollapseCalibration::endApply(const ApplyFacts& apply)
{
    // The shelf is asked about first, so an expanded shelf gets its own check even if the host
    // also reports collapsed. With uncalibrated sizing the call below stops the menus watch;
    // otherwise a watch already counting keeps its ticks.
    if (!m_cliffSearch.probeInFlight()) {
        if (m_host.isShelfExpanded()) {
            scheduleShelfHiddenVerify();
            // The divider is planned beside the front application's menus as they end now.
            armFrontMenusWatch(apply.calibratedSizing);
        } else if (m_host.isCollapsed()) {
            scheduleCollapsedCliffVerify();
        }
    }
    // Stands outside the probe test, so a search in flight does not hold this check back.
    if (apply.nativeEngine)
        scheduleNativeToggleVisibilityCheck();
}

} // namespace tovalin
