#pragma once

#include "model/ForeignMenuBarWindow.h"
#include "model/PlacementAnchors.h"
#include "model/PlacementLedgerSnapshot.h"
#include "model/PlacementZone.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// Pure placement rules: positions to zones, how a tier is shown, when an application is out of
/// place, how a tier choice is handled, the ledger's transitions, and which menu-bar window is
/// whose. Tiers and observed zones are tier raw values ("always_visible", "hidden",
/// "always_hidden"); an absent one is an empty optional. All comparisons are case-sensitive
/// unless a rule says otherwise.
namespace PlacementPolicy {

using Tier = std::optional<std::string_view>;

inline constexpr std::string_view alwaysVisibleRaw = "always_visible";

// Zones and tiers (PlacementPolicyZones.cpp)

/// Both separators measured, short enough to be at rest (at most max(64, 4 × L)), not stacked
/// on the arrow, and left of it.
bool anchorsUsable(const PlacementAnchors& anchors, double expandedLength);
/// The fold separator lengthened to hide items, right of the divider and left of the arrow: its
/// right edge still bounds the pinned zone, the one zone a folded bar shows.
bool pinnedZoneReadable(const PlacementAnchors& anchors, double expandedLength);
/// The shelf's layout: the fold separator short and left of the arrow, the divider lengthened to
/// push the hidden items off, its right edge at or left of the fold separator. Its right edge
/// still bounds the folded zone, and what stands wholly left of it stands among the hidden items;
/// the caller makes sure it stands on the bar, not ejected to its left end.
bool shelfZonesReadable(const PlacementAnchors& anchors, double expandedLength);
/// The zone of the extent's midpoint; absent with unusable anchors.
std::optional<PlacementZone> zone(double minX, double maxX, const PlacementAnchors& anchors, double expandedLength);
/// "always_visible" → alwaysVisible, "always_hidden" → alwaysHidden, anything else → folded.
PlacementZone targetZone(std::string_view category);
/// A saved folded or hidden tier shows as saved; always visible shows only once observed or
/// confirmed there; then the observation, then the confirmation; else "hidden".
std::string displayedTier(Tier savedCategory, Tier confirmedCategory, Tier observedZone);
bool isOutOfPlace(std::string_view category, Tier confirmedCategory, bool relaunched, Tier observedZone);
/// Without the native engine the always-visible tier is reached only by moving the item.
bool clickAssignsTier(bool nativeEngineAvailable, std::string_view category);
bool shouldGuide(bool nativeEngine, std::string_view newCategory, Tier currentCategory);
bool reselectIsNoOp(std::string_view newCategory, std::string_view currentCategory);

// Ledger transitions (PlacementPolicyLedger.cpp). Identifiers are lower-cased first; an absent
// or empty one leaves the snapshot unchanged.

PlacementLedgerSnapshot confirm(PlacementLedgerSnapshot snapshot, std::string_view bundleID, std::string_view category);
PlacementLedgerSnapshot confirmAlwaysVisible(
    PlacementLedgerSnapshot snapshot, const std::vector<std::string>& bundleIDs);
PlacementLedgerSnapshot noteTerminated(PlacementLedgerSnapshot snapshot, std::optional<std::string_view> bundleID);
PlacementLedgerSnapshot noteLaunched(PlacementLedgerSnapshot snapshot, std::optional<std::string_view> bundleID);

// Menu-bar windows (PlacementPolicyWindows.cpp)

/// Owner names never attributed to an application (trimmed, lower-cased): the system's
/// menu-bar processes and the program itself.
inline constexpr std::array<std::string_view, 6> systemOwners = {
    "control center",
    "controlcenter",
    "window server",
    "systemuiserver",
    "tovalin",
    "zqtovalin",
};

/// The windows overlapping the screen's horizontal extent, in their order; all of them when a
/// bound is absent. Filters the list it is given in place.
std::vector<ForeignMenuBarWindow> windowsOnStatusItemScreen(
    std::vector<ForeignMenuBarWindow> windows, std::optional<double> screenMinX, std::optional<double> screenMaxX);
/// The owner is the application: by its name (2 characters or more), by its whole bundle
/// identifier, or by the identifier's last piece (2 characters or more); ignoring case and
/// surrounding white space.
bool ownerMatches(std::string_view ownerName, std::string_view appName, std::string_view bundleID);
/// An application's name and identifier as `ownerMatches` compares them, made once for a pass
/// over many windows: lower-cased and trimmed; a name or last piece shorter than 2 characters
/// is left empty, as it never matches.
struct OwnerKeys {
    std::string name;
    std::string bundleID;
    std::string lastPiece;
};
OwnerKeys ownerKeys(std::string_view appName, std::string_view bundleID);
/// A window owner's name as `ownerMatches` compares it (lower-cased and trimmed); empty for the
/// system's own owners, which match no application.
std::string ownerKey(std::string_view ownerName);
/// `ownerMatches` over keys already made: comparisons only, nothing allocated.
bool ownerKeyMatches(std::string_view ownerKey, const OwnerKeys& app);
/// The tier raw value of the zone holding the application's first candidate window; absent
/// without usable anchors, without a candidate, or on the system side. Beside a lengthened fold
/// separator only a window in the pinned zone has one: the folded bar tells nothing of the rest.
/// Beside the shelf's long divider a window wholly right of it has the zone its midpoint tells and
/// one wholly left of it is hidden; one over the divider (pushed off and stacked beside the menus
/// it crosses) has none.
std::optional<std::string> observedZone(std::string_view appName, std::string_view bundleID,
    const std::vector<ForeignMenuBarWindow>& windows, const std::optional<PlacementAnchors>& anchors,
    double expandedLength);
/// Whether any candidate window of the application lies in `target`; absent without usable
/// anchors or without a candidate.
std::optional<bool> foreignItemInTargetZone(std::string_view appName, std::string_view bundleID,
    const std::vector<ForeignMenuBarWindow>& windows, const PlacementAnchors& anchors, PlacementZone target,
    double expandedLength);

} // namespace PlacementPolicy

} // namespace tovalin
