#include "statusbar/StatusBarController.h"

#include "app/Environment.h"
#include "app/SystemVersionGates.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "platform/StatusBarButton.h"
#include "platform/WindowList.h"
#include "statusbar/MenuBarVisibilityPlan.h"
#include "statusbar/OwnItemAnchorPolicy.h"

#include <algorithm>

namespace tovalin {

std::optional<PlacementAnchors> StatusBarController::currentPlacementAnchors() const
{
    if (!m_statusItem || !m_separatorStatusItem || !m_alwaysHiddenSeparatorStatusItem)
        return std::nullopt;
    const auto toggle = buttonScreenRect(*m_statusItem);
    if (!toggle)
        return std::nullopt;
    const auto normal = buttonScreenRect(*m_separatorStatusItem);
    if (!normal)
        return std::nullopt;
    const auto hidden = buttonScreenRect(*m_alwaysHiddenSeparatorStatusItem);
    if (!hidden)
        return std::nullopt;
    return PlacementAnchors::fromRects(*toggle, *normal, *hidden);
}

std::optional<bool> StatusBarController::readAlwaysVisibleAnchor() const
{
    std::optional<platform::Rect> foldFrame;
    return readAlwaysVisibleAnchor(foldFrame);
}

std::optional<bool> StatusBarController::readAlwaysVisibleAnchor(std::optional<platform::Rect>& foldFrame) const
{
    // A probe stretches the fold separator on purpose; its frame says nothing about the order.
    if (m_calibration->cliffProbeInFlight() || !m_separatorStatusItem)
        return std::nullopt;
    // A separator with no frame on a screen (a start folds in the turn its items are made; the
    // menu-bar framework kept them off the bar until it gave up; pushed off beside a long fold)
    // tells nothing, but the numbers the bar places the items by may tell an order it shows wrong:
    // folded, the hidden items would stand in view, and lengthened nothing else could tell it.
    if (!nativeEngineAvailable() && !separatorsLaidOut()
        && MenuBarVisibilityPolicy::storedPositionsOutOfOrder(
            m_calibration->storedPreferredPosition(MenuBarVisibilityPolicy::toggleAutosaveName),
            m_calibration->storedPreferredPosition(MenuBarVisibilityPolicy::foldSeparatorAutosaveName),
            m_calibration->storedPreferredPosition(MenuBarVisibilityPolicy::hiddenSeparatorAutosaveName)))
        return false;
    // A lengthened fold separator leaves the order unreadable whatever the other two items say,
    // so it is read first and alone: the sampler asks five times a second while folded.
    foldFrame = buttonScreenRect(*m_separatorStatusItem);
    const auto& fold = foldFrame;
    if (!fold || MenuBarVisibilityPolicy::separatorIsLengthened(fold->width(), expandedSeparatorLength))
        return std::nullopt;
    // Pushed off beside menus that fill the bar, the separators stack where the menus end in no
    // order of theirs (the arrow, right of them, is the last to go).
    if (statusItemIsPushedOff(*m_separatorStatusItem))
        return std::nullopt;
    const auto anchors = currentPlacementAnchors();
    if (!anchors)
        return std::nullopt;
    return MenuBarVisibilityPolicy::menuBarOrderIsCorrect(*anchors, expandedSeparatorLength);
}

bool StatusBarController::separatorsLaidOut() const
{
    for (const auto* item : {m_separatorStatusItem.get(), m_alwaysHiddenSeparatorStatusItem.get()}) {
        if (!item || !item->isVisible() || !buttonScreenRect(*item))
            return false;
    }
    return true;
}

bool StatusBarController::statusItemIsPushedOff(const platform::StatusItem& item) const
{
    const auto* button = item.button();
    const auto* window = button ? button->window() : nullptr;
    // The occlusion first: a visible window, the usual case, needs no screen lookup.
    if (!window || (window->occlusionState() & platform::kWindowOcclusionVisible) != 0 || !window->screen())
        return false;
    // Hidden from view, it may still stand in its place behind the camera housing: only the window
    // list tells that from being pushed off the bar.
    const auto windows
        = m_env.windowList().copyWindowInfo(platform::WindowListOptions::onScreenOnly, platform::kNullWindowID);
    if (!windows)
        return false;
    return std::none_of(windows->begin(), windows->end(), [&](const platform::WindowInfo& info) {
        return info.windowNumber == window->windowNumber() && info.isOnScreen;
    });
}

void StatusBarController::publishFoldingEffective()
{
    const bool native = nativeEngineAvailable();
    const bool legacy = native || !SystemVersionGates::hasBoundedStatusRegion(m_env.system().osMajorVersion());
    const auto foldLength = [this] {
        const auto front = frontmostBundleID();
        return m_calibration->collapseLength(front, m_calibration->lastMenusRoom(front));
    };
    const double length = legacy
        ? MenuBarVisibilityPolicy::legacyCollapsedSeparatorLength(m_calibration->widestScreenWidth())
        : foldLength();
    m_foldingEffective.set(MenuBarVisibilityPolicy::foldingIsEffective(
        native, m_alwaysVisibleAnchorReady.get(), m_calibration->cliffSearchGaveUp(), length));
}

} // namespace tovalin
