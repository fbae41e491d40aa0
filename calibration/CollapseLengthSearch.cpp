/*
 * Holds the rules of a bisection for the longest length at which the fold separator keeps its
 * place. startingSearch opens the interval, nextProbe gives its midpoint, cliffProbeVerdict
 * compares a reading with the baseline, and advancing moves one end by the verdict. The remaining
 * functions decide what a settled, interrupted or failed search leaves behind and when another may
 * start. Nothing is stored here: the caller keeps the interval and replaces it with the one
 * advancing returns.
 */
#include "calibration/CollapseLengthSearch.h"

#include "calibration/CollapseLengthCache.h"

#include <algorithm>
#include <cmath>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

/// A probe ceiling below this keeps the upper bound: the edge reading is implausible.
constexpr double kSmallestProbeCeiling = 41;
/// The ceiling keeps the separator's leading edge this far inside the screen, points.
constexpr double kProbeCeilingInset = 8;

} // namespace

std::optional<double> CollapseLengthSearch::nextProbe() const
{
    if (isFinished())
        return std::nullopt;
    // From 32 to 688 the first probe is 360. The interval is wider than 8 here, so the rounded
    // midpoint still lies strictly between the ends.
    return std::floor((low + high) / 2);
}

CollapseLengthSearch CollapseLengthSearch::advancing(SeparatorLayoutVerdict verdict, double probe) const
{
    CollapseLengthSearch next = *this;
    switch (verdict) {
    case SeparatorLayoutVerdict::laidOut:
    case SeparatorLayoutVerdict::shifted:
    case SeparatorLayoutVerdict::underfold:
        // An underfold counts as a length that held: the separator stayed, though the strip beside
        // the menus is uncovered.
        next.low = std::max(low, probe);
        break;
    case SeparatorLayoutVerdict::ejected:
        // An ejection at or below `low` closes the interval at `low`; it does not lower a length
        // already taken as good.
        next.high = std::max(low, std::min(high, probe));
        next.hitEjection = true;
        break;
    case SeparatorLayoutVerdict::menusEvicted:
        next.high = std::min(high, probe);
        next.hitMenus = true;
        break;
    // These verdicts teach nothing about the length, so the interval stays and nextProbe would
    // return the same probe again.
    case SeparatorLayoutVerdict::unread:
    case SeparatorLayoutVerdict::untracked:
    case SeparatorLayoutVerdict::unknown:
        break;
    }
    // With `low` at 360, menus evicted at 300 first set `high` to 300; this lifts it back to 360,
    // which finishes the search.
    next.high = std::max(next.high, next.low);
    return next;
}

CollapseLengthSearch startingSearch(double screenWidth, std::optional<double> floor)
{
    CollapseLengthSearch search;
    search.high = collapseSearchUpperBound(screenWidth);
    // A floor of 800 under a bound of 688 becomes 688, so such a search is finished before its
    // first probe.
    search.low = floor && collapseLengthHidesIcons(*floor) ? std::min(*floor, search.high) : collapseSearchLowerBound;
    return search;
}

double collapseProbeCeiling(double screenWidth, double arrowFacingEdge, double screenMinX)
{
    const double upper = collapseSearchUpperBound(screenWidth);
    const double ceiling = arrowFacingEdge - screenMinX - kProbeCeilingInset;
    // With a bound of 688 and the screen starting at 0, an arrow edge of 500 gives 492; an edge of
    // 40 gives 32, too small to believe, so 688 is used.
    return ceiling >= kSmallestProbeCeiling && ceiling < upper ? ceiling : upper;
}

std::optional<double> screenCliffAfterSearch(
    std::optional<double> previous, double settled, bool hitMenus, bool hitEjection)
{
    // Ejection is tested first: its settled length replaces even a larger previous one, while
    // menus alone leave the screen's value untouched.
    if (hitEjection)
        return settled;
    if (hitMenus)
        return previous;
    return previous ? std::max(*previous, settled) : settled;
}

bool cliffSearchOwedAfterInterruption(bool cacheExists, int giveUps, int maxGiveUps)
{
    return giveUps < maxGiveUps && !cacheExists;
}

int cliffGiveUpsAfterSearch(int previous, bool verifiedLayoutA)
{
    return verifiedLayoutA ? 0 : previous;
}

std::optional<std::string_view> calibrationBlockedReason(
    bool placementOrDeepExpanded, bool commandKeyDown, bool leftButtonDownInMenuBar)
{
    if (placementOrDeepExpanded)
        return "placement";
    if (commandKeyDown)
        return "command";
    if (leftButtonDownInMenuBar)
        return "drag";
    return std::nullopt;
}

std::optional<std::string_view> cliffBaselineFailure(const std::optional<SeparatorMeasurement>& reading)
{
    // The null test has to come first because the later ones dereference the reading; the order of
    // the rest decides which reason is reported when several apply.
    if (!reading)
        return "no-window";
    if (reading->sharedHost)
        return "shared-host";
    if (!reading->orderKnown)
        return "not-ready";
    if (!reading->separatorLeftOfToggle)
        return "order";
    if (!reading->usable)
        return "stale";
    return std::nullopt;
}

std::optional<std::string_view> cliffProbeReadingFailure(const std::optional<SeparatorMeasurement>& reading)
{
    if (!reading)
        return "no-window";
    if (reading->sharedHost)
        return "shared-host";
    return std::nullopt;
}

SeparatorLayoutVerdict cliffProbeVerdict(double baselineEdge, std::optional<double> baselineLeading,
    std::optional<double> baselineToggle, const SeparatorMeasurement& reading, double probe)
{
    SeparatorLayoutReading r;
    r.baselineArrowFacingEdge = baselineEdge;
    r.probedArrowFacingEdge = reading.arrowFacingEdge;
    r.windowWidth = reading.chosenWidth;
    r.buttonWidth = reading.chosenWidth;
    r.requestedLength = probe;
    r.pinTolerance = separatorPinTolerance;
    r.baselineLeadingEdge = baselineLeading;
    r.probedLeadingEdge = reading.leadingEdge;
    // This has to equal the length the separator had when the baseline was read, or the expected
    // growth would be wrong.
    r.baselineLength = cliffBaselineLength;
    r.baselineToggleAnchor = baselineToggle;
    r.probedToggleAnchor = reading.toggleAnchor;
    return classifySeparatorLayout(r);
}

bool cliffProbeGapClosedFromWithin(
    double baselineEdge, std::optional<double> baselineToggle, const SeparatorMeasurement& reading)
{
    if (!baselineToggle || !reading.toggleAnchor)
        return false;
    const double toggleMove = *reading.toggleAnchor - *baselineToggle;
    const double edgeMove = reading.arrowFacingEdge - baselineEdge;
    // The arrow may move by the slack at most, while the separator's edge must have gained more
    // than the slack on it to the right.
    return std::abs(toggleMove) <= menuEvictionToggleSlack && edgeMove - toggleMove > menuEvictionToggleSlack;
}

double cliffFallbackLength(std::string_view reason, double widestScreenWidth)
{
    // The text must match the caller's "baseline-" prefix joined to the "order" of
    // cliffBaselineFailure; other reasons get the unmeasured length, at most 600.
    return reason == "baseline-order" ? cliffBaselineLength : collapseUnmeasuredLength(widestScreenWidth);
}

bool cliffSearchEndedOnMenusAlone(const CollapseLengthSearch& search, std::optional<double> recordedCliff)
{
    return search.hitMenus && !search.hitEjection && !recordedCliff;
}

bool startsCliffSearchAfterCollapsedApply(const CollapsedApplyFacts& facts)
{
    if (facts.cliffRecordExists || facts.knownGoodMinExists)
        return false;
    if (facts.probeLengthPending || facts.searchRunning || facts.giveUps >= cliffMaxGiveUps)
        return false;
    if (facts.recoveryPhase == CollapseRecoveryPhase::searched || facts.recoveryPhase == CollapseRecoveryPhase::capped)
        return false;
    return !facts.frontSearchEndedOnMenus;
}

} // namespace tovalin::MenuBarVisibilityPolicy
