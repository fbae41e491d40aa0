// The collapse verification: 0.4 s after every collapsed apply the fold separator is read and
// judged, and a bad layout gets one recovery step.
#include "calibration/CollapseCalibration.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/LogNumber.h"
#include "app/SystemVersionGates.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CalibrationMemoryStore.h"
#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/CollapseLengthSearch.h"
#include "calibration/CollapseVerificationPolicy.h"
#include "calibration/RememberedLengthRules.h"
#include "calibration/VerificationDecisionPolicy.h"
#include "model/TextCase.h"

#include <cmath>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;
using Verdict = Policy::SeparatorLayoutVerdict;

namespace {

/// Room that grew by less than this since the last fit on an unjudged layout is the same room.
constexpr double kUnjudgedRoomGrowth = 1;
/// Times the placeholder is made anew for one item between it and the fold: the second time
/// closer to the fold than the first, in case the item's own number was the one chosen.
constexpr int kPlaceholderReseatsPerItem = 2;

} // namespace

void CollapseCalibration::scheduleCollapsedCliffVerify(double delay)
{
    if (!SystemVersionGates::hasBoundedStatusRegion(m_env.system().osMajorVersion()) || !m_host.isCollapsed())
        return;
    resumeFoldedWatch();
    armFrontMenusWatch();
    queueCollapseVerify(++m_state.collapseVerifyGeneration, 0, delay);
}

void CollapseCalibration::verifyMovedLayout(const MenusEnd& menus)
{
    scheduleCollapsedCliffVerify(menusGaveWayToFoldItems(menus) ? 0.0 : Policy::collapseVerifyDelay);
}

void CollapseCalibration::watchFoldedLayout(const std::optional<platform::Rect>& foldFrame)
{
    const bool menusMoved = watchFrontMenusWhenDue();
    lookAtFoldedEdge(menusMoved ? m_host.foldSeparatorButtonRect() : foldFrame, false);
}

void CollapseCalibration::lookAtFoldedEdge(const std::optional<platform::Rect>& fold, bool told)
{
    // A search moves the fold itself: the look waits for it.
    if (cliffProbeInFlight()) {
        m_foldedRightEdge.reset();
        return;
    }
    // The fold grows leftwards from its right edge, so only a neighbour moves that edge.
    if (!fold)
        return;
    const double edge = fold->maxX();
    if (m_foldedWatchPaused) {
        // Checks called off (a change of front application settling) are followed by their own
        // apply or verification. The edge moving left meanwhile is the new menus giving way to
        // the fold, which cannot wait for those: the change is told to commit now.
        if (m_foldedRightEdge && edge < *m_foldedRightEdge - Policy::foldedLayoutMoveTolerance)
            m_foldGaveWayWhilePaused = true;
        m_foldedRightEdge = edge;
        return;
    }
    const bool moved = m_foldedRightEdge && std::abs(edge - *m_foldedRightEdge) > Policy::foldedLayoutMoveTolerance;
    m_foldedRightEdge = edge;
    if (!moved) {
        // An apply's own layout is judged by its verification, 0.4 s on: unless the menus gave
        // way to it, which the system's notice of the move tells now.
        if (!told)
            return;
        if (const auto menus = frontMenusEnd(); menusGaveWayToFoldItems(menus))
            verifyMovedLayout(menus);
        return;
    }
    MenuBarLog::log("collapse layout moved edge=" + LogNumber::whole(edge) + " frontmost=" + frontmostBundleID());
    // The fold moves its own edge when the menus give way to it: they are read now, not at the
    // watch's next turn.
    const auto menus = readFrontMenusAgain();
    if (menus.movedFrom)
        startOverForMovedMenus(menus);
    verifyMovedLayout(menus.end);
}

void CollapseCalibration::resumeFoldedWatch()
{
    m_foldedWatchPaused = false;
    m_foldGaveWayWhilePaused = false;
    m_foldedRightEdge.reset();
}

void CollapseCalibration::queueCollapseVerify(int generation, int attempt, double delay)
{
    m_env.mainQueue().asyncAfter(delay, [this, token = m_liveness.token(), generation, attempt] {
        if (token.alive())
            verifyCollapseLayout(generation, attempt);
    });
}

bool CollapseCalibration::verifyRunIsDeferredOrSkipped(int generation, int attempt, std::string& front)
{
    if (const auto reason = calibrationBlockedReason()) {
        // A ⌘-drag that put an item between the placeholder and the fold pushes the menus aside
        // for as long as the button is held: beside the fold again at once, the placeholder gives
        // that room back before the drop is even known.
        if (*reason != "placement" && reseatPlaceholderApartFromFold(front))
            return true;
        MenuBarLog::log("collapse verify deferred reason=" + *reason + " frontmost=" + front);
        if (attempt <= Policy::collapseVerifyLastDeferredAttempt)
            queueCollapseVerify(generation, attempt + 1);
        return true;
    }
    const auto owner = m_env.workspace().menuBarOwningApplication();
    const bool ownsMenuBar = !owner || !owner->bundleIdentifier || owner->bundleIdentifier->empty()
        || TextCase::lowercased(*owner->bundleIdentifier) == TextCase::lowercased(front);
    const auto collapsedFor = m_host.collapseFrontmostID();
    // This program's window in front leaves the bar the menus the fold was laid out for: a
    // neighbour or those menus may still move the fold into them, and only a check finds it.
    const auto own = m_env.system().mainBundleIdentifier();
    const bool ownWindowInFront = own && TextCase::lowercased(*own) == TextCase::lowercased(front);
    if (collapsedFor && !ownsMenuBar && ownWindowInFront && owner->bundleIdentifier == *collapsedFor) {
        front = *collapsedFor;
        return false;
    }
    if (collapsedFor && (*collapsedFor != front || !ownsMenuBar)) {
        m_host.noteCollapseVerifySkipped();
        MenuBarLog::log("collapse verify skipped frontmost=" + front + " collapsedFor=" + *collapsedFor
            + " ownsMenuBar=" + boolText(ownsMenuBar));
        return true;
    }
    return false;
}

void CollapseCalibration::verifyCollapseLayout(int generation, int attempt)
{
    if (generation != m_state.collapseVerifyGeneration || cliffProbeInFlight() || !m_host.isCollapsed())
        return;
    VerifyRun run;
    run.length = m_host.foldSeparatorLength();
    run.front = frontmostBundleID();
    if (verifyRunIsDeferredOrSkipped(generation, attempt, run.front))
        return;
    const auto sample = m_host.measureFoldSeparator(run.length);
    if (!takeFoldReading(Policy::foldReadingOutcome(readFold(sample, attempt)), run, sample, generation, attempt))
        return;
    if (!prepareLayoutForVerdict(run))
        return;
    judgeLayout(run);
    takeVerdictSteps(Policy::stepsForVerdict(readVerifiedLayout(run, attempt)), run, generation, attempt);
}

Policy::FoldReading CollapseCalibration::readFold(const std::optional<SeparatorMeasurement>& sample, int attempt) const
{
    using OwnItem = CalibrationHost::OwnItem;
    Policy::FoldReading reading;
    reading.usable = sample && sample->usable;
    reading.orderKnown = sample && sample->orderKnown;
    reading.separatorLeftOfToggle = sample && sample->separatorLeftOfToggle;
    reading.arrowPushedOff = m_host.ownItemPushedOff(OwnItem::arrow);
    reading.foldPushedOff = m_host.ownItemPushedOff(OwnItem::foldSeparator);
    reading.attempt = attempt;
    return reading;
}

bool CollapseCalibration::takeFoldReading(Policy::FoldReadingOutcome outcome, VerifyRun& run,
    const std::optional<SeparatorMeasurement>& sample, int generation, int attempt)
{
    using Outcome = Policy::FoldReadingOutcome;
    switch (outcome) {
    case Outcome::reread:
        queueCollapseVerify(generation, attempt + 1);
        return false;
    case Outcome::unread:
        MenuBarLog::log("collapse verify unread length=" + LogNumber::whole(run.length) + " frontmost=" + run.front
            + " " + m_shelfDivider.signalText());
        return false;
    case Outcome::arrowOutOfPlace:
        MenuBarLog::log("collapse verify arrow out of place edge=" + LogNumber::whole(sample->arrowFacingEdge)
            + " toggle=" + LogNumber::whole(sample->toggleAnchor.value_or(-1)) + " frontmost=" + run.front);
        m_orderRepair.considerArrowOutOfPlaceWhileFolded();
        return false;
    case Outcome::judge:
        run.sample = *sample;
        return true;
    }
    return false;
}

bool CollapseCalibration::prepareLayoutForVerdict(VerifyRun& run)
{
    if (reseatPlaceholderApartFromFold(run.front))
        return false;
    const auto reading = readFrontMenusAgain();
    if (reading.movedFrom)
        startOverForMovedMenus(reading);
    const auto& menus = reading.end;
    run.menusRight = menus.x;
    run.menusEndRead = menus.read();
    run.menusEndFitsPlaceholder = menusEndFitsPlaceholder(menus);
    if (run.menusEndFitsPlaceholder)
        m_placeholderShrunkOverMenusKey.reset();
    if (const auto key = menusOwnerKey();
        key && run.menusEndFitsPlaceholder && menus.source == MenusEnd::Source::divider)
        m_menusEndSeenWhileFolded[*key] = menus.x;
    if (placeholderStandsOverUnreadMenus(menus, run.sample.leadingEdge)) {
        shrinkPlaceholderOverUnreadMenus(run);
        return false;
    }
    if (m_host.placeholderStandsRightOfFold() && holdPlaceholderAtLeastLength()) {
        // A drag put the placeholder between the fold separator and the arrow: its length there
        // moves the fold separator away from the arrow, which reads as an ejection. Only its
        // least length is judged.
        MenuBarLog::log("collapse placeholder right of fold edge=" + LogNumber::whole(run.sample.arrowFacingEdge)
            + " frontmost=" + run.front);
        scheduleCollapsedCliffVerify();
        return false;
    }
    run.menusGaveWay = menusGaveWayToFoldItems(menus);
    // Held at its least length beside menus that reach it, the fold moved its own edge when it
    // shrank: only menus giving way to it now say anything.
    return run.menusGaveWay || !menus.read() || run.length > Policy::cliffBaselineLength + 1
        || m_state.recovery.foldHeldWithoutRoom != Policy::CollapseLengthCache::key(collapseScreenKey(), run.front);
}

void CollapseCalibration::judgeLayout(VerifyRun& run)
{
    if (run.menusGaveWay) {
        // Whatever the references say, an own item stands where the menus were.
        run.verdict = Verdict::menusEvicted;
        MenuBarLog::log("collapse menus gave way edge=" + LogNumber::whole(shownFoldItemsLeftEdge().value_or(-1))
            + " menusEnd=" + LogNumber::whole(run.menusRight) + " frontmost=" + run.front);
    } else {
        run.verdict = collapseVerdict(run.sample, run.length);
        // A gap that grew at the same length and application is adopted below as the bar's new
        // gap, unless the fold itself stands apart: a neighbour that widened (the clock) pushed
        // it into the menus, and they gave way.
        if (run.verdict == Verdict::unknown || run.verdict == Verdict::menusEvicted)
            run.menusGaveWay = foldMovedApartFromItsNeighbours(run);
    }
    MenuBarLog::log("collapse verify length=" + LogNumber::whole(run.length)
        + " verdict=" + std::string(Policy::description(run.verdict)) + " frontmost=" + run.front
        + " edge=" + LogNumber::whole(run.sample.arrowFacingEdge)
        + " toggle=" + (run.sample.toggleAnchor ? LogNumber::whole(*run.sample.toggleAnchor) : std::string("-1"))
        + " stepped=" + boolText(m_state.recovery.collapseDidStepDown) + " phase="
        + std::string(Policy::text(m_state.recovery.collapseRecoveryPhase)) + " " + m_shelfDivider.signalText());
}

Policy::VerifiedLayoutReading CollapseCalibration::readVerifiedLayout(VerifyRun& run, int attempt)
{
    run.screen = collapseScreenKey();
    run.key = Policy::CollapseLengthCache::key(run.screen, run.front);
    Policy::VerifiedLayoutReading reading;
    reading.verdict = run.verdict;
    reading.menusGaveWay = run.menusGaveWay;
    reading.foldTail = m_state.memory.foldTail(run.key).has_value();
    const auto baselineLength = m_state.collapseGapBaselineLengthByScreen.find(run.screen);
    const auto baselineFront = m_state.collapseGapBaselineFrontmostByScreen.find(run.screen);
    reading.baselineLengthUnchanged = baselineLength != m_state.collapseGapBaselineLengthByScreen.end()
        && std::abs(baselineLength->second - run.length) <= Policy::collapseBaselineLengthTolerance;
    reading.baselineFrontUnchanged
        = baselineFront != m_state.collapseGapBaselineFrontmostByScreen.end() && baselineFront->second == run.front;
    reading.rebaselinePending = m_state.collapseRebaselinePending;
    reading.measurementFresh = Policy::measurementIsFresh(run.sample.windowWidth, run.sample.buttonWidth, run.length);
    reading.attempt = attempt;
    return reading;
}

void CollapseCalibration::takeVerdictSteps(
    const Policy::VerifiedLayoutSteps& steps, VerifyRun& run, int generation, int attempt)
{
    if (steps.forgetUnjudgedRoom)
        m_placeholderUnjudgedRoom.reset();
    if (steps.noteBadUpperBound)
        noteBadUpperBound(run);
    if (steps.checkUnderfold)
        noteUnderfoldIfShort(run, false);
    using Action = Policy::VerifiedLayoutSteps::Action;
    switch (steps.action) {
    case Action::none:
        return;
    case Action::revertFoldTail:
        revertCollapseFoldTailIfRejected(run.verdict, run.length, run.front);
        return;
    case Action::adoptGap:
        adoptSettledGap(run);
        return;
    case Action::reread:
        queueCollapseVerify(generation, attempt + 1);
        return;
    case Action::judgeUnjudgedFold:
        judgeUnjudgedFold(run);
        return;
    case Action::recover:
        decideCollapseRecovery(run);
        return;
    }
}

void CollapseCalibration::adoptSettledGap(const VerifyRun& run)
{
    if (run.sample.toggleAnchor && *run.sample.toggleAnchor - run.sample.arrowFacingEdge > 0)
        rememberPinnedGap(*run.sample.toggleAnchor - run.sample.arrowFacingEdge);
    m_state.collapseGapBaselineLengthByScreen[run.screen] = run.length;
    m_state.collapseGapBaselineFrontmostByScreen[run.screen] = run.front;
    MenuBarLog::log("collapse adopt gap length=" + LogNumber::whole(run.length) + " frontmost=" + run.front);
}

void CollapseCalibration::judgeUnjudgedFold(VerifyRun& run)
{
    // A fold left short (a pinned item narrowed, the bar moved to a wider screen) shows folded
    // items between the menus and the fold; holding it would take the unjudged layout for a good one.
    if (!noteUnderfoldIfShort(run, true))
        return;
    if (run.verdict != Verdict::underfold) {
        growFoldTailIfMeasured(run);
        return;
    }
    decideCollapseRecovery(run);
}

void CollapseCalibration::noteBadUpperBound(const VerifyRun& run)
{
    auto& bad = m_state.recovery.budget.badUpperBoundByApp;
    const auto found = bad.find(run.key);
    const auto existing = found == bad.end() ? std::nullopt : std::optional<double>(found->second);
    const auto noted = Policy::notedBadUpperBound(existing, run.length);
    if (noted && noted != existing) {
        bad[run.key] = *noted;
        m_state.recovery.budget.badUpperBoundRecordedAt[run.key] = m_env.clock().now();
    }
}

bool CollapseCalibration::foldMovedApartFromItsNeighbours(VerifyRun& run)
{
    if (!foldStandsApartFromItsNeighbours(run.sample.arrowFacingEdge))
        return false;
    run.verdict = Verdict::menusEvicted;
    return true;
}

bool CollapseCalibration::foldStandsApartFromItsNeighbours(double foldRightEdge) const
{
    const auto beyond = foldApartFromItsNeighbours(foldRightEdge);
    if (!beyond)
        return false;
    MenuBarLog::log("collapse fold apart edge=" + LogNumber::whole(foldRightEdge)
        + " beyond=" + LogNumber::whole(*beyond) + " frontmost=" + frontmostBundleID());
    return true;
}

std::optional<double> CollapseCalibration::foldApartFromItsNeighbours(double foldRightEdge) const
{
    // Whatever the references make of the layout, the bar still tells one thing: menus that give
    // way to the fold separator move it left alone, away from the items on its right, which stay.
    const auto beyond = Policy::foldDistanceBeyondSpacing(foldRightEdge, m_host.windowsBesideFoldSeparator());
    if (!beyond || *beyond < Policy::menuEvictionLeftMin || *beyond > Policy::menuEvictionLeftMax)
        return std::nullopt;
    return beyond;
}

bool CollapseCalibration::noteUnderfoldIfShort(VerifyRun& run, bool unjudged)
{
    run.upperBound = m_state.memory.collapseUpperBound(screens());
    if (Policy::verdictAccountingForFold(Verdict::laidOut, run.sample.leadingEdge, run.menusRight)
        != Verdict::underfold)
        return false;
    run.underfoldOrigin = true;
    MenuBarLog::log("collapse underfold edge=" + LogNumber::whole(run.sample.leadingEdge)
        + " menusRight=" + LogNumber::whole(run.menusRight) + " frontmost=" + run.front);
    // With the menus' end unread and the divider still in view, the menus end somewhere left of
    // the divider: the placeholder grows to it, which pushes the divider further. Read from the
    // divider, an end is only as good as the layout it was read from (the first item pushed off
    // keeps its frame), so each fit that moves the placeholder is checked again, until the
    // divider is pushed off beside the menus and tells their end. A divider pushed off where it
    // crossed the menus' end itself, beside a folded item still in view, tells no more than one
    // in view.
    const bool reachDivider
        = !run.menusEndFitsPlaceholder && !run.menusEndRead && (dividerInView() || foldedItemBesideCrossedDivider());
    // A placeholder between the fold separator and the arrow would push the fold separator itself.
    const double room = run.sample.leadingEdge - run.menusRight;
    const auto& fitted = m_placeholderUnjudgedRoom;
    const bool mayFitPlaceholder
        = !unjudged || !fitted || fitted->foldLength != run.length || room > fitted->room + kUnjudgedRoomGrowth;
    if ((run.menusEndFitsPlaceholder || reachDivider) && mayFitPlaceholder && !m_host.placeholderStandsRightOfFold()) {
        if (unjudged)
            m_placeholderUnjudgedRoom = UnjudgedRoom{room, run.length};
        if (fitPlaceholder(
                run.sample.leadingEdge, reachDivider ? menusEndLeftOfDivider(run.menusRight) : run.menusRight)
            && !run.menusEndRead)
            scheduleCollapsedCliffVerify();
    }
    if (run.menusEndFitsPlaceholder && m_state.memory.menuLimitedKeys().contains(run.key)
        && run.sample.leadingEdge - run.menusRight > Policy::menuEvictionLeftMax + Policy::foldCoverSlack)
        forgetStaleMenuLimit(run);
    if (Policy::underfoldShouldSearch(run.length, run.upperBound, m_state.memory.menuLimitedKeys().contains(run.key),
            m_state.recovery.didSearch(run.key), Policy::screenCliffMenuMargin))
        run.verdict = Verdict::underfold;
    return true;
}

double CollapseCalibration::menusEndLeftOfDivider(double dividerEnd) const
{
    // The menus end left of the divider in view, and left of the overflow chevron's room while
    // items stand pushed off behind it. Fitted to the divider's own end, the placeholder keeps that
    // room and its margin right of the divider: it grows by no more than the folded items in view
    // beside it are wider than those, and beside one narrow item it shrinks, check after check.
    // Fitted to the room's left, it comes to where the divider stands and pushes the divider and
    // those items past that place at every check, until the divider is pushed off beside the menus.
    // With nothing folded, the divider stands beside the placeholder and would be pushed by no more
    // than its own width at each check: the placeholder comes instead to where the leftmost hidden
    // item in view stands (the menus end left of every item in view).
    // Pushed off where it crossed the menus' end, the divider stands in the chevron's room: the
    // placeholder fitted to it would cross there too, and long enough, make the menus give way.
    // The folded item in view beside it stands clear of that room, and the placeholder takes its
    // place.
    const auto divider = m_host.dividerButtonRect();
    if (!divider)
        return dividerEnd;
    double reach = divider->minX();
    if (dividerInView())
        reach = hiddenItemsLeftEdgeBesideFold().value_or(reach);
    else if (const auto beside = foldedItemBesideCrossedDivider())
        reach = *beside;
    return std::min(dividerEnd, reach - Policy::overflowChevronRoom);
}

void CollapseCalibration::shrinkPlaceholderOverUnreadMenus(const VerifyRun& run)
{
    // Only the menus' own end can size the placeholder beside them; without it the length kept was
    // fitted to other menus. Menus that may reach the fold leave it its least length; once they are
    // whole again, the divider pushed off beside them tells where they end and the next check fits
    // the placeholder to that.
    MenuBarLog::log("collapse placeholder over menus edge=" + LogNumber::whole(shownFoldItemsLeftEdge().value_or(-1))
        + " menusEnd=" + LogNumber::whole(run.menusRight) + " frontmost=" + run.front);
    const auto key = Policy::CollapseLengthCache::key(collapseScreenKey(), run.front);
    if (m_placeholderShrunkOverMenusKey != key) {
        m_placeholderShrunkOverMenusKey = key;
        if (holdPlaceholderAtLeastLength())
            scheduleCollapsedCliffVerify();
        return;
    }
    // Found over the same menus a second time, grown again toward the divider or still at its
    // least length: a pushed-off divider that keeps its frame does not tell where these menus end,
    // and reaching for it again would move the items at every check for as long as the bar stays
    // folded. Folding cannot take effect beside them: the bar opens and says so.
    m_placeholderShrunkOverMenusKey.reset();
    holdPlaceholderAtLeastLength();
    MenuBarLog::log("collapse placeholder cannot reach menus frontmost=" + run.front);
    presentOrderRepairNotice(LocalizationManager::shared().tr("collapse_folding_unavailable"), std::nullopt,
        RepairNoticeKind::collapseEjected);
    m_host.stayExpandedBecauseFoldingFailed("placeholder-unreached", false);
}

bool CollapseCalibration::reseatPlaceholderApartFromFold(const std::string& front)
{
    if (!m_host.placeholderStandsApartFromFold()) {
        m_placeholderReseats = 0;
        return false;
    }
    // What was dropped onto the fold stands in view between the two; beside the fold again, the
    // placeholder pushes it off with the folded items. A platform that does not put the new item
    // where its position says would have it made anew at every check: the count bounds that.
    if (m_placeholderReseats < kPlaceholderReseatsPerItem) {
        ++m_placeholderReseats;
        if (m_host.reseatPlaceholderBesideFold()) {
            scheduleCollapsedCliffVerify();
            return true;
        }
        m_placeholderReseats = kPlaceholderReseatsPerItem;
    }
    if (!m_placeholderApartNoticeShown) {
        m_placeholderApartNoticeShown = true;
        MenuBarLog::log("collapse placeholder apart from fold notice frontmost=" + front);
        presentOrderRepairNotice(LocalizationManager::shared().tr("collapse_folding_unavailable"), std::nullopt,
            RepairNoticeKind::collapseEjected);
    }
    return false;
}

bool CollapseCalibration::holdPlaceholderAtLeastLength()
{
    // Menus ending where the fold begins leave the placeholder no room beside them. Held there it
    // fills none of the room it was last fitted to, so the next unjudged layout may fit it again.
    m_placeholderUnjudgedRoom.reset();
    const double anywhere = 0;
    return fitPlaceholder(anywhere, anywhere);
}

bool CollapseCalibration::fitPlaceholder(double foldLeadingEdge, double menusRight)
{
    const auto arrowScreen = m_host.arrowScreenFrame();
    return m_host.noteUnderfold(
        foldLeadingEdge, menusRight, arrowScreen ? arrowScreen->width() : Policy::collapseFallbackScreenWidth);
}

void CollapseCalibration::growFoldTailIfMeasured(const VerifyRun& run)
{
    if (!m_state.memory.lengths().length(run.screen, run.front) && !cliffRecordForThisArrangement())
        return;
    noteCollapseFoldTail(m_state.memory.foldTailBase(run.key).value_or(run.length), run.sample.leadingEdge,
        run.menusRight, m_state.memory.menuLimitedKeys().contains(run.key), run.front, run.screen);
}

void CollapseCalibration::forgetStaleMenuLimit(const VerifyRun& run)
{
    // A length the menus limit leaves the fold just short of them, where a longer one pushed them
    // aside. Stopping far shorter, it was measured on a layout that is gone (a pinned item
    // narrowed): the limit and the session's spent search go, so the underfold earns a search on
    // this layout, or a fold tail at the bound.
    MenuBarLog::log("collapse menu limit stale length=" + LogNumber::whole(run.length)
        + " edge=" + LogNumber::whole(run.sample.leadingEdge) + " menusRight=" + LogNumber::whole(run.menusRight)
        + " frontmost=" + run.front);
    m_state.memory.forgetMenuLimit(run.key);
    CalibrationMemoryStore::persistPerAppLengths(m_state.memory, m_env.defaults());
    m_state.recovery.forgetSpent(run.key);
}

Policy::SeparatorLayoutVerdict CollapseCalibration::judgeKeptGap(
    Policy::SeparatorLayoutVerdict verdict, double keptGap, double observedGap, double foldRightEdge)
{
    const auto screen = collapseScreenKey();
    const auto beyond = Policy::foldDistanceBeyondSpacing(foldRightEdge, m_host.windowsBesideFoldSeparator());
    switch (Policy::readKeptGap(verdict, observedGap, beyond)) {
    case Policy::KeptGapReading::confirmed:
        m_state.memory.confirmPinnedGap(screen);
        return verdict;
    case Policy::KeptGapReading::replaced:
        MenuBarLog::log("collapse kept gap replaced gap=" + LogNumber::whole(observedGap)
            + " kept=" + LogNumber::whole(keptGap) + " verdict=" + std::string(Policy::description(verdict))
            + " frontmost=" + frontmostBundleID());
        rememberPinnedGap(observedGap);
        return Verdict::laidOut;
    case Policy::KeptGapReading::judged:
        return verdict;
    }
    return verdict;
}

Policy::SeparatorLayoutVerdict CollapseCalibration::collapseVerdict(const SeparatorMeasurement& sample, double length)
{
    auto& s = m_state;
    s.collapseJudgedBySavedGap = false;
    const bool stale = collapseReferenceIsStale();
    if ((s.collapseQuietUntil && m_env.clock().now() < *s.collapseQuietUntil) || stale) {
        if (stale)
            clearCollapseReference();
        if (!s.collapseRebaselinePending)
            scheduleCollapseRebaseline();
        MenuBarLog::log("collapse hold quiet-window frontmost=" + frontmostBundleID());
        return Verdict::shifted;
    }
    const std::string screen = collapseScreenKey();
    const bool wasShort = s.collapseReferenceWasShort;
    if (const auto unknown
        = Policy::verdictWhenGapUnknown(wasShort, s.memory.lengths().knownGoodGap(screen).has_value())) {
        MenuBarLog::log("collapse hold unknown-gap frontmost=" + frontmostBundleID());
        return *unknown;
    }
    const bool fresh = Policy::measurementIsFresh(sample.windowWidth, sample.buttonWidth, length);
    if (wasShort && s.collapseReferenceEdge && s.collapseReferenceToggle
        && *s.collapseReferenceToggle - *s.collapseReferenceEdge > 0)
        rememberPinnedGap(*s.collapseReferenceToggle - *s.collapseReferenceEdge);
    if (!fresh)
        return Verdict::unread;
    if (const auto gap = s.memory.lengths().knownGoodGap(screen); sample.toggleAnchor && gap) {
        s.collapseJudgedBySavedGap = true;
        const double observed = *sample.toggleAnchor - sample.arrowFacingEdge;
        const auto verdict = Policy::collapseGapVerdict(
            *gap, observed, length, Policy::separatorPinTolerance, sample.windowWidth, sample.buttonWidth);
        return s.memory.lengths().gapIsKept(screen) ? judgeKeptGap(verdict, *gap, observed, sample.arrowFacingEdge)
                                                    : verdict;
    }
    if (!wasShort || !s.collapseReferenceEdge)
        return Verdict::untracked;
    Policy::SeparatorLayoutReading reading;
    reading.baselineArrowFacingEdge = *s.collapseReferenceEdge;
    reading.probedArrowFacingEdge = sample.arrowFacingEdge;
    reading.windowWidth = sample.windowWidth;
    reading.buttonWidth = sample.buttonWidth;
    reading.requestedLength = length;
    reading.pinTolerance = Policy::separatorPinTolerance;
    reading.baselineToggleAnchor = s.collapseReferenceToggle;
    reading.probedToggleAnchor = sample.toggleAnchor;
    return Policy::classifySeparatorLayout(reading);
}

} // namespace tovalin
