#pragma once

#include <optional>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// A separator edge, or its gap to the arrow, that moved at most this far counts as unchanged:
/// the search, the verification and the shelf divider's check all judge with it, points.
inline constexpr double separatorPinTolerance = 24;
/// The smallest and the largest leftward movement of the fold separator's edge (or of the gap to
/// the arrow) that reads as the front application's menus giving way, points.
inline constexpr double menuEvictionLeftMin = 20;
inline constexpr double menuEvictionLeftMax = 45;
/// How far the arrow may move for an edge movement to still count as the menus giving way (or
/// as ejection by the share-of-length rule), points.
inline constexpr double menuEvictionToggleSlack = 8;

/// The verdict on one reading of a separator against a baseline taken while it was short.
enum class SeparatorLayoutVerdict {
    /// The item sits where the requested length puts it.
    laidOut,
    /// Its arrow-facing edge left the place the arrow pins it to: pushed out of the bar.
    ejected,
    /// The reading does not reflect the requested length (stale or implausible widths).
    unread,
    /// The item grew, but its leading edge did not follow the growth.
    untracked,
    /// The whole group of own items moved; the item itself is in place.
    shifted,
    /// No reference to judge against (the collapse verification only).
    unknown,
    /// The front application's menus gave way to the item.
    menusEvicted,
    /// The fold zone is not covered (the collapse verification's fold test only).
    underfold,
};

/// The text every log line prints for a verdict ("menus-evicted", not the case name).
std::string_view description(SeparatorLayoutVerdict verdict);

/// max(0.12 × L, 40): how far a frame's width may differ from the requested length L.
double widthTolerance(double requestedLength);
/// A positive width within the tolerance of the requested length.
bool widthMatchesRequest(double width, double requestedLength);
/// Whether a reading reflects the requested length at all, from its window and button widths.
bool measurementIsFresh(double windowWidth, double buttonWidth, double requestedLength);
/// The observed gap moved away from the pinned one by more than the tolerance.
bool cliffGapIsEjected(double pinnedGap, double observedGap, double pinTolerance);

/// One reading at `requestedLength` against the baseline read at `baselineLength`. Edges are the
/// arrow-facing (right) edges, leading edges the left ones; toggle anchors are the arrow's left
/// edge at each reading, absent when it could not be read.
struct SeparatorLayoutReading {
    double baselineArrowFacingEdge = 0;
    double probedArrowFacingEdge = 0;
    double windowWidth = 0;
    double buttonWidth = 0;
    double requestedLength = 0;
    double pinTolerance = 0;
    std::optional<double> baselineLeadingEdge;
    std::optional<double> probedLeadingEdge;
    double baselineLength = 0;
    std::optional<double> baselineToggleAnchor;
    std::optional<double> probedToggleAnchor;
};

/// Gives `laidOut`, `ejected`, `unread`, `untracked`, `shifted` or `menusEvicted`; never
/// `unknown` or `underfold`.
SeparatorLayoutVerdict classifySeparatorLayout(const SeparatorLayoutReading& reading);

} // namespace tovalin::MenuBarVisibilityPolicy
