/*
 * Runs the collapse length search on the live menu bar as a chain of delayed main-queue steps.
 * begin sets a short baseline length, readBaseline stores the reference edges, and probe and
 * readProbe then alternate until finish settles a length or giveUp falls back to one. A layout
 * step carries the generation number of its search and checks it before acting; abort raises that
 * number, so steps of an ended search do nothing. An interrupted search can be marked as owed, and
 * considerAfterCollapsedApply decides after a collapse whether to start one.
 */
#include "calibration/CollapseLengthSearchRunner.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CalibrationMemoryStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthCache.h"
#include "platform/Event.h"

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

namespace {

/// Seconds between two attempts to start a deferred search.
constexpr double kDeferralRetry = 0.5;
/// Seconds from a give-up that completes a series to its retry campaign.
constexpr double kCampaignDelay = 1.0;

} // namespace

CollapseLengthSearchRunner::CollapseLengthSearchRunner(
    Environment& env, CalibrationHost& host, CollapseCalibration& calibration)
    : m_env(env)
    , m_host(host)
    , m_calibration(calibration)
{
}

std::optional<std::string> CollapseLengthSearchRunner::blockedReason() const
{
    auto& input = m_env.input();
    // The two flag sources are combined, so the command key counts as down when either reports it.
    const uint64_t flags = input.combinedSessionFlags() | input.modifierFlags();
    const bool command = (flags & platform::ModifierFlags::command) != 0;
    // A pressed left button matters only with the pointer in the menu bar; a drag elsewhere does
    // not hold the search up.
    const bool drag = (input.pressedMouseButtons() & platform::MouseButtons::left) != 0
        && m_host.isMouseInMenuBar(input.mouseLocation());
    if (const auto reason = Policy::calibrationBlockedReason(m_host.placementOrDeepExpanded(), command, drag))
        return std::string(*reason);
    return std::nullopt;
}

// True means that a search started or that a retry is scheduled; false means this attempt was
// refused. `m_forced` outlives a deferral, so the retry can call begin(false) and still pass an
// existing record; it is cleared once a search starts.
bool CollapseLengthSearchRunner::begin(bool force)
{
    if (force)
        m_forced = true;
    // The floor is taken out before the checks, so it serves one attempt and a refusal drops it. A
    // deferral puts it back for the retry.
    const auto floor = m_searchFloor;
    m_searchFloor.reset();
    if (m_probeInFlight || m_giveUps >= Policy::cliffMaxGiveUps)
        return false;
    const bool recordExists = m_calibration.hasCliffRecord();
    if (!m_forced && recordExists)
        return false;
    if (!m_host.isCollapsed()) {
        // Give-ups are already below the limit here, so the search is owed exactly when no record
        // exists; a forced search over an existing record is not.
        m_owed = Policy::cliffSearchOwedAfterInterruption(recordExists, m_giveUps, Policy::cliffMaxGiveUps);
        return false;
    }
    if (const auto reason = blockedReason()) {
        m_searchFloor = floor;
        m_owed = true;
        // The retry comes round every half second, so a line is logged when the reason changes and
        // not on each attempt.
        if (reason != m_lastDeferral) {
            m_lastDeferral = reason;
            MenuBarLog::log("cliff defer reason=" + *reason);
        }
        m_deferral.replace(m_env.mainQueue().asyncAfter(kDeferralRetry, [this, token = m_liveness.token()] {
            if (token.alive())
                begin(false);
        }));
        return true;
    }

    // This is the last check because it uses up one of the allowed searches: an attempt that is
    // refused or deferred above must not count.
    if (!withinUnchangedBound())
        return false;
    m_lastDeferral.reset();
    m_owed = false;
    m_owedReason = "expand-abort";
    m_forced = false;
    const auto arrowScreen = m_host.arrowScreenFrame();
    // Without a known arrow screen the widest screen sets the bound; tightenCeiling works it out
    // again after the baseline.
    const double width = arrowScreen ? arrowScreen->width() : m_calibration.widestScreenWidth();
    m_search = Policy::startingSearch(width, floor);
    // The key is fixed at the start, so that readSearchEnd files the result under the arrangement
    // the search began on.
    m_screenKeyPending = m_calibration.screenConfigKey();
    m_baselineEdge.reset();
    m_baselineLeading.reset();
    m_baselineToggle.reset();
    m_pinnedGap.reset();
    m_unreadRetries = 0;
    m_probeCount = 0;
    // Raising the number makes any step left from an earlier search stale before the first step of
    // this one is scheduled.
    const int generation = ++m_generation;
    m_probeInFlight = true;
    m_host.showFoldSeparatorBlank(Policy::cliffBaselineLength);
    MenuBarLog::log("search begin low=" + LogNumber::whole(m_search->low) + " high=" + LogNumber::whole(m_search->high)
        + " readBack=" + LogNumber::whole(m_host.foldSeparatorLength()) + " screen=" + *m_screenKeyPending);
    afterLayout(generation, &CollapseLengthSearchRunner::readBaseline);
    return true;
}

// Waits for the bar to lay out before running the step. The liveness token is tested before `this`
// is used, because the queued call may outlive the runner.
void CollapseLengthSearchRunner::afterLayout(int generation, void (CollapseLengthSearchRunner::*step)(int))
{
    m_step.replace(m_env.mainQueue().asyncAfter(m_layoutDelay, [this, token = m_liveness.token(), generation, step] {
        if (token.alive())
            (this->*step)(generation);
    }));
}

void CollapseLengthSearchRunner::readBaseline(int generation)
{
    if (!isCurrent(generation))
        return;
    const auto reading = m_host.measureFoldSeparator(Policy::cliffBaselineLength);
    if (const auto failure = Policy::cliffBaselineFailure(reading)) {
        retryBaseline(generation, *failure, reading);
        return;
    }
    // The reading is present here, since cliffBaselineFailure reports a missing one. These three
    // values are what later probes are compared with.
    m_baselineEdge = reading->arrowFacingEdge;
    m_baselineLeading = reading->leadingEdge;
    m_baselineToggle = reading->toggleAnchor;
    // These two calls belong before the first probe, while the separator still has its 16 pt
    // baseline length.
    m_calibration.captureDividerDistanceIfShort();
    m_calibration.shelfDivider().readGuessedPlaceWhileMeasuring();
    // An arrow anchor at 1200 and an edge at 1190 give a gap of 10. Without an anchor the gap
    // stays absent, and readSearchEnd reports it as -1.
    if (reading->toggleAnchor)
        m_pinnedGap = *reading->toggleAnchor - reading->arrowFacingEdge;
    m_unreadRetries = 0;
    m_collapseKeyPending = m_calibration.collapseScreenKey();
    // The upper end must be lowered before probe runs, because the first midpoint is taken from
    // it.
    tightenCeiling(reading->arrowFacingEdge);
    MenuBarLog::log("baseline ok " + sampleText(*reading));
    m_host.logOwnItemFrames("baseline");
    probe(generation);
}

void CollapseLengthSearchRunner::retryBaseline(
    int generation, std::string_view reason, const std::optional<SeparatorMeasurement>& sample)
{
    ++m_unreadRetries;
    MenuBarLog::log("baseline retry=" + std::to_string(m_unreadRetries) + " reason=" + std::string(reason) + " "
        + (sample ? sampleText(*sample) : std::string("sample=nil")));
    // The counter has already been raised, so failures one to ten read again and the eleventh
    // gives up. Unlike retryProbe, this sets the length anew before each further reading.
    if (m_unreadRetries <= Policy::cliffBaselineRetryLimit && isCurrent(generation)) {
        m_host.showFoldSeparatorBlank(Policy::cliffBaselineLength);
        afterLayout(generation, &CollapseLengthSearchRunner::readBaseline);
        return;
    }
    // The prefix matters beyond the log: cliffFallbackLength recognises "baseline-order" and then
    // keeps the separator at 16 pt.
    const std::string giveUpReason = "baseline-" + std::string(reason);
    giveUp(giveUpReason, Policy::cliffFallbackLength(giveUpReason, m_calibration.widestScreenWidth()));
}

void CollapseLengthSearchRunner::tightenCeiling(double edge)
{
    if (!m_search)
        return;
    const auto screen = m_host.arrowScreenFrame();
    const double width = screen ? screen->width() : m_calibration.widestScreenWidth();
    const double minX = screen ? screen->minX() : 0;
    // The start may have had to guess the arrow's screen (a new arrow is not placed before its
    // first layout), so the upper bound is taken again from the screen the baseline found it on.
    // No probe has run yet: nothing the interval learnt is lost.
    m_search->high = std::max(m_search->low, Policy::collapseProbeCeiling(width, edge, minX));
    MenuBarLog::log("ceiling high=" + LogNumber::whole(m_search->high) + " edge=" + LogNumber::whole(edge)
        + " screenMinX=" + LogNumber::whole(minX) + " screenW=" + LogNumber::whole(width));
}

void CollapseLengthSearchRunner::probe(int generation)
{
    if (!isCurrent(generation) || !m_search)
        return;
    // The count rises only while the interval is open, and the 25th attempt ends the search. This
    // limit also stops a run of `unknown` verdicts, which leave the interval as it is and would
    // repeat the same length for ever.
    if (m_search->isFinished() || ++m_probeCount > Policy::cliffProbeLimit) {
        finish(m_search->low);
        return;
    }
    // The value is present because isFinished was ruled out above.
    const double length = *m_search->nextProbe();
    m_host.showFoldSeparatorBlank(length);
    MenuBarLog::log("probe set requested=" + LogNumber::whole(length)
        + " readBack=" + LogNumber::whole(m_host.foldSeparatorLength()) + " low=" + LogNumber::whole(m_search->low)
        + " high=" + LogNumber::whole(m_search->high));
    // This does not go through afterLayout because the reading step needs the requested length as
    // well as the generation.
    m_step.replace(m_env.mainQueue().asyncAfter(m_layoutDelay, [this, token = m_liveness.token(), generation, length] {
        if (token.alive())
            readProbe(generation, length);
    }));
}

void CollapseLengthSearchRunner::readProbe(int generation, double probe)
{
    // The baseline edge is dereferenced below, so a step without one must stop here.
    if (!isCurrent(generation) || !m_search || !m_baselineEdge)
        return;
    const auto reading = m_host.measureFoldSeparator(probe);
    if (const auto failure = Policy::cliffProbeReadingFailure(reading)) {
        if (reading)
            MenuBarLog::log(
                "probe requested=" + LogNumber::whole(probe) + " verdict=shared-host " + sampleText(*reading));
        retryProbe(generation, probe, *failure);
        return;
    }
    // The baseline has to move before the verdict is taken, so that this same reading is judged
    // against the new place.
    if (Policy::cliffProbeGapClosedFromWithin(*m_baselineEdge, m_baselineToggle, *reading))
        rebaseline(*reading);
    const auto verdict
        = Policy::cliffProbeVerdict(*m_baselineEdge, m_baselineLeading, m_baselineToggle, *reading, probe);
    MenuBarLog::log("probe requested=" + LogNumber::whole(probe)
        + " verdict=" + std::string(Policy::description(verdict)) + " low=" + LogNumber::whole(m_search->low)
        + " high=" + LogNumber::whole(m_search->high) + " " + sampleText(*reading));
    using Verdict = Policy::SeparatorLayoutVerdict;
    // Neither verdict says anything about the length, so the interval is left alone and the same
    // probe is read again.
    if (verdict == Verdict::untracked || verdict == Verdict::unread) {
        retryProbe(generation, probe, Policy::description(verdict));
        return;
    }
    // The whole group of own items moved: the baseline moves with it.
    if (verdict == Verdict::shifted)
        rebaseline(*reading);
    // A usable verdict clears the count, which gives the next length its own full set of retries.
    m_unreadRetries = 0;
    m_search = m_search->advancing(verdict, probe);
    Diag::log("cliff probe=" + LogNumber::text(probe) + " verdict=" + std::string(Policy::description(verdict))
        + " low=" + LogNumber::text(m_search->low) + " high=" + LogNumber::text(m_search->high));
    // `this->` is needed because the parameter `probe` hides the method. The calls do not pile up
    // on the stack: the next reading is queued, not made here.
    this->probe(generation);
}

void CollapseLengthSearchRunner::rebaseline(const SeparatorMeasurement& reading)
{
    // The baseline still stands for the short separator, so its leading edge moves by as much as
    // the edge did; taking the probe's own leading edge would judge every longer probe as not
    // tracking its growth.
    if (m_baselineLeading)
        *m_baselineLeading += reading.arrowFacingEdge - *m_baselineEdge;
    // This assignment must follow the shift of the leading edge, which needs the old value. An
    // edge going from 1000 to 1010 takes a baseline leading edge of 984 to 994.
    m_baselineEdge = reading.arrowFacingEdge;
    // A reading without an anchor clears the stored one, while the pinned gap keeps its earlier
    // value.
    m_baselineToggle = reading.toggleAnchor;
    if (reading.toggleAnchor)
        m_pinnedGap = *reading.toggleAnchor - reading.arrowFacingEdge;
    MenuBarLog::log("probe rebaseline edge=" + LogNumber::whole(*m_baselineEdge) + " toggle="
        + LogNumber::whole(m_baselineToggle.value_or(-1)) + " gap=" + LogNumber::whole(m_pinnedGap.value_or(-1)));
}

void CollapseLengthSearchRunner::retryProbe(int generation, double probe, std::string_view reason)
{
    ++m_unreadRetries;
    MenuBarLog::log("probe retry=" + std::to_string(m_unreadRetries) + " requested=" + LogNumber::whole(probe)
        + " reason=" + std::string(reason));
    // Six further readings are allowed; the seventh failure in a row falls through to the lines
    // below.
    if (m_unreadRetries <= Policy::cliffProbeRetryLimit && isCurrent(generation)) {
        // The same length is read again; setting it again would only make the bar lay out anew.
        m_step.replace(
            m_env.mainQueue().asyncAfter(m_layoutDelay, [this, token = m_liveness.token(), generation, probe] {
                if (token.alive())
                    readProbe(generation, probe);
            }));
        return;
    }
    // When `low` already hides something, from a probe that held or from the starting floor, the
    // search settles on it and loses precision only. At the initial 32 there is nothing to settle
    // on, so it gives up.
    if (m_search && Policy::collapseLengthHidesIcons(m_search->low)) {
        finish(m_search->low);
        return;
    }
    giveUp("probe-" + std::string(reason), Policy::collapseUnmeasuredLength(m_calibration.widestScreenWidth()));
}

// Counts searches for one pair of screen arrangement and front application; another pair starts
// again from zero. Calls one to three pass, the fourth is refused and logged, and later ones are
// refused silently. A call that passes has used up a search, so it must not be made as a mere
// query.
bool CollapseLengthSearchRunner::withinUnchangedBound()
{
    const auto key
        = Policy::CollapseLengthCache::key(m_calibration.screenConfigKey(), m_calibration.frontmostBundleID());
    if (key != m_unchangedKey) {
        m_unchangedKey = key;
        m_unchangedSearches = 0;
    }
    if (m_unchangedSearches < Policy::cliffMaxSearchesUnchanged) {
        ++m_unchangedSearches;
        return true;
    }
    if (m_unchangedSearches == Policy::cliffMaxSearchesUnchanged) {
        // Going one past the limit marks the refusal as logged, so that the line appears once.
        ++m_unchangedSearches;
        MenuBarLog::log(
            "cliff search refused reason=unchanged searches=" + std::to_string(Policy::cliffMaxSearchesUnchanged)
            + " screen=" + m_calibration.screenConfigKey() + " frontmost=" + m_calibration.frontmostBundleID());
    }
    return false;
}

// Copies what settling needs out of the members. It has to run before abort, which clears the
// interval and the pending screen key, and before the recovery search is ended, since the trigger
// is read from it.
CollapseLengthSearchRunner::SearchEnd CollapseLengthSearchRunner::readSearchEnd(double length) const
{
    SearchEnd end;
    end.configKey = m_screenKeyPending.value_or(m_calibration.screenConfigKey());
    end.gap = m_pinnedGap.value_or(-1);
    const auto recovery = m_calibration.recoverySearch();
    end.corrective = recovery.running;
    // The trigger names the application whose recovery started a search; a search of its own
    // (a later collapse, another front application) is not that application's.
    if (recovery.running)
        end.trigger = recovery.trigger;
    auto& reading = end.reading;
    reading.length = length;
    reading.search = m_search.value_or(Policy::CollapseLengthSearch{});
    reading.recordedCliff = m_calibration.cliffLengthOn(end.configKey);
    // The key captured at the baseline is compared here, not the current one, because the probes
    // were made under it.
    reading.ejectionCliffMeasuredHere = m_calibration.ejectionCliffMeasuredOn(end.configKey, m_collapseKeyPending);
    if (end.trigger)
        reading.recoveryKey = Policy::CollapseLengthCache::key(end.trigger->screen, end.trigger->bundleID);
    reading.frontKey
        = Policy::CollapseLengthCache::key(m_calibration.collapseScreenKey(), m_calibration.frontmostBundleID());
    return end;
}

// Reaching the end of the interval is not yet a success: a length that hides nothing is turned
// into a give-up and counts as one.
void CollapseLengthSearchRunner::finish(double length)
{
    const auto end = readSearchEnd(length);
    const auto settlement = Policy::settleSearch(end.reading);
    if (settlement.hidesNothing) {
        giveUp("settled-at-floor", Policy::collapseUnmeasuredLength(m_calibration.widestScreenWidth()));
        return;
    }
    settle(end, settlement);
}

// Stores the result first, ends the search next and applies the visibility last, so that the
// layout is made from the new values with no search running.
void CollapseLengthSearchRunner::settle(const SearchEnd& end, const Policy::SearchSettlement& settlement)
{
    const double length = end.reading.length;
    if (settlement.screenCliff)
        m_calibration.recordScreenCliff(CliffRecord{end.configKey, *settlement.screenCliff, end.gap});
    using Ejection = Policy::SearchSettlement::EjectionCliffChange;
    // The ejection cliff is stored with both the arrangement and the collapse screen key from the
    // baseline, because it holds for that layout alone.
    if (settlement.ejectionCliff == Ejection::record)
        m_calibration.recordEjectionCliff(
            CalibrationMemory::EjectionCliff{end.configKey, m_collapseKeyPending, length});
    else if (settlement.ejectionCliff == Ejection::forget)
        m_calibration.forgetEjectionCliff();
    // The gap beside the pinned items was measured whatever limited the search: a search the
    // menus alone stopped leaves no record, and without a gap no later collapse could be judged.
    m_calibration.seedPinnedGapIfMissing(end.gap);
    m_calibration.endRecoverySearch();
    // considerAfterCollapsedApply looks this key up and then starts no further search for that
    // screen and application.
    if (settlement.endedOnMenusKey)
        m_menusOnlyKeys.insert(*settlement.endedOnMenusKey);
    // A settled length supersedes the fallback that an earlier give-up left.
    m_fallback.reset();
    m_gaveUp = false;
    MenuBarLog::log("collapse app length=" + LogNumber::whole(length)
        + " frontmost=" + (end.trigger ? end.trigger->bundleID : m_calibration.frontmostBundleID())
        + " menuLimited=" + std::string(boolText(settlement.menuLimited)));
    // `end` and `settlement` are separate from the members cleared here, so both can still be read
    // below.
    abort();
    if (settlement.lengthKey)
        m_calibration.settleApplicationLength(*settlement.lengthKey, length, settlement.menuLimit);
    // No cliff is recorded and no second search comes for this application in this run: the
    // length the menus allowed is its length from now on, or the collapse would fold at the upper
    // bound and cut its menus.
    if (settlement.keptForMenus)
        MenuBarLog::log("collapse app length=" + LogNumber::whole(length)
            + " kept for menus frontmost=" + m_calibration.frontmostBundleID());
    MenuBarLog::log("settled length=" + LogNumber::whole(length) + " gap=" + LogNumber::whole(end.gap)
        + " screen=" + end.configKey + " corrective=" + std::string(boolText(end.corrective)));
    Diag::log("cliff settled=" + LogNumber::text(length) + " screen=" + end.configKey);
    m_host.applyVisibility();
    m_calibration.noteOnboardingCoachFinished();
    runFollowUps();
}

// Ends the search without a result and leaves `applyLength` as the fallback. The count is raised
// before the retry is considered, since scheduleRetryIfNeeded acts once it has reached the limit.
void CollapseLengthSearchRunner::giveUp(std::string_view reason, double applyLength)
{
    m_calibration.endRecoverySearch();
    ++m_giveUps;
    m_gaveUp = true;
    m_fallback = applyLength;
    const std::string why(reason);
    m_host.logOwnItemFrames("give-up " + why);
    abort();
    MenuBarLog::log("give-up reason=" + why + " attempts=" + std::to_string(m_giveUps)
        + " fallback=" + LogNumber::whole(applyLength));
    Diag::log("cliff give-up " + why + " attempts=" + std::to_string(m_giveUps));
    // The fallback is applied only where the native engine is available; otherwise the host is
    // told to stay expanded and given the reason.
    if (m_host.nativeEngineAvailable())
        m_host.applyVisibility();
    else
        m_host.stayExpandedBecauseFoldingFailed(why, true);
    scheduleRetryIfNeeded();
    m_calibration.noteOnboardingCoachFinished();
    runFollowUps();
}

// Work that waited for the search runs after settling and after giving up alike, and last, so that
// it finds the search ended and its outcome applied.
void CollapseLengthSearchRunner::runFollowUps()
{
    m_calibration.runRebaselineParkedForSearch();
    m_host.resumeQueuedFrontmostChange();
}

// Can be called with no search running. It leaves the owed mark, the give-up count, the fallback
// and the pinned gap alone, since these outlast a single search.
void CollapseLengthSearchRunner::abort()
{
    ++m_generation;
    m_probeInFlight = false;
    m_search.reset();
    m_baselineEdge.reset();
    m_baselineLeading.reset();
    m_baselineToggle.reset();
    m_screenKeyPending.reset();
    m_unreadRetries = 0;
    m_probeCount = 0;
    // The queued step is cancelled in addition to the raised generation number, which by itself
    // would already make it stale.
    m_step.cancel();
}

void CollapseLengthSearchRunner::scheduleRetryIfNeeded()
{
    // Nothing is scheduled after the first or second give-up. The third starts a campaign, until
    // four have been used.
    if (m_giveUps < Policy::cliffMaxGiveUps || m_campaigns >= Policy::cliffMaxCampaigns)
        return;
    const int campaign = ++m_campaigns;
    m_campaign.replace(m_env.mainQueue().asyncAfter(kCampaignDelay, [this, token = m_liveness.token(), campaign] {
        // The state may have changed during the delay, so it is checked again: a record, a running
        // search or a later campaign makes this one pointless.
        if (!token.alive() || m_calibration.hasCliffRecord() || m_probeInFlight || m_campaigns != campaign
            || m_host.readOwnItemOrder() == false)
            return;
        // The count must be zero before the bar collapses, because begin refuses to start at three
        // give-ups.
        m_giveUps = 0;
        m_gaveUp = false;
        noteBarChanged();
        m_host.collapseBar("cliff-retry");
    }));
}

// Marks a running search as owed when it still has something to find, then ends it in either case.
// An earlier owed mark is never cleared here.
void CollapseLengthSearchRunner::interruptOwing(std::string reason)
{
    const bool running = m_probeInFlight || m_search;
    if (running
        && Policy::cliffSearchOwedAfterInterruption(
            m_calibration.hasCliffRecord(), m_giveUps, Policy::cliffMaxGiveUps)) {
        m_owed = true;
        m_owedReason = std::move(reason);
    }
    abort();
}

void CollapseLengthSearchRunner::noteExpandedApply()
{
    interruptOwing("expand-abort");
}

void CollapseLengthSearchRunner::noteScreensChanged()
{
    // This has to be logged before interruptOwing, whose abort clears the flag being tested.
    if (m_probeInFlight)
        MenuBarLog::log("cliff search ended reason=screens screen=" + m_calibration.screenConfigKey());
    interruptOwing("screens");
    noteBarChanged();
}

void CollapseLengthSearchRunner::considerAfterCollapsedApply(std::string_view frontmost)
{
    const auto screen = m_calibration.collapseScreenKey();
    auto facts = m_calibration.collapsedApplyFacts(screen);
    // The calibration supplies the facts it keeps; these three are known to the runner and must be
    // filled in before the decision.
    facts.searchRunning = m_probeInFlight;
    facts.giveUps = m_giveUps;
    facts.frontSearchEndedOnMenus = m_menusOnlyKeys.contains(Policy::CollapseLengthCache::key(screen, frontmost));
    if (!Policy::startsCliffSearchAfterCollapsedApply(facts))
        return;
    // The line comes before begin, which clears the owed mark and resets its reason once a search
    // starts.
    if (m_owed)
        MenuBarLog::log("cliff search restart reason=" + m_owedReason + " frontmost=" + std::string(frontmost));
    begin(false);
}

} // namespace tovalin
