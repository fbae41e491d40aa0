#include "statusbar/CollapseBudgetPolicy.h"

#include "calibration/CollapseLengthCache.h"

#include <algorithm>

namespace tovalin::MenuBarVisibilityPolicy {

bool collapseBudgetIsSpent(bool didStep, bool didSearch, bool badUpperBoundKnown)
{
    return didSearch && (didStep || badUpperBoundKnown);
}

std::optional<double> lengthAfterBadUpperBound(
    double current, std::optional<double> badUpperBound, std::optional<double> knownGoodMax, double step)
{
    if (!badUpperBound)
        return std::nullopt;
    double candidate = std::min(current, *badUpperBound - step);
    if (knownGoodMax && collapseLengthHidesIcons(*knownGoodMax))
        candidate = std::min(candidate, *knownGoodMax);
    return candidate;
}

std::optional<double> notedBadUpperBound(std::optional<double> existing, double length)
{
    if (!collapseLengthHidesIcons(length))
        return existing;
    return existing ? std::min(*existing, length) : length;
}

bool shouldRetryCollapsedLength(
    std::optional<double> recordedAt, std::optional<double> lastRetryAt, double now, double cooldown)
{
    if (!recordedAt && !lastRetryAt)
        return false;
    const double since
        = recordedAt && lastRetryAt ? std::max(*recordedAt, *lastRetryAt) : (recordedAt ? *recordedAt : *lastRetryAt);
    return now - since >= cooldown;
}

bool shouldRepeatStayExpandedNotice(std::optional<double> lastAt, double now, double interval)
{
    return !lastAt || now - *lastAt >= interval;
}

CollapseBudgetDecision decideCollapseBudget(const CollapseBudgetFacts& facts)
{
    if (facts.nativeEngine || !collapseBudgetIsSpent(facts.didStep, facts.didSearch, facts.badUpperBound.has_value()))
        return {};
    const auto candidate
        = lengthAfterBadUpperBound(facts.currentLength, facts.badUpperBound, facts.knownGoodMax, menuEvictionStep);
    if (!candidate)
        return {};
    if (collapseLengthHidesIcons(*candidate))
        return {CollapseBudgetStep::stepBelowBadBound, candidate};
    if (facts.userDriven
        && shouldRetryCollapsedLength(
            facts.badUpperBoundRecordedAt, facts.lastRetryAt, facts.now, collapseRetryCooldown))
        return {CollapseBudgetStep::startAfresh, candidate};
    return {CollapseBudgetStep::keepExpanded, candidate};
}

bool shouldShowKeptExpandedNotice(
    bool barStillOpen, std::string_view reason, std::optional<double> lastAt, double now, double interval)
{
    return barStillOpen && reason != CollapseReason::frontmost && shouldRepeatStayExpandedNotice(lastAt, now, interval);
}

} // namespace tovalin::MenuBarVisibilityPolicy
