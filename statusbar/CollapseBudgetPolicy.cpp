/*
 * Sorts a collapse request into one of four budget steps by testing the facts in order, so the
 * first that applies wins, and separately decides whether the kept-open notice shows.
 */
#include "statusbar/CollapseBudgetPolicy.h"

#include "calibration/CollapseLengthCache.h"

namespace tovalin::MenuBarVisibilityPolicy {

CollapseBudgetDecision decideCollapseBudget(const CollapseBudgetFacts& facts)
{
    if (facts.nativeEngine || !collapseBudgetIsSpent(facts.didStep, facts.didSearch, facts.badUpperBound.has_value()))
        return {};
    const auto candidate
        = lengthAfterBadUpperBound(facts.currentLength, facts.badUpperBound, facts.knownGoodMax, menuEvictionStep);
    // A spent budget without a length to step down to falls back to the default decision and
    // collapses as usual.
    if (!candidate)
        return {};
    if (collapseLengthHidesIcons(*candidate))
        return {CollapseBudgetStep::stepBelowBadBound, candidate};
    if (facts.userDriven
        && shouldRetryCollapsedLength(
            facts.badUpperBoundRecordedAt, facts.lastRetryAt, facts.now, collapseRetryCooldown))
        return {CollapseBudgetStep::startAfresh, candidate};
    // The candidate goes along although the bar stays open.
    return {CollapseBudgetStep::keepExpanded, candidate};
}

bool shouldShowKeptExpandedNotice(
    bool barStillOpen, std::string_view reason, std::optional<double> lastAt, double now, double interval)
{
    return barStillOpen && reason != CollapseReason::frontmost && shouldRepeatStayExpandedNotice(lastAt, now, interval);
}

} // namespace tovalin::MenuBarVisibilityPolicy
