/*
 * Judges the layout of the program's own items from their measured edges, turns an icon's extent
 * into a zone, and weighs saved, confirmed and observed tiers against each other. The three layout
 * tests share one width limit, which decides whether a separator is at rest or lengthened. `zone`
 * answers only when `anchorsUsable` holds; the tier rules below it work on raw values and need no
 * geometry.
 */
#include "model/PlacementPolicy.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

bool isTierRaw(std::string_view raw)
{
    return raw == "always_visible" || raw == "hidden" || raw == "always_hidden";
}

bool is(PlacementPolicy::Tier tier, std::string_view raw)
{
    return tier && *tier == raw;
}

} // namespace

namespace {

/// A separator longer than this is lengthened to hide items.
double restingWidthLimit(double expandedLength)
{
    // An expanded length of 10 gives 64, one of 20 gives 80. A separator exactly at the limit
    // still counts as at rest.
    return std::max(64.0, 4 * expandedLength);
}

} // namespace

bool PlacementPolicy::pinnedZoneReadable(const PlacementAnchors& a, double expandedLength)
{
    // A separator grows leftwards: the fold separator's right edge stays where the pinned zone ends.
    return a.toggleMinX != 0 && a.normalMaxX != 0 && a.normalWidth > restingWidthLimit(expandedLength)
        && a.normalMaxX < a.toggleMinX;
}

bool PlacementPolicy::shelfZonesReadable(const PlacementAnchors& a, double expandedLength)
{
    const double widthLimit = restingWidthLimit(expandedLength);
    // The divider may touch the fold separator, which leaves the folded zone empty but the layout
    // readable.
    return a.toggleMaxX != 0 && a.normalMaxX != 0 && a.hiddenMaxX != 0 && a.normalWidth <= widthLimit
        && a.hiddenWidth > widthLimit && a.normalMaxX < a.toggleMaxX && a.hiddenMaxX <= a.normalMinX;
}

bool PlacementPolicy::anchorsUsable(const PlacementAnchors& a, double expandedLength)
{
    // An unmeasured separator has to be refused here: its 0 would pass the last test as being left
    // of an arrow at a positive x.
    if (a.toggleMaxX == 0 || a.normalMaxX == 0 || a.hiddenMaxX == 0)
        return false;
    // A separator lengthened to hide items has edges that say nothing.
    const double widthLimit = restingWidthLimit(expandedLength);
    if (a.normalWidth > widthLimit || a.hiddenWidth > widthLimit)
        return false;
    // Both separators must end within a point of the arrow's right edge to count as stacked.
    // Ending at 1199.5 beside an arrow ending at 1200, they would otherwise pass the order test
    // below.
    const bool stacked = std::abs(a.toggleMaxX - a.normalMaxX) < 1 && std::abs(a.toggleMaxX - a.hiddenMaxX) < 1;
    if (stacked)
        return false;
    return a.normalMaxX < a.toggleMaxX && a.hiddenMaxX < a.toggleMaxX;
}

std::optional<PlacementZone> PlacementPolicy::zone(
    double minX, double maxX, const PlacementAnchors& a, double expandedLength)
{
    if (!anchorsUsable(a, expandedLength))
        return std::nullopt;
    // With the divider at 400 to 410, the fold separator at 600 to 610 and the arrow from 800, an
    // icon at 500 to 524 has its midpoint at 512 and is folded. One at 590 to 616 has it at 603,
    // on the fold separator, and is always visible. A midpoint of exactly 800 is already the
    // system side.
    const double mid = (minX + maxX) * 0.5;
    if (a.toggleMinX <= mid)
        return PlacementZone::systemSide;
    if (a.normalMaxX <= mid && mid < a.toggleMinX)
        return PlacementZone::alwaysVisible;
    if (a.hiddenMaxX <= mid && mid < a.normalMinX)
        return PlacementZone::folded;
    if (mid < a.hiddenMinX)
        return PlacementZone::alwaysHidden;
    // On a separator itself: it belongs to the zone on its right.
    if (mid >= a.normalMinX)
        return PlacementZone::alwaysVisible;
    if (mid >= a.hiddenMinX)
        return PlacementZone::folded;
    return PlacementZone::alwaysHidden;
}

PlacementZone PlacementPolicy::targetZone(std::string_view category)
{
    if (category == "always_visible")
        return PlacementZone::alwaysVisible;
    if (category == "always_hidden")
        return PlacementZone::alwaysHidden;
    return PlacementZone::folded;
}

std::string PlacementPolicy::displayedTier(Tier saved, Tier confirmed, Tier observed)
{
    if (is(saved, "hidden") || is(saved, "always_hidden"))
        return std::string(*saved);
    // Either source is enough, so a confirmation of always visible outweighs an observation of
    // "hidden". With saved always visible, no confirmation and "hidden" observed, the result is
    // "hidden".
    if (is(observed, alwaysVisibleRaw) || is(confirmed, alwaysVisibleRaw))
        return std::string(alwaysVisibleRaw);
    if (is(observed, "hidden") || is(observed, "always_hidden"))
        return std::string(*observed);
    if (confirmed && isTierRaw(*confirmed))
        return std::string(*confirmed);
    return "hidden";
}

bool PlacementPolicy::isOutOfPlace(std::string_view category, Tier confirmed, bool relaunched, Tier observed)
{
    const bool seenAlwaysVisible = is(observed, alwaysVisibleRaw) || is(confirmed, alwaysVisibleRaw);
    if (category == alwaysVisibleRaw)
        return relaunched || !seenAlwaysVisible;
    // The folded and hidden tiers are not told apart: an icon meant to be "hidden" but observed
    // "always_hidden" is not out of place. A relaunch does not matter to them either.
    return seenAlwaysVisible;
}

bool PlacementPolicy::clickAssignsTier(bool nativeEngineAvailable, std::string_view category)
{
    return nativeEngineAvailable || category != alwaysVisibleRaw;
}

bool PlacementPolicy::shouldGuide(bool nativeEngine, std::string_view newCategory, Tier currentCategory)
{
    if (nativeEngine)
        return false;
    // With no current tier there is nothing to compare, so any choice is guided.
    if (!currentCategory)
        return true;
    return newCategory != *currentCategory;
}

bool PlacementPolicy::reselectIsNoOp(std::string_view newCategory, std::string_view currentCategory)
{
    return newCategory == currentCategory;
}

} // namespace tovalin
