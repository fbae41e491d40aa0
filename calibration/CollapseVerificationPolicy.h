#pragma once

#include "calibration/SeparatorLayoutPolicy.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::MenuBarVisibilityPolicy {

/// From an apply to the verification of its collapsed layout, and between the re-runs, seconds.
inline constexpr double collapseVerifyDelay = 0.4;
/// A run that found calibration blocked runs again while its attempt number is at most this.
inline constexpr int collapseVerifyLastDeferredAttempt = 3;
/// A reading that cannot be used is taken again while the attempt number is at most this.
inline constexpr int collapseVerifyLastRereadAttempt = 1;
/// The fold length counts as unchanged against the gap baseline within this, points.
inline constexpr double collapseBaselineLengthTolerance = 0.5;
/// The width handed to the fold placeholder when the arrow's screen is unknown, points.
inline constexpr double collapseFallbackScreenWidth = 1440;
/// How far the folded fold separator's right edge may move before the fold is judged again.
inline constexpr double foldedLayoutMoveTolerance = 0.5;
/// How often the front application's menus are read again while folded, in sampling ticks (five a
/// second), so about once a second: nothing tells when they change (a document window closing
/// takes its menus along).
inline constexpr int frontMenusWatchTicks = 5;
/// How far the menus' end may move before the fold is fitted to it again, points.
inline constexpr double frontMenusMoveTolerance = 1;

/// The verdict of a collapsed layout against the screen's known-good gap: `observedGap` is the
/// arrow's left edge minus the fold separator's right edge. Widths, when both are given, must
/// reflect `requestedLength`. Growth of 20…45 pt reads as evicted menus, more as ejection, a
/// shrink beyond the tolerance as the whole bar having moved.
SeparatorLayoutVerdict collapseGapVerdict(double knownGoodGap, double observedGap, double requestedLength,
    double pinTolerance, std::optional<double> windowWidth, std::optional<double> buttonWidth);
/// `unknown` when there is neither a short reference nor a known-good gap to judge against.
std::optional<SeparatorLayoutVerdict> verdictWhenGapUnknown(bool hasFreshShortReference, bool gapIsKnown);
/// A good layout judged against a short reference: its length and gap may be trusted.
bool recordsVerifiedLayoutA(SeparatorLayoutVerdict verdict, bool hasFreshShortReference);
/// Evicted menus count only when the fold length or the front application changed against the
/// gap baseline; otherwise the bar merely settled into another gap.
bool gapChangeIsLayoutB(SeparatorLayoutVerdict rawVerdict, bool foldLengthUnchanged, bool frontmostUnchanged);
/// How much further the fold separator's right edge (`foldRightEdge`) stands from the nearest
/// window on its right than the bar keeps its items on that side apart (the least space between
/// two neighbouring windows there). Menus that give way to the fold move it left alone, so
/// 20…45 pt more reads as evicted menus with no reference at all. Absent with fewer than two
/// windows on its right, which leaves no spacing to compare with. `windows` may hold windows on
/// either side, in any order.
std::optional<double> foldDistanceBeyondSpacing(double foldRightEdge, std::vector<platform::Rect> windows);
/// What the first reading of a run makes of a gap kept from an earlier run.
enum class KeptGapReading {
    /// The reading found the gap unchanged.
    confirmed,
    /// The gap changed while the fold stands beside the windows on its right: the items between
    /// the fold and the arrow changed between the runs, and the gap read now is the bar's.
    replaced,
    /// The reading says nothing of the items between the fold and the arrow, or the fold stands
    /// apart from them: the verdict against the kept gap stands.
    judged,
};
/// `gapVerdict` is the verdict against the kept gap, `observedGap` the gap read now and
/// `foldBeyondNeighbours` what `foldDistanceBeyondSpacing` gives for the fold separator. A fold
/// that stands less far apart than menus ever give way was neither pushed nor ejected.
KeptGapReading readKeptGap(
    SeparatorLayoutVerdict gapVerdict, double observedGap, std::optional<double> foldBeyondNeighbours);
/// The divider's on-screen width is far from its length: its frame has not followed.
bool hiddenFrameLooksStale(double buttonWidth, double requestedLength);

/// What the log says about the always-hidden divider next to a verification.
struct DividerSignals {
    bool hasItem = false;
    bool hasButton = false;
    /// The button's window is on no screen, or there is no window.
    bool screenNil = true;
    uint64_t occlusion = 0;
    /// Absent when the button has no on-screen rectangle.
    std::optional<double> buttonWidth;
    double length = 0;
};
std::string hiddenDividerSignalText(const DividerSignals& signals);

} // namespace tovalin::MenuBarVisibilityPolicy
