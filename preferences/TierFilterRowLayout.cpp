/*
 * Lays out a row of filter tabs, a flexible search field and a last control. sizeThatFits reports
 * the wanted size; placeSubviews then shares out the granted width. When space is short the field
 * gives way first, down to searchFieldFloor, then the front views shrink; the last view keeps its
 * ideal width. Rows of fewer than three views go to placeFew.
 */
#include "preferences/TierFilterRowLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tovalin {

platform::Size TierFilterRowLayout::sizeThatFits(
    std::optional<double> proposedWidth, const std::vector<platform::Size>& ideals) const
{
    double width = 0;
    double height = 0;
    for (const auto& ideal : ideals) {
        width += ideal.width;
        height = std::max(height, ideal.height);
    }
    // The test for empty keeps the unsigned size() - 1 from wrapping around.
    if (!ideals.empty())
        width += m_spacing * static_cast<double>(ideals.size() - 1);
    // A missing or infinite proposal leaves the ideal width in force.
    if (proposedWidth && std::isfinite(*proposedWidth))
        width = std::min(width, *proposedWidth);
    return {width, height};
}

std::vector<TierFilterRowLayout::Slot> TierFilterRowLayout::placeSubviews(
    double minX, double width, const std::vector<double>& idealWidths) const
{
    const size_t n = idealWidths.size();
    if (n == 0)
        return {};
    const double spacings = m_spacing * static_cast<double>(n - 1);
    const double available = std::max(0.0, width - spacings);
    if (n < 3)
        return placeFew(minX, available, idealWidths);

    const size_t frontCount = n - 2;
    const double front = std::accumulate(idealWidths.begin(), idealWidths.begin() + frontCount, 0.0);
    const double middle = idealWidths[n - 2];
    const double last = idealWidths[n - 1];
    double frontGranted = front;
    double middleGranted = middle;
    if (front + middle + last <= available) {
        // Everything fits at its ideal width.
    } else if (front + searchFieldFloor + last <= available) {
        // The field absorbs the whole shortage: with 500 available, a front of 200 and a last of
        // 100, it gets 200.
        middleGranted = available - front - last;
    } else {
        // The last view is served first, then the field up to its floor, and the front views share
        // what remains, possibly 0.
        middleGranted = std::min(std::max(available - last, 0.0), searchFieldFloor);
        frontGranted = std::max(available - middleGranted - last, 0.0);
    }
    // Spare width goes between the front views and the field, which pushes the field and the last
    // view to the trailing edge.
    const double leftover = std::max(0.0, width - (spacings + frontGranted + middleGranted + last));

    std::vector<Slot> slots;
    slots.reserve(n);
    double x = minX;
    for (size_t i = 0; i < frontCount; ++i) {
        // Each front view shrinks in proportion to its ideal: ideals of 60 and 140 with 100
        // granted become 30 and 70. The lower bound of 1 avoids dividing by zero.
        const double share = frontGranted * idealWidths[i] / std::max(1.0, front);
        slots.push_back({x, share});
        x += share + m_spacing;
    }
    const double middleX = minX + frontGranted + m_spacing * static_cast<double>(frontCount - 1) + leftover + m_spacing;
    slots.push_back({middleX, std::max(0.0, middleGranted)});
    slots.push_back({middleX + middleGranted + m_spacing, last});
    return slots;
}

std::vector<TierFilterRowLayout::Slot> TierFilterRowLayout::placeFew(
    double minX, double available, const std::vector<double>& idealWidths) const
{
    const double total = std::accumulate(idealWidths.begin(), idealWidths.end(), 0.0);
    // Views only shrink, never stretch: 150 available for a total of 300 gives 0.5, while 400
    // gives 1.
    const double scale = available > 0 && available < total ? available / std::max(1.0, total) : 1.0;
    std::vector<Slot> slots;
    double x = minX;
    for (double ideal : idealWidths) {
        slots.push_back({x, ideal * scale});
        x += ideal * scale + m_spacing;
    }
    return slots;
}

} // namespace tovalin
