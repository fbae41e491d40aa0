// Collapse recovery: the session a collapse opens, the step the verification chooses for a bad
// layout, and the two ways a session ends with a notice.
#include "calibration/CollapseCalibration.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/LogNumber.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CalibrationMemoryStore.h"
#include "calibration/CollapseLengthCache.h"
#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/CollapseLengthSearch.h"
#include "calibration/RememberedLengthRules.h"
#include "model/TextCase.h"

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;
using Verdict = Policy::SeparatorLayoutVerdict;
using Phase = Policy::CollapseRecoveryPhase;
using Kind = Policy::CollapseRecoveryAction::Kind;

namespace {

/// The recovery's bounds: a length of 32 pt or less hides nothing; one step is 16 pt.
constexpr double kRecoveryLowerBound = Policy::collapseSearchLowerBound;

} // namespace

// Called before a new front application's layout is judged. The session key joins the current
// screen with the application, while the gap baselines are kept per screen, so erasing them also
// drops what another application left there.
void CollapseCalibration::beginCollapseRecovery(std::string_view bundleID, bool allowOneStep)
{
    const auto screen = collapseScreenKey();
    m_state.recovery.open(Policy::CollapseLengthCache::key(screen, bundleID), allowOneStep);
    // The room last fitted on an unjudged layout lay beside the menus the session before was for;
    // the placeholder is fitted anew for this one (`holdFrontmostLength`'s refit, the apply).
    m_placeholderUnjudgedRoom.reset();
    // A new session starts without a gap baseline, so its first evicted menus count.
    m_state.collapseGapBaselineLengthByScreen.erase(screen);
    // Length and front application go together: readVerifiedLayout then reports both as changed
    // until recordVerifiedLayoutA or adoptSettledGap writes a new pair.
    m_state.collapseGapBaselineFrontmostByScreen.erase(screen);
}

// Picks one step for the judged layout and carries it out. The run must already hold the verdict,
// screen and key that readVerifiedLayout sets. A step that applies another length returns here
// through the verification which that apply schedules, so the session advances one verdict at a
// time.
void CollapseCalibration::decideCollapseRecovery(VerifyRun& run)
{
    const bool menuLimited = m_state.memory.menuLimitedKeys().contains(run.key);
    // Zero means the bound was not read yet; noteUnderfoldIfShort fills it on runs that went
    // through the underfold check.
    if (run.upperBound == 0)
        run.upperBound = m_state.memory.collapseUpperBound(screens());
    const auto candidate = Policy::recoveryKnownGood(m_state.memory.lengths().knownGoodMax(run.screen, run.front),
        m_state.memory.lengths().knownGoodMin(run.screen), menuLimited, run.upperBound, Policy::screenCliffMenuMargin);
    auto& recovery = m_state.recovery;
    const auto decision = Policy::nextCollapseRecovery(run.verdict, run.length, recovery, run.key, candidate,
        kRecoveryLowerBound, Policy::menuEvictionStep, menusRoomForStep(run));
    // Stored before the action runs, because holdFoldBesideMenusWithoutRoom and
    // startRecoverySearch may set a phase of their own, which a later store would overwrite.
    recovery.collapseRecoveryPhase = decision.phase;

    switch (decision.action.kind) {
    case Kind::hold: {
        // A length that left folded items in view, or that the menus limit, is recorded without
        // being marked known good.
        if (Policy::recordsVerifiedLayoutA(run.verdict, m_state.collapseReferenceWasShort))
            recordVerifiedLayoutA(run, !run.underfoldOrigin && !menuLimited);
        MenuBarLog::log("collapse hold length=" + LogNumber::whole(run.length)
            + " verdict=" + std::string(Policy::description(run.verdict)) + " frontmost=" + run.front
            + " shortRef=" + boolText(m_state.collapseReferenceWasShort));
        if (run.underfoldOrigin)
            growFoldTailIfMeasured(run);
        // Only a laid-out verdict makes the fold tail lasting; other held verdicts prove nothing
        // about it.
        if (run.verdict == Verdict::laidOut)
            rememberVerifiedCollapseFoldTail(run.key, run.length, run.front);
        return;
    }
    // The step is marked as spent for this key before the shorter length is applied, so the next
    // verdict finds it used.
    case Kind::stepDown:
        recovery.collapseDidStepDown = true;
        recovery.budget.didStep.insert(run.key);
        MenuBarLog::log("collapse step-down once length=" + LogNumber::whole(run.length)
            + " next=" + LogNumber::whole(decision.action.length) + " frontmost=" + run.front);
        reapplyAtLength(decision.action.length, run.front);
        return;
    case Kind::applyKnownGood:
        recovery.collapseDidStepDown = true;
        // The known-good length is charged to the step or to the search, whichever the phase
        // names; with another phase neither is spent.
        if (decision.phase == Phase::stepped)
            recovery.budget.didStep.insert(run.key);
        else if (decision.phase == Phase::searched)
            recovery.budget.didSearch.insert(run.key);
        MenuBarLog::log("collapse known-good length=" + LogNumber::whole(run.length)
            + " next=" + LogNumber::whole(decision.action.length) + " frontmost=" + run.front);
        reapplyAtLength(decision.action.length, run.front);
        return;
    case Kind::search:
        startRecoverySearch(run);
        return;
    // Two outcomes share this case. With the fold's right edge at 900 and the menus ending at 880,
    // the room is 20, within the 32 pt that hide nothing, so a longer fold is held at its least
    // length. With the menus ending at 800 the room is 100, and the usual stop follows. An unread
    // menus' end also leads to the stop, since menusRight then proves no lack of room.
    case Kind::noticeMenus:
        // At its least length already, the fold still crossed them: they are released.
        if (run.menusEndRead && run.sample.arrowFacingEdge - run.menusRight <= Policy::collapseSearchLowerBound
            && run.length > Policy::cliffBaselineLength + 1) {
            holdFoldBesideMenusWithoutRoom(run);
            return;
        }
        stopCollapseRecovery(run.screen, run.front);
        return;
    case Kind::noticeEjected:
        stopEjectedRecovery(run.screen, run.front);
        return;
    }
}

// Gives the policy a measured room only when the menus gave way and their end was read. Otherwise
// the result is empty, and the policy has just the fixed step it is also handed.
std::optional<double> CollapseCalibration::menusRoomForStep(const VerifyRun& run) const
{
    if (!run.menusGaveWay || !run.menusEndRead)
        return std::nullopt;
    return Policy::foldLengthBesideMenus(run.sample.arrowFacingEdge, run.menusRight, Policy::foldCoverSlack);
}

void CollapseCalibration::recordVerifiedLayoutA(const VerifyRun& run, bool knownGood)
{
    // With a fold tail the base is recorded, not the length on the bar: a base of 400 with an
    // extra of 60 is laid out at 460, yet 400 is stored. Storing 460 would count the tail twice at
    // the next growth.
    const double recorded = m_state.memory.foldTailBase(run.key).value_or(run.length);
    // The gap runs from the fold's right edge to the toggle: an anchor at 1000 and an edge at 994
    // give 6. Without an anchor no gap is recorded.
    const auto gap = run.sample.toggleAnchor
        ? std::optional<double>(*run.sample.toggleAnchor - run.sample.arrowFacingEdge)
        : std::nullopt;
    recordCollapseLength(recorded, run.front, knownGood, gap);
    // Unlike the recorded length, this one and the baseline below include the tail, because
    // verifications compare them with the separator's actual length.
    m_state.cliffVerifiedLength = run.length;
    m_state.collapseVerifiedAFrontmostByScreen[run.screen] = run.front;
    m_state.collapseGapBaselineLengthByScreen[run.screen] = run.length;
    m_state.collapseGapBaselineFrontmostByScreen[run.screen] = run.front;
    m_cliffSearch.setGiveUps(Policy::cliffGiveUpsAfterSearch(m_cliffSearch.giveUps(), true));
    // A verified layout gives the key its spent step and search back, so a later bad layout can be
    // recovered again.
    m_state.recovery.forgetSpent(run.key);
}

void CollapseCalibration::reapplyAtLength(double length, const std::string& front)
{
    // The apply lays the fold out at exactly this length and schedules the next verification.
    m_state.collapseProbeLength = Policy::CollapseLengthChoice{length, Policy::CollapseLengthSource::trial};
    // The length is still a trial, so it is stored neither as known good nor with a gap;
    // recordVerifiedLayoutA does that once a verification holds it.
    recordCollapseLength(length, front, false, std::nullopt);
    m_host.applyVisibility();
    // The trial length must cover this one apply only. Left set, it would keep probeLengthPending
    // true in collapsedApplyFacts.
    m_state.collapseProbeLength.reset();
}

// Spends the key's search, then hands over to the cliff search. It reads only the run's length,
// front, screen, key and verdict, which lets searchBesideUnreadMenusGivingWay pass a run without a
// sample.
void CollapseCalibration::startRecoverySearch(const VerifyRun& run)
{
    auto& recovery = m_state.recovery;
    recovery.collapseDidStepDown = true;
    recovery.budget.didSearch.insert(run.key);
    // An underfold is already too short, so no shorter length is worth trying.
    if (run.verdict == Verdict::underfold)
        m_cliffSearch.setSearchFloor(run.length);
    forgetCollapseLength(run.front);
    // Trigger and flag are set before the search begins, since recoverySearch reports them to it.
    recovery.collapseRecoveryTrigger = RecoveryTrigger{run.screen, run.front};
    recovery.collapseRecoverySearch = true;
    MenuBarLog::log("collapse search once length=" + LogNumber::whole(run.length) + " frontmost=" + run.front);
    if (beginCliffSearch(true))
        return;
    // A search that cannot start ends the session instead of leaving the layout unchecked.
    recovery.collapseRecoverySearch = false;
    if (run.verdict == Verdict::ejected)
        stopEjectedRecovery(run.screen, run.front);
    else
        stopCollapseRecovery(run.screen, run.front);
    // Written last, so the session ends as searched whatever phase the stop above left.
    recovery.collapseRecoveryPhase = Phase::searched;
}

bool CollapseCalibration::searchBesideUnreadMenusGivingWay(std::string_view bundleID)
{
    // Menus that cannot be read tell no length, and those of the application now in front give
    // way to the fold: a remembered length, or a blind step from it, would leave them given way
    // until each one's check. The search that would follow them begins now.
    const auto fold = m_host.isCollapsed() ? m_host.foldSeparatorButtonRect() : std::nullopt;
    // All three must hold: the bar is folded, the menus' end is unread, and the fold stands away
    // from the items on its right, the sign that menus gave way.
    if (!fold || frontMenusEnd().read() || !foldApartFromItsNeighbours(fold->maxX()))
        return false;
    VerifyRun run;
    run.length = m_host.foldSeparatorLength();
    run.front = std::string(bundleID);
    run.screen = collapseScreenKey();
    run.key = Policy::CollapseLengthCache::key(run.screen, run.front);
    // This verdict sets no search floor and, if the search cannot start, selects the menus notice
    // instead of the ejected one.
    run.verdict = Verdict::menusEvicted;
    const auto& recovery = m_state.recovery;
    if (recovery.collapseRecoveryPhase == Phase::capped || recovery.didSearch(run.key))
        return false;
    m_state.recovery.collapseRecoveryPhase = Phase::searched;
    startRecoverySearch(run);
    // A search that could not begin ended the session: the new front application still gets its
    // length.
    return m_state.recovery.collapseRecoverySearch;
}

void CollapseCalibration::holdFoldBesideMenusWithoutRoom(const VerifyRun& run)
{
    // The menus reach the fold separator itself: no length beside them hides anything, and what
    // the fold zone holds is off the bar open or folded. Released, the bar would stand open for
    // nothing; it stays folded at the least length, which crosses nothing.
    m_state.recovery.collapseRecoveryPhase = Phase::capped;
    // prepareLayoutForVerdict compares this key and leaves the fold unjudged at its least length
    // until menus give way again; otherwise the shrink itself would restart recovery.
    m_state.recovery.foldHeldWithoutRoom = run.key;
    MenuBarLog::log("collapse no room edge=" + LogNumber::whole(run.sample.arrowFacingEdge)
        + " menusEnd=" + LogNumber::whole(run.menusRight) + " frontmost=" + run.front);
    // Set directly and not through reapplyAtLength, which would also record the least length for
    // this application.
    m_state.collapseProbeLength
        = Policy::CollapseLengthChoice{Policy::cliffBaselineLength, Policy::CollapseLengthSource::trial};
    m_host.applyVisibility();
    m_state.collapseProbeLength.reset();
}

// Caps the session on every call but tells the user once per screen and application.
void CollapseCalibration::stopEjectedRecovery(const std::string& screen, const std::string& bundleID)
{
    const auto key = Policy::CollapseLengthCache::key(screen, bundleID);
    m_state.recovery.capWithNotice(key);
    if (!m_state.collapseEjectedNoticeKeys.insert(key).second)
        return;
    presentOrderRepairNotice(LocalizationManager::shared().tr("collapse_folding_unavailable"), std::nullopt,
        RepairNoticeKind::collapseEjected);
    MenuBarLog::log("collapse ejected notice frontmost=" + bundleID);
}

// Tries a shorter length that gives the menus room; if there is none, releases the fold
// altogether. Each way has its own notice.
void CollapseCalibration::stopCollapseRecovery(const std::string& screen, const std::string& bundleID)
{
    const auto key = Policy::CollapseLengthCache::key(screen, bundleID);
    m_state.recovery.capWithNotice(key);
    const double current = m_host.foldSeparatorLength();
    const auto restore
        = Policy::lengthToRestoreAppMenus(m_state.memory.lengths().knownGoodMax(screen, bundleID), current);
    auto& shownFor = m_state.collapseMenusNoticeKeys;
    auto& partial = m_state.collapseMenusNoticeIsPartial;
    auto noticeLine = [&](bool shorter) {
        MenuBarLog::log("collapse menus notice frontmost=" + bundleID + " shorterA=" + boolText(shorter));
    };

    if (restore) {
        MenuBarLog::log("collapse restore menus length=" + LogNumber::whole(current)
            + " next=" + LogNumber::whole(*restore) + " frontmost=" + bundleID);
        reapplyAtLength(*restore, bundleID);
        if (shownFor.insert(key).second) {
            // Marks that only the partial notice was shown, so a later full release still earns
            // its own.
            partial.insert(key);
            presentOrderRepairNotice(LocalizationManager::shared().tr("collapse_menus_made_room"), std::nullopt,
                RepairNoticeKind::collapseSome);
            noticeLine(true);
        }
        return;
    }

    m_host.releaseFoldForAppMenus();
    const auto shown = m_notices.kind();
    const bool collapseNoticeShown = shown && *shown != RepairNoticeKind::order;
    // An order notice on display is left alone, and the key is not marked as told, so the full
    // notice can still appear another time.
    if (shown != RepairNoticeKind::order) {
        // For one key: a restore shows the partial notice and marks it; a later release finds the
        // mark, replaces that notice with the full one and clears it; a third stop shows nothing
        // new.
        const bool showAll = !shownFor.contains(key) || partial.contains(key);
        if (showAll || shown == RepairNoticeKind::collapseSome) {
            if (collapseNoticeShown)
                dismissNotice(
                    {RepairNoticeKind::collapseSome, RepairNoticeKind::collapseAll, RepairNoticeKind::collapseEjected});
        }
        if (showAll) {
            partial.erase(key);
            shownFor.insert(key);
            presentOrderRepairNotice(LocalizationManager::shared().tr("collapse_menus_made_room_all"), std::nullopt,
                RepairNoticeKind::collapseAll);
        }
    }
    noticeLine(false);
}

bool CollapseCalibration::revertCollapseFoldTailIfRejected(Verdict verdict, double length, const std::string& bundleID)
{
    if (!m_state.memory.revertCollapseFoldTailIfRejected(verdict, bundleID, collapseScreenKey()))
        return false;
    // Saved before the apply, so the rejected tail does not come back from the defaults.
    CalibrationMemoryStore::persistFoldTails(m_state.memory, m_env.defaults());
    MenuBarLog::log("collapse tail revert reason=" + std::string(Policy::description(verdict))
        + " length=" + LogNumber::whole(length) + " frontmost=" + bundleID);
    m_host.applyVisibility();
    return true;
}

// Lengthens the fold when memory finds room for a tail: 400 with an extra of 60 is applied as 460.
// Nothing is persisted here; the tail is saved after a laid-out verdict, or taken back by
// revertCollapseFoldTailIfRejected.
void CollapseCalibration::noteCollapseFoldTail(double length, double separatorLeading, double menusRight,
    bool menuLimited, const std::string& bundleID, const std::string& screen)
{
    const auto extra = m_state.memory.noteCollapseFoldTail(
        length, separatorLeading, menusRight, menuLimited, bundleID, screen, screens().arrowScreenWidth);
    if (!extra)
        return;
    MenuBarLog::log("collapse tail fold extra=" + LogNumber::whole(*extra)
        + " length=" + LogNumber::whole(length + *extra) + " edge=" + LogNumber::whole(separatorLeading)
        + " menusRight=" + LogNumber::whole(menusRight) + " frontmost=" + bundleID);
    m_host.applyVisibility();
}

void CollapseCalibration::rememberVerifiedCollapseFoldTail(
    const std::string& key, double measuredLength, const std::string& bundleID)
{
    if (!m_state.memory.rememberVerifiedCollapseFoldTail(key, measuredLength))
        return;
    CalibrationMemoryStore::persistFoldTails(m_state.memory, m_env.defaults());
    // The dereference relies on memory holding a tail for this key whenever it reported one as
    // remembered.
    MenuBarLog::log(
        "collapse tail remember length=" + LogNumber::whole(*m_state.memory.foldTail(key)) + " frontmost=" + bundleID);
}

void CollapseCalibration::forgetCollapseLength(std::string_view bundleID)
{
    m_state.memory.forgetCollapseLength(bundleID, screens());
    CalibrationMemoryStore::persistPerAppLengths(m_state.memory, m_env.defaults());
}

} // namespace tovalin
