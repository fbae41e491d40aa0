#pragma once

#include "platform/Geometry.h"

namespace tovalin {

/// Horizontal edges of the three own items as measured on screen, in global coordinates
/// (points, x to the right). A right edge of 0 means the item has no measured frame.
struct PlacementAnchors {
    double toggleMinX = 0;
    double toggleMaxX = 0;
    double normalMinX = 0;
    double normalMaxX = 0;
    double normalWidth = 0;
    double hiddenMinX = 0;
    double hiddenMaxX = 0;
    double hiddenWidth = 0;

    bool operator==(const PlacementAnchors&) const = default;

    /// The anchors of the arrow's, the fold separator's and the divider's on-screen rects.
    static PlacementAnchors fromRects(
        const platform::Rect& toggle, const platform::Rect& normal, const platform::Rect& hidden)
    {
        return PlacementAnchors{toggle.minX(), toggle.maxX(), normal.minX(), normal.maxX(), normal.width(),
            hidden.minX(), hidden.maxX(), hidden.width()};
    }
};

} // namespace tovalin
