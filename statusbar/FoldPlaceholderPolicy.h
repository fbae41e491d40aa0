#pragma once

#include "app/SystemVersionGates.h"
#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "statusbar/MenuBarPresentation.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// Constants and rules of the fold placeholder: a small own item the user drags just left of the
/// fold separator, which takes up the room between the application menus and the fold separator
/// while the bar is collapsed.
namespace FoldPlaceholderPolicy {

inline constexpr std::string_view autosaveName = "tovalin_fold_placeholder";
inline constexpr double expandedLength = 4;
inline constexpr double minCollapsedLength = 16;
inline constexpr double safetyMargin = 8;
/// Room kept for the menu bar's overflow chevron.
inline constexpr double chevronAllowance = MenuBarVisibilityPolicy::overflowChevronRoom;
inline constexpr double adjacencyTolerance = 10;
/// Wide enough to grab while it stands in the wrong place.
inline constexpr double misplacedExpandedLength = 18;
/// The first macOS major version that shows the placeholder.
inline constexpr int firstMajorVersion = SystemVersionGates::boundedRegionMajor;

/// Where the placeholder stands relative to the separators.
struct Placement {
    enum class Kind {
        /// Left of the fold separator with `distance` points between them.
        gap,
        adjacent,
        rightOfFold,
        leftOfHidden,
        /// A frame could not be read.
        unread,
    };

    Kind kind = Kind::unread;
    /// Only for `gap`; 0 otherwise, so equality compares the distance of gaps alone.
    double distance = 0;

    static Placement gap(double distance) { return {Kind::gap, distance}; }
    static Placement adjacent() { return {Kind::adjacent, 0}; }
    static Placement rightOfFold() { return {Kind::rightOfFold, 0}; }
    static Placement leftOfHidden() { return {Kind::leftOfHidden, 0}; }
    static Placement unread() { return {Kind::unread, 0}; }

    bool operator==(const Placement&) const = default;
};

/// The case name; a gap with its distance in the log's number form, "gap(37.5)".
std::string text(const Placement& placement);

/// From macOS 27 on, unless the stored flag is false (absent or not a boolean counts as on).
bool isActive(std::optional<bool> storedEnabled, int majorVersion);

/// A seed position between the fold separator's and the divider's stored positions; absent when
/// the fold separator has none. Kept within 0.5 of the fold separator's so it lands beside it.
std::optional<double> preferredPosition(std::optional<double> fold, std::optional<double> hidden);

/// A position that puts the placeholder back right beside the fold separator when something was
/// dropped between them: an item dropped there takes a position between theirs, so the seed rule
/// runs with the placeholder's own position as the neighbour on the left, rounded down to the own
/// items' position grid. Absent when either position is missing, the placeholder's does not stand
/// left of the fold separator's, or no grid point lies strictly between them any more.
std::optional<double> reseatPosition(std::optional<double> fold, std::optional<double> placeholder);

/// Fresh positions for the fold separator and the placeholder once no grid point is left between
/// them: the placeholder takes the grid point at or right of the fold separator's position, so it
/// stands right of everything dropped left of the fold, and the fold separator the grid point
/// right of that. Absent when either the arrow's or the fold separator's position is missing, or
/// the fold separator would reach the arrow.
struct RenumberedPositions {
    double fold = 0;
    double placeholder = 0;

    bool operator==(const RenumberedPositions&) const = default;
};
std::optional<RenumberedPositions> renumberedBesideFold(std::optional<double> arrow, std::optional<double> fold);

/// The collapsed length that fills the room between the menus' right edge and the fold
/// separator's leading edge, less the chevron allowance and the safety margin, and at most the
/// longest fold length searched on that screen (floor(w / 2) − 32); each at least 16.
double collapsedLength(double foldLeadingEdge, double menusRight, double screenWidth);

/// The longest the collapsed placeholder may be beside a fold separator whose leading edge ends
/// at `foldLeadingEdge` without reaching the menus that end at `menusRight`: the room between
/// them less the chevron allowance and the safety margin, at least the expanded length.
double collapsedLengthCap(double foldLeadingEdge, double menusRight);

/// The collapsed length for menus whose real end is known: `collapsedLength`, kept within
/// `collapsedLengthCap` so that it never reaches over them.
double fittedCollapsedLength(double foldLeadingEdge, double menusRight, double screenWidth);

/// Where the placeholder's room begins: at the fold separator's leading edge while the placeholder
/// stands beside it (`placeholderMaxX` within `adjacencyTolerance`, or unread), else at its own
/// right edge, since what stands between them (an item a launch put there) keeps its room.
double roomEdge(double foldLeadingEdge, std::optional<double> placeholderMaxX);

/// The placeholder's length: 4 until its place is known; collapsed, the collapsed length when it
/// stands beside the fold separator; open, 4 beside it and 18 when misplaced.
double length(MenuBarPresentation presentation, double collapsedLength, std::optional<bool> placedBesideFold);

/// Where the placeholder stands, first match: a missing edge is `unread`; at or right of the
/// fold separator's left edge `rightOfFold`; between the divider and the fold separator
/// `leftOfHidden`; within `tolerance` of the fold separator (overlap included) `adjacent`; else a
/// `gap`.
Placement placement(std::optional<double> placeholderMinX, std::optional<double> placeholderMaxX,
    std::optional<double> foldMinX, std::optional<double> hiddenMaxX, double tolerance);

/// While collapsed only the first reading of a run can confirm the place: when none is known yet
/// and the placeholder is adjacent.
bool collapsedReadingConfirms(std::optional<bool> current, const Placement& placement);

} // namespace FoldPlaceholderPolicy

} // namespace tovalin
