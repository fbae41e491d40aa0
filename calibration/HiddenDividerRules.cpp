#include "calibration/HiddenDividerRules.h"

#include "calibration/SeparatorLayoutPolicy.h"
#include "model/MenuBarGapPolicy.h"

#include <algorithm>
#include <cmath>

namespace tovalin::MenuBarVisibilityPolicy {

std::optional<double> shortDividerDistance(
    double foldMaxX, double hiddenMaxX, double foldWidth, double hiddenWidth, double shortLimit)
{
    if (!MenuBarGapPolicy::measurable(foldWidth, hiddenWidth, shortLimit))
        return std::nullopt;
    const double distance = foldMaxX - hiddenMaxX;
    if (!(distance > 0))
        return std::nullopt;
    return distance;
}

double dividerDistanceOf(
    double foldLength, double placeholderLength, const std::vector<double>& itemWidths, double spacing)
{
    double distance = foldLength + spacing;
    if (placeholderLength > 0)
        distance += placeholderLength + spacing;
    for (const double width : itemWidths)
        distance += width + spacing;
    return distance;
}

std::optional<double> spacingRightOf(double foldMaxX, const std::vector<double>& windowMinXs)
{
    std::optional<double> spacing;
    for (const double minX : windowMinXs) {
        const double gap = minX - foldMaxX;
        if (gap >= 0 && (!spacing || gap < *spacing))
            spacing = gap;
    }
    return spacing;
}

std::optional<double> spacingBetween(std::vector<std::pair<double, double>> windowSpans)
{
    std::sort(windowSpans.begin(), windowSpans.end());
    std::optional<double> spacing;
    for (size_t i = 1; i < windowSpans.size(); ++i) {
        const double gap = windowSpans[i].first - windowSpans[i - 1].second;
        if (gap >= 0 && (!spacing || gap < *spacing))
            spacing = gap;
    }
    return spacing;
}

double packedEdgeLeftOf(
    double edge, double arrowMinX, const std::vector<std::pair<double, double>>& windowSpans, double spacing)
{
    // Frames come in whole or half points.
    constexpr double tolerance = 1;
    double packed = arrowMinX - spacing;
    for (const auto& [minX, maxX] : windowSpans)
        if (minX >= edge - tolerance && maxX <= arrowMinX + tolerance)
            packed -= maxX - minX + spacing;
    return packed;
}

std::optional<double> dividerPlaceOnShelf(
    double dividerMinX, double dividerEdge, double barMinX, const std::vector<double>& rightMinXs, double spacing)
{
    // Frames come in whole or half points: a place this close is the place.
    constexpr double tolerance = 1;
    // In its place the divider ends right of the menus, or over them by the give-way distance at
    // most: never at the bar's left end.
    if (dividerMinX <= barMinX + tolerance)
        return std::nullopt;
    std::optional<double> neighbour;
    for (const double minX : rightMinXs)
        if (minX >= dividerEdge - tolerance && (!neighbour || minX < *neighbour))
            neighbour = minX;
    if (!neighbour)
        return std::nullopt;
    const double place = *neighbour - spacing;
    const double moved = dividerEdge - place;
    const bool inPlace = std::abs(moved) <= tolerance;
    const bool gaveWay = moved >= -menuEvictionLeftMax - tolerance && moved <= -menuEvictionLeftMin + tolerance;
    if (!inPlace && !gaveWay)
        return std::nullopt;
    return place;
}

double shelfHiddenSeparatorLength(
    double cliffLimit, std::optional<double> dividerDistance, double safetyMargin, double floorLength)
{
    if (!dividerDistance || !(*dividerDistance > 0))
        return floorLength;
    const double room = cliffLimit - *dividerDistance - safetyMargin;
    // A length that is not a number would reach the bar as is; the floor is the safe answer.
    if (std::isnan(room))
        return floorLength;
    return std::max(floorLength, room);
}

double dividerLengthBesideShortFold(
    double shelfLength, double foldLength, double foldShelfLength, double placeholderBeyondShelf)
{
    const double length
        = shelfLength - std::max(0.0, foldLength - foldShelfLength) - std::max(0.0, placeholderBeyondShelf);
    // A length that is not a number would reach the bar as is; the floor leaves with the rest.
    if (std::isnan(length))
        return shelfHiddenFloorLength;
    return std::max(shelfHiddenFloorLength, length);
}

namespace {

/// Whether the per-item cap still carries the folded divider so near the screen's left end that
/// menus could not give way to it: what the cap takes off its reach past the end (the overreach's
/// allowance included) is less than the least the menus move when they do.
bool capReachesNearScreenEnd(double pastScreen, double itemCap)
{
    return pastScreen - itemCap < menuEvictionLeftMin;
}

} // namespace

double foldedDividerLength(double dividerMaxX, double screenMinX, double menusRight, double itemCap)
{
    const double pastScreen = dividerMaxX - screenMinX + foldedDividerOverreach;
    if (std::isnan(pastScreen) || std::isnan(itemCap))
        return shelfHiddenFloorLength;
    if (pastScreen <= itemCap)
        return std::max(shelfHiddenFloorLength, pastScreen);
    // Stopped beside long menus it would rest, and menus that shrink would show what it hides.
    if (capReachesNearScreenEnd(pastScreen, itemCap))
        return std::max(shelfHiddenFloorLength, itemCap);
    // Standing over the menus, it is off the bar behind an item right of it that crossed them
    // first, whatever its length: at the cap it still keeps off what it hides should the menus
    // shrink past it, where the menus giving way until the next look is the lesser fault.
    if (dividerMaxX <= menusRight)
        return std::max(shelfHiddenFloorLength, itemCap);
    // Long but short of the screen's end, the divider would make the menus give way were it the
    // first to cross them: it stops beside them instead.
    return shelfDividerLengthToMenus(dividerMaxX, menusRight, itemCap, shelfHiddenFloorLength).length;
}

double foldedDividerRoomBeyondCap(double dividerMaxX, double screenMinX, double menusRight, double itemCap)
{
    const double pastScreen = dividerMaxX - screenMinX + foldedDividerOverreach;
    if (std::isnan(pastScreen) || std::isnan(itemCap) || pastScreen <= itemCap
        || capReachesNearScreenEnd(pastScreen, itemCap))
        return 0;
    return shelfDividerLengthToMenus(dividerMaxX, menusRight, itemCap, shelfHiddenFloorLength).beyondItemCap;
}

double guessedDividerShortening(double unplacedWidth, std::optional<double> narrowestLeftOfIt)
{
    // An item shows once the room beside the menus reaches its width and spacing: a point short
    // keeps it off.
    constexpr double keptOff = 1;
    double shortening = unplacedWidth - (shelfDividerMenusMargin - guessedDividerMenusClearance);
    if (narrowestLeftOfIt)
        shortening = std::min(shortening, *narrowestLeftOfIt - keptOff);
    return std::max(0.0, shortening);
}

ShelfDividerFit shelfDividerLengthToMenus(double dividerMaxX, double menusRight, double itemCap, double floorLength)
{
    ShelfDividerFit fit;
    fit.room = dividerMaxX - menusRight - shelfDividerMenusMargin;
    if (std::isnan(fit.room) || std::isnan(itemCap)) {
        fit.length = floorLength;
        return fit;
    }
    fit.limitedByItemCap = fit.room > itemCap;
    fit.beyondItemCap = fit.limitedByItemCap ? fit.room - itemCap : 0;
    fit.length = std::max(floorLength, std::min(fit.room, itemCap));
    return fit;
}

std::optional<double> nextShelfHiddenLength(double accepted, double ejected, double floorLength, double precision)
{
    const double low = std::max(accepted, floorLength);
    if (ejected - low <= precision)
        return std::nullopt;
    const double middle = std::floor((ejected + low) / 2);
    if (low < middle && middle < ejected)
        return middle;
    return std::nullopt;
}

bool shelfRoomGrew(std::optional<double> cap, double room, std::optional<double> capRoom, double precision)
{
    if (!cap)
        return false;
    return room > capRoom.value_or(*cap) + precision;
}

ShelfStepDown stepDownShelfHidden(std::optional<double> accepted, double rejected, int stepDowns)
{
    ShelfStepDown result;
    result.acceptedWasStale = accepted && *accepted >= rejected;
    result.from = accepted && !result.acceptedWasStale ? *accepted : shelfHiddenFloorLength;
    if (stepDowns <= shelfStepDownLimit)
        result.next = nextShelfHiddenLength(result.from, rejected, shelfHiddenFloorLength, shelfHiddenPrecision);
    result.cap = result.next.value_or(result.from);
    return result;
}

} // namespace tovalin::MenuBarVisibilityPolicy
