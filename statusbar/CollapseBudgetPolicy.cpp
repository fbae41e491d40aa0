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

} // namespace tovalin::MenuBarVisibilityPolicy
