#pragma once

#include "model/PlacementAnchors.h"
#include "model/PlacementZone.h"

#include <optional>

namespace tovalin::MenuBarVisibilityPolicy {

/// How the separators mark the zone the placement guide is teaching.
struct PlacementMark {
    /// The fold separator bounds the zone: it is emphasized and made wide enough to be seen.
    bool foldEmphasized = false;
    /// The always-hidden divider bounds the zone.
    bool dividerEmphasized = false;
};

/// The narrowest fold separator that marks a zone, points.
inline constexpr double markedFoldSeparatorLength = 22;

/// The separators that bound `zone`; none for the system side.
PlacementMark placementMark(PlacementZone zone);

/// The x the guide points at for `zone`: a bounding separator's edge, or the middle of the
/// folded zone; the arrow's middle while the own items' edges cannot be read.
double guideAnchorX(PlacementZone zone, const std::optional<PlacementAnchors>& anchors, double arrowMidX);

} // namespace tovalin::MenuBarVisibilityPolicy
