/*
 * Ties menu-bar windows to applications and tells which zone an application's icon stands in.
 * Owner names and application names are reduced to comparable keys, a size test drops windows that
 * cannot be icons, and the remaining window's extent is read against the anchors. `observedZone`
 * first settles which layout the anchors show, since each layout leaves different zones readable;
 * `foreignItemInTargetZone` works with the resting layout alone.
 */
#include "model/PlacementPolicy.h"

#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

namespace {

// The size bounds are inclusive: a window 220 wide and 40 high can be an icon, one 221 wide
// cannot. They are tested before the owner, which costs string work for each window.
bool isCandidate(const ForeignMenuBarWindow& window, std::string_view appName, std::string_view bundleID)
{
    return window.height <= 40 && window.width >= 8 && window.width <= 220
        && PlacementPolicy::ownerMatches(window.ownerName, appName, bundleID);
}

/// Beside the shelf's long divider, which grows leftwards from its right edge over the room the
/// hidden items would take.
std::optional<PlacementZone> zoneBesideLongDivider(double minX, double maxX, const PlacementAnchors& a)
{
    // Frames come in whole or half points: an edge this close is the divider's.
    constexpr double tolerance = 0.5;
    // With a divider from 100 to 900, a window at 80 to 100.5 is still hidden, one at 880 to 920
    // lies over the divider and has no zone, and one at 899.5 to 920 goes on to the midpoint
    // tests.
    if (maxX <= a.hiddenMinX + tolerance)
        return PlacementZone::alwaysHidden;
    if (minX < a.hiddenMaxX - tolerance)
        return std::nullopt;
    const double mid = (minX + maxX) * 0.5;
    if (a.toggleMinX <= mid)
        return PlacementZone::systemSide;
    // The window is right of the divider by now, so the fold separator's left edge alone parts the
    // two zones; a midpoint on that separator counts as always visible, as in `zone`.
    if (mid < a.normalMinX)
        return PlacementZone::folded;
    return PlacementZone::alwaysVisible;
}

} // namespace

std::vector<ForeignMenuBarWindow> PlacementPolicy::windowsOnStatusItemScreen(
    std::vector<ForeignMenuBarWindow> windows, std::optional<double> screenMinX, std::optional<double> screenMaxX)
{
    if (!screenMinX || !screenMaxX)
        return windows;
    // Touching is not overlapping: on a screen from 0 to 1440 a window starting at 1440 is
    // dropped, while one from 1430 to 1450 stays.
    std::erase_if(
        windows, [&](const ForeignMenuBarWindow& w) { return !(w.maxX > *screenMinX && w.minX < *screenMaxX); });
    return windows;
}

bool PlacementPolicy::ownerMatches(std::string_view ownerName, std::string_view appName, std::string_view bundleID)
{
    const std::string owner = ownerKey(ownerName);
    return !owner.empty() && ownerKeyMatches(owner, ownerKeys(appName, bundleID));
}

PlacementPolicy::OwnerKeys PlacementPolicy::ownerKeys(std::string_view appName, std::string_view bundleID)
{
    OwnerKeys keys;
    keys.name = TextCase::lowercased(TextCase::trimmed(appName));
    if (TextCase::characterCount(keys.name) < 2)
        keys.name.clear();
    keys.bundleID = TextCase::lowercased(TextCase::trimmed(bundleID));
    // Taken from the identifier already lower-cased: "com.example.Notes" gives "notes". An
    // identifier without a dot is its own last piece.
    const auto pieces = TextCase::splitDroppingEmpty(keys.bundleID, '.');
    if (!pieces.empty() && TextCase::characterCount(pieces.back()) >= 2)
        keys.lastPiece = std::string(pieces.back());
    return keys;
}

std::string PlacementPolicy::ownerKey(std::string_view ownerName)
{
    std::string owner = TextCase::lowercased(TextCase::trimmed(ownerName));
    // The list holds lower-case names, so the owner must be trimmed and lower-cased before this
    // search.
    if (std::find(systemOwners.begin(), systemOwners.end(), owner) != systemOwners.end())
        owner.clear();
    return owner;
}

bool PlacementPolicy::ownerKeyMatches(std::string_view ownerKey, const OwnerKeys& app)
{
    if (ownerKey.empty())
        return false;
    // Whole keys are compared, never parts of them: an owner "notes helper" does not match an
    // application "notes".
    return (!app.name.empty() && app.name == ownerKey) || (!app.bundleID.empty() && app.bundleID == ownerKey)
        || (!app.lastPiece.empty() && app.lastPiece == ownerKey);
}

std::optional<std::string> PlacementPolicy::observedZone(std::string_view appName, std::string_view bundleID,
    const std::vector<ForeignMenuBarWindow>& windows, const std::optional<PlacementAnchors>& anchors,
    double expandedLength)
{
    if (!anchors)
        return std::nullopt;
    // The three layouts exclude one another by the separators' widths: both short, only the
    // divider long, or the fold separator long. The last is what remains below when neither flag
    // is set.
    const bool whole = anchorsUsable(*anchors, expandedLength);
    const bool shelf = !whole && shelfZonesReadable(*anchors, expandedLength);
    if (!whole && !shelf && !pinnedZoneReadable(*anchors, expandedLength))
        return std::nullopt;
    // The first candidate in window-list order decides, even when later ones lie elsewhere.
    auto first = std::find_if(windows.begin(), windows.end(),
        [&](const ForeignMenuBarWindow& w) { return isCandidate(w, appName, bundleID); });
    if (first == windows.end())
        return std::nullopt;
    std::optional<PlacementZone> found;
    if (whole) {
        found = zone(first->minX, first->maxX, *anchors, expandedLength);
    } else if (shelf) {
        found = zoneBesideLongDivider(first->minX, first->maxX, *anchors);
    } else if (const double mid = (first->minX + first->maxX) * 0.5;
               anchors->normalMaxX <= mid && mid < anchors->toggleMinX) {
        found = PlacementZone::alwaysVisible;
    }
    if (!found)
        return std::nullopt;
    // The system side has no tier, so an icon found there is reported as absent, just like one
    // that was not found.
    auto tier = tierRawValue(*found);
    return tier ? std::optional<std::string>(std::string(*tier)) : std::nullopt;
}

std::optional<bool> PlacementPolicy::foreignItemInTargetZone(std::string_view appName, std::string_view bundleID,
    const std::vector<ForeignMenuBarWindow>& windows, const PlacementAnchors& anchors, PlacementZone target,
    double expandedLength)
{
    // A folded bar or the shelf's layout gives absent here, even where `observedZone` could still
    // name a zone.
    if (!anchorsUsable(anchors, expandedLength))
        return std::nullopt;
    bool anyCandidate = false;
    for (const auto& window : windows) {
        if (!isCandidate(window, appName, bundleID))
            continue;
        anyCandidate = true;
        // One match among the candidates is enough, so for an application with several icons this
        // can be true for a zone other than the one `observedZone` reports from the first.
        if (zone(window.minX, window.maxX, anchors, expandedLength) == target)
            return true;
    }
    // Absent means that no icon was seen, false that icons were seen but all of them elsewhere;
    // callers must keep the two apart.
    if (!anyCandidate)
        return std::nullopt;
    return false;
}

} // namespace tovalin
