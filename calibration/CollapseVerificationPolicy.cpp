/*
 * Judges from measured gaps, widths and window frames how a folded bar is laid out; the functions
 * keep no state and take every measurement as an argument. collapseGapVerdict compares a gap with
 * a known-good one, and readKeptGap, recordsVerifiedLayoutA and gapChangeIsLayoutB draw
 * conclusions from such a verdict. foldDistanceBeyondSpacing works without a known-good gap and
 * supplies the last argument of readKeptGap. The two divider functions at the end only serve a log
 * text.
 */
#include "calibration/CollapseVerificationPolicy.h"

#include "app/LogNumber.h"

#include <algorithm>
#include <cmath>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

/// Gap growth of at least this share of the length (and at least the floor) is an ejection.
constexpr double kEjectionShare = 0.55;
// Decides for lengths up to about 83 pt, where the share alone would ask for less: a length of 60
// gives only 33.
constexpr double kEjectionFloor = 46;
/// A divider length up to this never looks stale, points.
constexpr double kStaleLengthFloor = 40;
constexpr double kStaleShare = 0.5;

} // namespace

SeparatorLayoutVerdict collapseGapVerdict(double knownGoodGap, double observedGap, double requestedLength,
    double pinTolerance, std::optional<double> windowWidth, std::optional<double> buttonWidth)
{
    // Frames that do not yet reflect the requested length would yield a gap of another layout, so
    // no gap test runs on them. With either width absent this check is skipped.
    if (windowWidth && buttonWidth && !measurementIsFresh(*windowWidth, *buttonWidth, requestedLength))
        return SeparatorLayoutVerdict::unread;
    const double change = observedGap - knownGoodGap;
    // Settled first, so that neither the length share nor the pin tolerance can turn growth in
    // this range into another verdict.
    if (change >= menuEvictionLeftMin && change <= menuEvictionLeftMax)
        return SeparatorLayoutVerdict::menusEvicted;
    if (change >= std::max(kEjectionShare * requestedLength, kEjectionFloor))
        return SeparatorLayoutVerdict::ejected;
    if (!cliffGapIsEjected(knownGoodGap, observedGap, pinTolerance))
        return SeparatorLayoutVerdict::laidOut;
    // Growth below the share can still end here: at length 200 the share asks for 110, so a growth
    // of 80 that is out of tolerance is ejected by this line.
    if (change > menuEvictionLeftMax)
        return SeparatorLayoutVerdict::ejected;
    return SeparatorLayoutVerdict::shifted;
}

std::optional<SeparatorLayoutVerdict> verdictWhenGapUnknown(bool hasFreshShortReference, bool gapIsKnown)
{
    if (!hasFreshShortReference && !gapIsKnown)
        return SeparatorLayoutVerdict::unknown;
    return std::nullopt;
}

bool recordsVerifiedLayoutA(SeparatorLayoutVerdict verdict, bool hasFreshShortReference)
{
    return verdict == SeparatorLayoutVerdict::laidOut && hasFreshShortReference;
}

bool gapChangeIsLayoutB(SeparatorLayoutVerdict rawVerdict, bool foldLengthUnchanged, bool frontmostUnchanged)
{
    return rawVerdict == SeparatorLayoutVerdict::menusEvicted && !(foldLengthUnchanged && frontmostUnchanged);
}

std::optional<double> foldDistanceBeyondSpacing(double foldRightEdge, std::vector<platform::Rect> windows)
{
    // A window that starts before the fold's right edge is the fold's own side of the bar.
    constexpr double kEdgeTolerance = 0.5;
    std::erase_if(windows, [&](const platform::Rect& w) { return w.minX() < foldRightEdge - kEdgeTolerance; });
    if (windows.size() < 2)
        return std::nullopt;
    // Sorted by left edge so that neighbours are adjacent. With the fold ending at 1000 and
    // windows at 1030–1060 and 1068–1090, the spacing is 8 and the result 30 - 8 = 22.
    std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.minX() < b.minX(); });
    std::optional<double> spacing;
    for (size_t i = 1; i < windows.size(); ++i) {
        const double space = windows[i].minX() - windows[i - 1].maxX();
        // Overlapping windows give a negative space, which would win as the least one and inflate
        // the result; when every pair overlaps there is no spacing and no result.
        if (space >= 0)
            spacing = std::min(spacing.value_or(space), space);
    }
    if (!spacing)
        return std::nullopt;
    return windows.front().minX() - foldRightEdge - *spacing;
}

KeptGapReading readKeptGap(
    SeparatorLayoutVerdict gapVerdict, double observedGap, std::optional<double> foldBeyondNeighbours)
{
    switch (gapVerdict) {
    case SeparatorLayoutVerdict::laidOut:
        return KeptGapReading::confirmed;
    case SeparatorLayoutVerdict::menusEvicted:
    case SeparatorLayoutVerdict::ejected:
    case SeparatorLayoutVerdict::shifted: {
        const bool besideNeighbours = foldBeyondNeighbours && std::abs(*foldBeyondNeighbours) < menuEvictionLeftMin;
        return besideNeighbours && observedGap > 0 ? KeptGapReading::replaced : KeptGapReading::judged;
    }
    default:
        return KeptGapReading::judged;
    }
}

bool hiddenFrameLooksStale(double buttonWidth, double requestedLength)
{
    // The allowed difference is half the length but at least 40: at length 200 a width of 90 is
    // stale (110 > 100), at length 60 a width of 25 is not (35 < 40). The -1 that stands for an
    // absent width is never stale.
    return buttonWidth > 0 && requestedLength > kStaleLengthFloor
        && std::abs(buttonWidth - requestedLength) > std::max(kStaleShare * requestedLength, kStaleLengthFloor);
}

std::string hiddenDividerSignalText(const DividerSignals& s)
{
    if (!s.hasItem)
        return "hiddenSignals=no-item";
    if (!s.hasButton)
        return "hiddenSignals=no-button";
    const double width = s.buttonWidth.value_or(-1);
    return std::string("hiddenSignals screenNil=") + (s.screenNil ? "true" : "false")
        + " occlusion=" + std::to_string(s.occlusion) + " buttonW=" + std::to_string(LogNumber::truncated(width))
        + " length=" + std::to_string(LogNumber::truncated(s.length))
        + " stale=" + (hiddenFrameLooksStale(width, s.length) ? "true" : "false");
}

} // namespace tovalin::MenuBarVisibilityPolicy
