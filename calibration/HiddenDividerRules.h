#pragma once

#include "calibration/CollapseLengthChoicePolicy.h"

#include <optional>
#include <utility>
#include <vector>

namespace tovalin::MenuBarVisibilityPolicy {

/// A separator at most this wide counts as short, points.
inline constexpr double shortDividerWidthLimit = 40;
/// Subtracted from the room for the divider's shelf length, points.
inline constexpr double shelfHiddenSafetyMargin = 24;
/// The divider's resting length, and the floor of every shelf length, points.
inline constexpr double shelfHiddenFloorLength = 16;
/// The bisection stops when the interval is this narrow; the cap is dropped when the room grew
/// by more than this, points.
inline constexpr double shelfHiddenPrecision = 8;
/// A stored divider distance is replaced only when it moved at least this far, points.
inline constexpr double dividerDistanceStep = 8;
/// Step-downs in a row before the cap settles at the last accepted length.
inline constexpr int shelfStepDownLimit = 6;
/// A divider this long or shorter is not checked, points.
inline constexpr double shelfCheckMinimumLength = 17;
/// Checks one shelf expansion may run. A bisection over the widest bar needs about a dozen (each
/// check halves the interval between the accepted and the rejected length) and a restart from
/// the floor as many again; a search still running after that is given up rather than repeated
/// every few tenths of a second.
inline constexpr int shelfChecksPerExpansion = 32;

/// foldMaxX − hiddenMaxX when both separators are short (0 < width ≤ `shortLimit`) and that
/// difference is positive; otherwise absent.
std::optional<double> shortDividerDistance(
    double foldMaxX, double hiddenMaxX, double foldWidth, double hiddenWidth, double shortLimit);

/// The divider distance the shelf will show, worked out from what stands between the separators
/// there: the fold separator at `foldLength`, the fold placeholder at `placeholderLength` (no room
/// at 0) and each folded item, every one with the bar's `spacing` on its left.
double dividerDistanceOf(
    double foldLength, double placeholderLength, const std::vector<double>& itemWidths, double spacing);

/// The bar's spacing between items, read right of the fold separator: the gap from its right edge
/// `foldMaxX` to the nearest left edge of `windowMinXs` at or right of it; absent without one.
std::optional<double> spacingRightOf(double foldMaxX, const std::vector<double>& windowMinXs);

/// Where the divider's arrow-facing edge belongs on the shelf, read beside it: the bar's `spacing`
/// left of the nearest of `rightMinXs` (the left edges of what stands right of it: the folded
/// items, the fold placeholder, the fold separator) at or right of `dividerEdge`. Its length moves
/// none of them, so the place holds whether the divider stands there or the menus gave way to it
/// (20–45 pt left of it). Absent when it stands anywhere else (read apart from its neighbours), or
/// when its leading edge `dividerMinX` stands at or left of the bar's left end `barMinX`, where the
/// bar parks an ejected item: then its edge tells nothing of where it belongs, whatever happens to
/// stand beside it.
std::optional<double> dividerPlaceOnShelf(
    double dividerMinX, double dividerEdge, double barMinX, const std::vector<double>& rightMinXs, double spacing);

/// The bar's spacing between items: the smallest gap between neighbours of `windowSpans` (left
/// and right edges of windows in view in one row), which a gap an application left does not
/// change while two items still stand side by side; absent with fewer than two.
std::optional<double> spacingBetween(std::vector<std::pair<double, double>> windowSpans);

/// Where an item's right edge `edge` comes to stand once the bar packs what stands between it and
/// the arrow's left edge `arrowMinX` again: `windowSpans` are the left and right edges of the
/// windows in view (frames of the layout before, what has left the bar since already gone), those
/// between the two each taking its width and the bar's `spacing`. An application that quit leaves
/// a gap the bar closes, moving the item right.
double packedEdgeLeftOf(
    double edge, double arrowMinX, const std::vector<std::pair<double, double>>& windowSpans, double spacing);

/// With a positive distance: max(floor, cliffLimit − distance − margin); otherwise the floor.
double shelfHiddenSeparatorLength(
    double cliffLimit, std::optional<double> dividerDistance, double safetyMargin, double floorLength);

/// Room left free between the menus' end and a divider that reaches for them: the overflow
/// chevron's and a safety margin, points.
inline constexpr double shelfDividerMenusMargin = overflowChevronRoom + 8;

/// The least room a divider planned from a guessed distance keeps between its leading edge and
/// the menus' end, were every item the guess could not place to stand right of it, points.
inline constexpr double guessedDividerMenusClearance = 10;

/// How much shorter than its fit to the menus a divider planned from a guessed distance is made
/// while items the guess could not place, `unplacedWidth` wide with their spacing, may stand right
/// of it: the guess leaves them out, which errs on the side that hides, and the shortening keeps
/// the menus whole should they all stand right of it after all. Never by as much as
/// `narrowestLeftOfIt`, the narrowest item that may stand left of it with its spacing (absent for
/// none): where no length keeps both the menus whole and that item off, the menus give way for
/// one check rather than a hidden item showing.
double guessedDividerShortening(double unplacedWidth, std::optional<double> narrowestLeftOfIt);

/// The divider's shelf length fitted to the front application's menus.
struct ShelfDividerFit {
    double length = shelfHiddenFloorLength;
    /// The room reached further than the per-item cap lets an item be long.
    bool limitedByItemCap = false;
    /// The length that would reach the menus, before the cap and the floor.
    double room = 0;
    /// How much of that room lies beyond the cap: what the divider cannot reach.
    double beyondItemCap = 0;
};

/// The divider grows leftwards from its arrow-facing edge `dividerMaxX`; every item left of it
/// leaves the bar once its leading edge stands `shelfDividerMenusMargin` right of the menus' end.
/// That length, at most `itemCap` (a longer item is ejected) and at least the floor.
ShelfDividerFit shelfDividerLengthToMenus(double dividerMaxX, double menusRight, double itemCap, double floorLength);

/// While the fold separator stands short of the fold (a search measures it), the divider's length
/// that keeps it where the shelf's divider of `shelfLength` reaches: shorter by what the fold
/// separator takes beyond its shelf length `foldShelfLength`, and by what the fold placeholder
/// between them takes beyond its own; never below the floor, where the divider leaves the bar
/// with the items left of it.
double dividerLengthBesideShortFold(
    double shelfLength, double foldLength, double foldShelfLength, double placeholderBeyondShelf);

/// How far past the screen's left end a folded divider reaches, for what its arrow-facing edge was
/// worked out to stand too far left of where the bar lays it out, points.
inline constexpr double foldedDividerOverreach = 16;

/// Folded, the divider's length from its arrow-facing edge `dividerMaxX` to `foldedDividerOverreach`
/// past the screen's left end `screenMinX`: crossing the menus there, whatever their length, it
/// leaves no room for them to give way, so it leaves the bar with every item left of it. Where the
/// per-item cap `itemCap` stops it short of that by less than menus give way by, the cap's length
/// does the same; further short, it reaches for the menus' end `menusRight` as the shelf's divider
/// does, unless it stands over the menus already, where it takes the cap's length.
double foldedDividerLength(double dividerMaxX, double screenMinX, double menusRight, double itemCap);

/// Of the room `foldedDividerLength` reaches for, what lies beyond the per-item cap: the room
/// beside the menus the divider cannot reach. 0 where it reaches past the screen's left end.
double foldedDividerRoomBeyondCap(double dividerMaxX, double screenMinX, double menusRight, double itemCap);

/// The midpoint between the accepted length (at least the floor) and the ejected one, rounded
/// down; absent when the two are `precision` or less apart or the midpoint does not lie strictly
/// between them.
std::optional<double> nextShelfHiddenLength(double accepted, double ejected, double floorLength, double precision);

/// False without a cap; otherwise whether the room exceeds the room when the cap was set (or the
/// cap itself) by more than `precision`.
bool shelfRoomGrew(std::optional<double> cap, double room, std::optional<double> capRoom, double precision);

/// The cap after a rejected length.
struct ShelfStepDown {
    double cap = shelfHiddenFloorLength;
    /// The length the bisection started from: the accepted one, or the floor.
    double from = shelfHiddenFloorLength;
    /// Present when the next length lies between `from` and the rejected one.
    std::optional<double> next;
    /// The accepted length was not below the rejected one (it belongs to another application or
    /// an older room), so the search started again from the floor.
    bool acceptedWasStale = false;
};

/// Lowers the cap after `rejected` was ejected or evicted the menus. `stepDowns` counts this one.
/// An accepted length at or above the rejected one is stale; the cap is then always below the
/// rejected length, so the next apply never lays that length out again.
ShelfStepDown stepDownShelfHidden(std::optional<double> accepted, double rejected, int stepDowns);

} // namespace tovalin::MenuBarVisibilityPolicy
