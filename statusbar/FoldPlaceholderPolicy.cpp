#include "statusbar/FoldPlaceholderPolicy.h"

#include "app/LogNumber.h"
#include "calibration/CollapseLengthCache.h"

#include <algorithm>
#include <cmath>

namespace tovalin::FoldPlaceholderPolicy {

namespace {

// Keeps the seed closer to the fold separator's position than to any other item's.
constexpr double kSeedOffset = 0.5;
constexpr double kSeedShareOfGap = 0.25;
constexpr double kGrid = MenuBarVisibilityPolicy::preferredPositionGrid;

double gridPointAtOrBelow(double position)
{
    return std::floor(position / kGrid) * kGrid;
}

} // namespace

std::string text(const Placement& placement)
{
    switch (placement.kind) {
    case Placement::Kind::gap:
        return "gap(" + LogNumber::text(placement.distance) + ")";
    case Placement::Kind::adjacent:
        return "adjacent";
    case Placement::Kind::rightOfFold:
        return "rightOfFold";
    case Placement::Kind::leftOfHidden:
        return "leftOfHidden";
    case Placement::Kind::unread:
        return "unread";
    }
    return "unread";
}

bool isActive(std::optional<bool> storedEnabled, int majorVersion)
{
    return majorVersion >= firstMajorVersion && storedEnabled.value_or(true);
}

std::optional<double> preferredPosition(std::optional<double> fold, std::optional<double> hidden)
{
    if (!fold)
        return std::nullopt;
    if (!hidden || *fold >= *hidden)
        return *fold + kSeedOffset;
    return *fold + std::min((*hidden - *fold) * kSeedShareOfGap, kSeedOffset);
}

std::optional<double> reseatPosition(std::optional<double> fold, std::optional<double> placeholder)
{
    if (!fold || !placeholder || !(*fold < *placeholder))
        return std::nullopt;
    const double position = gridPointAtOrBelow(*preferredPosition(fold, placeholder));
    if (*fold < position && position < *placeholder)
        return position;
    return std::nullopt;
}

std::optional<RenumberedPositions> renumberedBesideFold(std::optional<double> arrow, std::optional<double> fold)
{
    if (!arrow || !fold || !std::isfinite(*fold))
        return std::nullopt;
    // What was dropped left of the fold separator took numbers above its own, so the fold's own
    // number (or the grid point right of it) still lies right of all of it.
    const double placeholder = gridPointAtOrBelow(*fold);
    const double renumberedFold = placeholder - kGrid;
    if (!(*arrow < renumberedFold))
        return std::nullopt;
    return RenumberedPositions{renumberedFold, placeholder};
}

double collapsedLength(double foldLeadingEdge, double menusRight, double screenWidth)
{
    // As long as the longest fold length the search tries: a third of the screen left folded items
    // in view on a wide screen with short menus, where the fold itself stops at the bar's per-item
    // cap and the placeholder has to cover the rest.
    const double screenShare
        = std::max(MenuBarVisibilityPolicy::collapseSearchUpperBound(screenWidth), minCollapsedLength);
    const double room
        = std::max(std::floor(foldLeadingEdge - menusRight - chevronAllowance - safetyMargin), minCollapsedLength);
    return std::min(screenShare, room);
}

double fittedCollapsedLength(double foldLeadingEdge, double menusRight, double screenWidth)
{
    return std::min(
        collapsedLength(foldLeadingEdge, menusRight, screenWidth), collapsedLengthCap(foldLeadingEdge, menusRight));
}

double roomEdge(double foldLeadingEdge, std::optional<double> placeholderMaxX)
{
    return placeholderMaxX && foldLeadingEdge - *placeholderMaxX > adjacencyTolerance ? *placeholderMaxX
                                                                                      : foldLeadingEdge;
}

double collapsedLengthCap(double foldLeadingEdge, double menusRight)
{
    return std::max(std::floor(foldLeadingEdge - menusRight - chevronAllowance - safetyMargin), expandedLength);
}

double length(MenuBarPresentation presentation, double collapsedLength, std::optional<bool> placedBesideFold)
{
    if (!placedBesideFold)
        return expandedLength;
    if (presentation == MenuBarPresentation::collapsed)
        return *placedBesideFold ? collapsedLength : expandedLength;
    return *placedBesideFold ? expandedLength : misplacedExpandedLength;
}

Placement placement(std::optional<double> placeholderMinX, std::optional<double> placeholderMaxX,
    std::optional<double> foldMinX, std::optional<double> hiddenMaxX, double tolerance)
{
    if (!placeholderMinX || !placeholderMaxX || !foldMinX)
        return Placement::unread();
    if (*foldMinX <= *placeholderMinX)
        return Placement::rightOfFold();
    if (hiddenMaxX && *placeholderMaxX <= *hiddenMaxX && *hiddenMaxX <= *foldMinX)
        return Placement::leftOfHidden();
    const double gap = *foldMinX - *placeholderMaxX;
    if (gap <= tolerance)
        return Placement::adjacent();
    return Placement::gap(gap);
}

bool collapsedReadingConfirms(std::optional<bool> current, const Placement& placement)
{
    return !current && placement.kind == Placement::Kind::adjacent;
}

} // namespace tovalin::FoldPlaceholderPolicy
