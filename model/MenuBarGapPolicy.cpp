/*
 * Turns separator positions into zone widths and compares two such samples to recognise an item
 * dragged over a separator. The functions are stateless, so the caller chooses which earlier
 * sample serves as the reference.
 */
#include "model/MenuBarGapPolicy.h"

#include <cmath>

namespace tovalin {

std::string_view text(MenuBarGapCrossing crossing)
{
    switch (crossing) {
    case MenuBarGapCrossing::pinnedFolded:
        return "pinnedFolded";
    case MenuBarGapCrossing::foldedHidden:
        return "foldedHidden";
    }
    return {};
}

std::optional<MenuBarGapSample> MenuBarGapPolicy::sample(const PlacementAnchors& a, double shortLimit)
{
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
    if (!(a.normalWidth > 0 && a.hiddenWidth > 0))
        return std::nullopt;
    const double pinnedGap = a.toggleMinX - a.normalMaxX;
    if (!(pinnedGap > 0))
        return std::nullopt;
    double foldedGap = 0;
    // Beyond the short limit the folded gap stays 0, so two such samples differ by 0 there and
    // neither crossing can match.
    if (a.normalWidth <= shortLimit) {
        foldedGap = a.normalMinX - a.hiddenMaxX;
        if (!(foldedGap > 0))
            return std::nullopt;
    }
    return MenuBarGapSample{pinnedGap, foldedGap, a.hiddenMaxX};
}

bool MenuBarGapPolicy::measurable(double foldWidth, double hiddenWidth, double shortLimit)
{
    return foldWidth > 0 && foldWidth <= shortLimit && hiddenWidth > 0 && hiddenWidth <= shortLimit;
}

bool MenuBarGapPolicy::workspaceIsQuiet(std::optional<double> age)
{
    return age && *age >= 0 && *age < workspaceQuiet;
}

std::optional<MenuBarGapCrossing> MenuBarGapPolicy::crossing(
    const MenuBarGapSample& previous, const MenuBarGapSample& current, std::optional<double> workspaceChangeAge)
{
    if (workspaceIsQuiet(workspaceChangeAge))
        return std::nullopt;
    const double dP = current.pinnedGap - previous.pinnedGap;
    const double dF = current.foldedGap - previous.foldedGap;
    const double dH = current.hiddenMaxX - previous.hiddenMaxX;
    // A 24-point item leaving the pinned zone takes its gap from 100 to 76 and the folded gap from
    // 50 to 74: dP is -24, dF is 24, their sum 0.
    if (std::abs(dP) >= moveThreshold && std::abs(dP + dF) <= pairTolerance)
        return MenuBarGapCrossing::pinnedFolded;
    // The hidden zone has no gap of its own, so its right edge stands in: dF of -24 with dH of 24
    // matches, provided the pinned gap held still.
    if (std::abs(dP) <= pairTolerance && std::abs(dF) >= moveThreshold && std::abs(dF + dH) <= pairTolerance)
        return MenuBarGapCrossing::foldedHidden;
    return std::nullopt;
}

} // namespace tovalin
