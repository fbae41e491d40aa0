#include "calibration/SeparatorLayoutPolicy.h"

#include <algorithm>
#include <cmath>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

/// Below this share of the requested length a reading's width is not trusted as fresh.
constexpr double kToleranceShare = 0.12;
constexpr double kToleranceFloor = 40;
/// A window this many times wider than its button belongs to something else.
constexpr double kWindowToButtonRatio = 3;
constexpr double kWindowWidthFloor = 200;
/// With the arrow still, an edge that moved this share of the length left the bar.
constexpr double kEjectionShare = 0.55;
/// A leading edge that followed less than this share of the growth did not track it.
constexpr double kTrackingShare = 0.45;

} // namespace

std::string_view description(SeparatorLayoutVerdict verdict)
{
    switch (verdict) {
    case SeparatorLayoutVerdict::laidOut:
        return "laidOut";
    case SeparatorLayoutVerdict::ejected:
        return "ejected";
    case SeparatorLayoutVerdict::unread:
        return "unread";
    case SeparatorLayoutVerdict::untracked:
        return "untracked";
    case SeparatorLayoutVerdict::shifted:
        return "shifted";
    case SeparatorLayoutVerdict::unknown:
        return "unknown";
    case SeparatorLayoutVerdict::menusEvicted:
        return "menus-evicted";
    case SeparatorLayoutVerdict::underfold:
        return "underfold";
    }
    return "unknown";
}

double widthTolerance(double requestedLength)
{
    return std::max(kToleranceShare * requestedLength, kToleranceFloor);
}

bool widthMatchesRequest(double width, double requestedLength)
{
    return width > 0 && std::abs(width - requestedLength) <= widthTolerance(requestedLength);
}

bool measurementIsFresh(double windowWidth, double buttonWidth, double requestedLength)
{
    const double tolerance = widthTolerance(requestedLength);
    if (buttonWidth > 0 && std::abs(buttonWidth - requestedLength) <= tolerance)
        return true;
    if (windowWidth <= 0)
        return false;
    if (std::abs(windowWidth - requestedLength) > tolerance)
        return false;
    if (buttonWidth <= 0)
        return true;
    return windowWidth <= std::max(kWindowToButtonRatio * buttonWidth, kWindowWidthFloor);
}

bool cliffGapIsEjected(double pinnedGap, double observedGap, double pinTolerance)
{
    return std::abs(observedGap - pinnedGap) > pinTolerance;
}

SeparatorLayoutVerdict classifySeparatorLayout(const SeparatorLayoutReading& r)
{
    if (!measurementIsFresh(r.windowWidth, r.buttonWidth, r.requestedLength))
        return SeparatorLayoutVerdict::unread;
    const double edgeMove = r.probedArrowFacingEdge - r.baselineArrowFacingEdge;
    if (r.baselineToggleAnchor && r.probedToggleAnchor) {
        const double toggleMove = *r.probedToggleAnchor - *r.baselineToggleAnchor;
        if (std::abs(toggleMove) <= menuEvictionToggleSlack) {
            if (edgeMove >= -menuEvictionLeftMax && edgeMove <= -menuEvictionLeftMin)
                return SeparatorLayoutVerdict::menusEvicted;
            if (std::abs(edgeMove) >= kEjectionShare * r.requestedLength)
                return SeparatorLayoutVerdict::ejected;
        }
        // The gap between the separator and the arrow: kept, the whole group moved together.
        const bool gapBroke = cliffGapIsEjected(*r.baselineToggleAnchor - r.baselineArrowFacingEdge,
            *r.probedToggleAnchor - r.probedArrowFacingEdge, r.pinTolerance);
        if (std::abs(edgeMove) > r.pinTolerance && !gapBroke)
            return SeparatorLayoutVerdict::shifted;
        if (gapBroke)
            return SeparatorLayoutVerdict::ejected;
    } else if (std::abs(edgeMove) > r.pinTolerance) {
        return SeparatorLayoutVerdict::ejected;
    }
    if (!r.baselineLeadingEdge || !r.probedLeadingEdge)
        return SeparatorLayoutVerdict::laidOut;
    const double growth = r.requestedLength - r.baselineLength;
    if (growth > 2 * r.pinTolerance && *r.baselineLeadingEdge - *r.probedLeadingEdge < kTrackingShare * growth)
        return SeparatorLayoutVerdict::untracked;
    return SeparatorLayoutVerdict::laidOut;
}

} // namespace tovalin::MenuBarVisibilityPolicy
