/*
 * Opens the bar for arranging icons by hand and marks the separators that belong to the chosen
 * placement zone. The zone is held in m_placementZoneHighlight; painting does nothing while it is
 * empty. Marking comes after the expansion, because an apply restyles the separators.
 */
#include "statusbar/StatusBarController.h"

#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/PlacementChromePolicy.h"

#include <algorithm>

namespace tovalin {

void StatusBarController::beginPlacementChrome(PlacementZone zone, bool /*openedByCollapseAttempt*/, bool userInitiated)
{
    m_placementZoneHighlight = zone;
    expandWith(PresentationChange::beginManualPlacement, userInitiated);
    keepOwnItemsVisible();
    // Painted last, so that the changes made by the two calls above do not wipe out the mark.
    paintPlacementHighlight();
}

void StatusBarController::clearPlacementChrome()
{
    // The separators keep their marked look until the next apply restyles them.
    m_placementZoneHighlight.reset();
    paintPlacementHighlight();
}

void StatusBarController::revealMenuBarForManualPlacement()
{
    expandWith(PresentationChange::beginManualPlacement, true);
    // The expansion may have armed one itself; the user is arranging by hand.
    m_autoCollapse->cancelAutoCollapseTimer();
}

std::optional<platform::Point> StatusBarController::menuBarGuideAnchor(PlacementZone zone) const
{
    const auto arrow = arrowButtonScreenRect();
    if (!arrow)
        return std::nullopt;
    // The zone decides the horizontal position, with the arrow's middle passed along; the height
    // is the arrow's lower edge.
    const double x = MenuBarVisibilityPolicy::guideAnchorX(zone, currentPlacementAnchors(), arrow->midX());
    return platform::Point{x, arrow->minY()};
}

void StatusBarController::refreshPlacementMarker()
{
    if (m_placementZoneHighlight)
        paintPlacementHighlight();
}

void StatusBarController::paintPlacementHighlight()
{
    if (!m_placementZoneHighlight)
        return;
    const auto mark = MenuBarVisibilityPolicy::placementMark(*m_placementZoneHighlight);
    if (mark.foldEmphasized && m_separatorStatusItem) {
        // Only ever widens: if the marked length were 20, a separator of 12 would grow to 20 and
        // one of 30 would stay.
        const double length
            = std::max(m_separatorStatusItem->length(), MenuBarVisibilityPolicy::markedFoldSeparatorLength);
        m_separatorStatusItem->setLength(length);
    }
    // Both separators are restyled each time, so moving the highlight to another zone also takes
    // the emphasis off the one left behind.
    styleFoldSeparator(m_separatorStatusItem ? m_separatorStatusItem->button() : nullptr, mark.foldEmphasized);
    styleHiddenSeparator(m_alwaysHiddenSeparatorStatusItem ? m_alwaysHiddenSeparatorStatusItem->button() : nullptr,
        mark.dividerEmphasized);
}

} // namespace tovalin
