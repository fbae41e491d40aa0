/*
 * Picks which remembered length may stand in for a fresh one. Both choosers turn down a length
 * that hides nothing; beyond that, one asks for a length clearly shorter than the current one, the
 * other for one close to the upper bound.
 */
#include "calibration/RememberedLengthRules.h"

#include "calibration/CollapseLengthCache.h"

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

/// A known-good length must lie this far below the one it stands in for to differ from it.
constexpr double kDistinctBelow = 1;

bool nearUpperBound(std::optional<double> length, double upperBound, double margin)
{
    return length && keepsShortMenuCliff(*length, upperBound, margin);
}

} // namespace

std::optional<double> usableKnownGoodMin(std::optional<double> knownGoodMin, double current)
{
    // Strictly below: with `current` at 500, 498.9 is returned and 499 is not.
    if (knownGoodMin && collapseLengthHidesIcons(*knownGoodMin) && *knownGoodMin < current - kDistinctBelow)
        return knownGoodMin;
    return std::nullopt;
}

bool keepsShortMenuCliff(double length, double upperBound, double margin)
{
    return length >= upperBound - margin && collapseLengthHidesIcons(length);
}

std::optional<double> recoveryKnownGood(
    std::optional<double> perApp, std::optional<double> screenMin, bool menuLimited, double upperBound, double margin)
{
    if (menuLimited)
        return std::nullopt;
    // An application length that fails the test does not end the choice; the screen's minimum
    // still gets its turn.
    if (nearUpperBound(perApp, upperBound, margin))
        return perApp;
    if (nearUpperBound(screenMin, upperBound, margin))
        return screenMin;
    return std::nullopt;
}

} // namespace tovalin::MenuBarVisibilityPolicy
