#pragma once

#include "model/PlacementAnchors.h"

#include <cstdint>
#include <optional>

namespace tovalin {

/// The operating-system gates of the Zones page and its neighbours, and what the page measures.
/// From major version 26 on the system places items itself: 26 and later are the new systems,
/// 25 and earlier the old ones, for every gate.
namespace ZonesPagePolicy {

/// The Zones page stands in for the per-application list on the new systems, and wherever no
/// running application could be matched to a menu-bar window (so no row could say where its
/// icon sits).
bool showsZonesPage(int majorVersion, int64_t attributedItemCount);
/// Per-application guides, the unplaced-pinned banner and the ledger's confirmations.
bool perAppGuidesEnabled(int majorVersion);
/// From major version 26 the system itself can hide an application's item, so the program
/// points to its settings (the Zones page's button, the About page's third sentence, the
/// context menu's entry).
bool showsHideAppInSettings(int majorVersion);

/// The widths of the pinned area (between the fold separator and the arrow) and of the folded
/// area (between the divider and the fold separator), rounded half away from zero.
struct ZoneWidths {
    int64_t pinned = 0;
    int64_t folded = 0;
    bool operator==(const ZoneWidths&) const = default;
};
/// Absent when the anchors are missing or make no sense (a separator without width, the arrow
/// left of the fold separator, the divider overlapping a fold separator of at most 40 pt). A
/// fold separator wider than 40 pt is stretched over the folded items: the folded area is 0.
std::optional<ZoneWidths> measuredWidths(const std::optional<PlacementAnchors>& anchors);

} // namespace ZonesPagePolicy

} // namespace tovalin
