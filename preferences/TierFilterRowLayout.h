#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <vector>

namespace tovalin {

/// How the Menu Bar Items filter row shares its width between the tier filter (all children but
/// the last two), the search field and the Refresh button: the filter at the leading edge, the
/// other two at the trailing edge with the leftover between. When the row is too narrow the
/// search field gives way first, down to 96 pt, then the filter; the button always keeps its
/// natural width. With one or two children all are scaled by one factor. Measures nothing
/// itself: the host hands in each child's ideal size and centres each child vertically.
class TierFilterRowLayout {
public:
    /// The search field gives way only down to this width before the filter is squeezed.
    static constexpr double searchFieldFloor = 96.0;

    explicit TierFilterRowLayout(double spacing)
        : m_spacing(spacing)
    {
    }

    double spacing() const { return m_spacing; }

    /// The ideal widths side by side, never wider than a finite proposed width; as tall as the
    /// tallest child. An absent or infinite proposal is an unspecified one.
    platform::Size sizeThatFits(std::optional<double> proposedWidth, const std::vector<platform::Size>& ideals) const;

    /// Where a child goes horizontally in bounds starting at `minX`, `width` wide.
    struct Slot {
        double x = 0;
        double width = 0;
        bool operator==(const Slot&) const = default;
    };
    /// One slot per ideal width, in order; the last may run past the bounds when they are
    /// narrower than the spacings and the button.
    std::vector<Slot> placeSubviews(double minX, double width, const std::vector<double>& idealWidths) const;

private:
    std::vector<Slot> placeFew(double minX, double available, const std::vector<double>& idealWidths) const;

    double m_spacing;
};

} // namespace tovalin
