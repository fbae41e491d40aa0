/*
 * Watches for the icon to reach its place and brings the session to its end. Each poll step moves
 * the coach, reads the bar's anchors and hands them to the step for an anchor or an app session.
 * When a step sees the goal reached, or the user confirms, `finish` stores the outcome in the
 * inventory, and for an app or a tour in the placement ledger too. `closeSession` then removes the
 * guide and collapses the bar. `m_completing` keeps an outcome from being stored twice while a
 * detected session waits to close.
 */
#include "guidance/PlacementGuideController.h"

#include "app/CountedText.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/ViewMakers.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "guidance/PlacementGuidePolicy.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/MenuBarWindowProbe.h"
#include "model/PlacementPolicy.h"
#include "model/StatusItemManager.h"
#include "model/TextCase.h"
#include "statusbar/StatusBarController.h"

namespace tovalin {

namespace {

constexpr uint64_t kRingCollectionBehavior = platform::WindowCollectionBehavior::canJoinAllSpaces
    | platform::WindowCollectionBehavior::stationary | platform::WindowCollectionBehavior::fullScreenAuxiliary;

} // namespace

void PlacementGuideController::updateSession(const std::function<void(Session&)>& change)
{
    auto session = m_session.get();
    if (!session)
        return;
    // Changes a copy and publishes it only when it differs, so observers are not told on poll
    // steps that bring nothing new.
    change(*session);
    m_session.setIfChanged(session);
}

// --- The poll step ----------------------------------------------------------------------------

void PlacementGuideController::tick()
{
    // Between detection and the delayed close the poll still fires, but its steps do nothing.
    if (!m_session.get() || m_completing)
        return;
    reposition();
    const auto anchors = StatusBarController::shared().currentPlacementAnchors();
    if (!anchors)
        return;
    // A tour has no step of its own: nothing can be detected for a free arrangement, so it waits
    // for the user or the bar to end it.
    const auto& kind = m_session.get()->kind;
    if (kind.isAnchor())
        tickAnchorSession(*anchors);
    else if (kind.isApp())
        tickAppSession(*anchors);
}

void PlacementGuideController::tickAnchorSession(const PlacementAnchors& anchors)
{
    const bool repairInFlight = StatusBarController::shared().calibration().ownOrderRepairInFlight();
    // An order read while the automatic repair is still running does not count as restored.
    if (PlacementGuidePolicy::anchorOrderRestored(anchors, repairInFlight))
        finish(true);
}

void PlacementGuideController::tickAppSession(const PlacementAnchors& anchors)
{
    // A copy, because `updateSession` below replaces the published session in the middle of this
    // step.
    const auto session = *m_session.get();
    auto& bar = StatusBarController::shared();
    const auto screen = bar.screenForStatusItem();
    const auto windows = PlacementPolicy::windowsOnStatusItemScreen(MenuBarWindowProbe::snapshot(),
        screen ? std::optional<double>(screen->frame.minX()) : std::nullopt,
        screen ? std::optional<double>(screen->frame.maxX()) : std::nullopt);
    const std::string bundleID = session.bundleID.value_or("");
    // Three outcomes: absent when the application's icon is not found, false when it is found
    // outside the target zone, true when it is inside.
    const auto reading = PlacementPolicy::foreignItemInTargetZone(
        session.appName, bundleID, windows, anchors, PlacementPolicy::targetZone(session.kind.categoryRaw), 0);

    const bool sawIcon = reading.has_value();
    // Works both ways: an icon that disappears again clears the flag, and the coach's note comes
    // back.
    if (sawIcon != session.sawForeignIcon)
        updateSession([sawIcon](Session& s) { s.sawForeignIcon = sawIcon; });

    const auto ringWindow = PlacementGuidePolicy::ringWindow(windows, session.appName, bundleID);
    const auto arrow = bar.arrowButtonScreenRect();
    // The ring needs both the icon's window and the arrow, whose lower edge sets its height on the
    // screen; without either it is hidden.
    drawRing(ringWindow && arrow ? std::optional(PlacementGuidePolicy::ringFrame(*ringWindow, arrow->minY()))
                                 : std::nullopt);

    if (reading == true)
        finish(true);
}

void PlacementGuideController::drawRing(const std::optional<platform::Rect>& frame)
{
    if (!frame) {
        if (m_ring)
            m_ring->orderOut();
        return;
    }
    // Built on first use and afterwards only moved, so the ring follows the icon from step to
    // step.
    if (!m_ring) {
        m_ring = m_env.windowSystem().makePanel(*frame, platform::WindowStyleMask::nonactivatingPanel);
        m_ring->setIdentifier("PlacementRing");
        m_ring->setLevel(platform::WindowLevel::statusBar);
        m_ring->setCollectionBehavior(kRingCollectionBehavior);
        m_ring->setHidesOnDeactivate(false);
        m_ring->setOpaque(false);
        m_ring->setBackgroundColor("clear");
        // The ring lies over the icon, so it must let the mouse through for the user to drag the
        // icon beneath it.
        m_ring->setIgnoresMouseEvents(true);
        m_ring->setHasShadow(false);
        m_ring->setReleasedWhenClosed(false);
        m_ring->setContentView(m_env.shared<ViewMakers>().makeContent<PlacementGuideRing>());
    }
    m_ring->setFrame(*frame, true);
    m_ring->orderFrontRegardless();
}

// --- Finishing --------------------------------------------------------------------------------

void PlacementGuideController::finish(bool detected)
{
    if (m_completing || !m_session.get())
        return;
    // Set before the inventory is touched, so a second call, from a button or a poll step, returns
    // at the guard above.
    m_completing = true;
    const auto session = *m_session.get();
    auto& inventory = StatusItemManager::shared();

    switch (session.kind.value) {
    case SessionKind::Case::anchor:
        inventory.commitStagedTierChange();
        break;
    // A tour confirms the whole always-visible tier at once, since it is not tied to one
    // application.
    case SessionKind::Case::tour: {
        std::vector<std::string> pinned;
        for (const auto& item : inventory.items()) {
            if (item->category() == ItemCategory::alwaysVisible)
                pinned.push_back(item->bundleId());
        }
        MenuBarPlacementLedger::shared().confirmAlwaysVisible(pinned);
        inventory.applyDragConfirmation(pinned, ItemCategory::alwaysVisible);
        inventory.commitStagedTierChange();
        break;
    }
    case SessionKind::Case::app:
        // Without a usable category or bundle ID nothing was confirmed, so the staged change is
        // undone instead of kept.
        if (confirmNamedAppOnly(session.bundleID, session.kind.categoryRaw))
            inventory.commitStagedTierChange();
        else
            inventory.revertStagedTierChange(std::nullopt);
        break;
    }

    if (!detected) {
        m_detectedCloseWork.cancel();
        closeAndCollapse();
        return;
    }
    // Publishing the flag lets the coach show its done line during the delay before the close.
    updateSession([](Session& s) { s.detected = true; });
    m_detectedCloseWork.replace(
        m_env.mainQueue().asyncAfter(PlacementGuidePolicy::detectedCloseDelay, [this, token = m_liveness.token()] {
            if (token.alive())
                closeAndCollapse();
        }));
}

bool PlacementGuideController::confirmNamedAppOnly(
    const std::optional<std::string>& bundleID, std::string_view categoryRaw)
{
    const auto category = ItemCategories::fromRaw(categoryRaw);
    // Each failed check returns before the ledger or the inventory is changed, which lets `finish`
    // simply revert the preview.
    if (!category || !bundleID)
        return false;
    const std::string id = TextCase::trimmed(*bundleID);
    if (id.empty())
        return false;

    auto& inventory = StatusItemManager::shared();
    // Counts the other applications shown as always visible, before this one is applied. With two
    // others there, pinning a third gives a message with the number 2; with none there is no
    // message.
    int otherPinned = 0;
    for (const auto& item : inventory.items()) {
        if (!TextCase::equalIgnoringCase(item->bundleId(), id)
            && inventory.displayedTier(*item) == ItemCategory::alwaysVisible)
            ++otherPinned;
    }
    MenuBarPlacementLedger::shared().confirm(id, *category);
    inventory.applyDragConfirmation({id}, *category);
    if (*category == ItemCategory::alwaysVisible && otherPinned >= 1)
        inventory.showToast(countedText(LocalizationManager::shared(), "placement_other_pinned_left", otherPinned));
    return true;
}

// --- Closing ----------------------------------------------------------------------------------

void PlacementGuideController::closeAndCollapse()
{
    // No revert here: `finish` has already committed or undone the staged change.
    closeSession(CollapseReason::guideFinished, false);
}

void PlacementGuideController::cancel()
{
    closeSession(CollapseReason::guideCancel, true);
}

void PlacementGuideController::closeSession(std::string_view collapseReason, bool revertPreview)
{
    m_detectedCloseWork.cancel();
    // The session must go before the bar collapses. Otherwise `noteBarCollapsed` would find it
    // still open and revert the staged change as if the guide had been interrupted.
    clearSession();
    auto& bar = StatusBarController::shared();
    bar.clearPlacementChrome();
    if (revertPreview)
        StatusItemManager::shared().revertStagedTierChange(std::nullopt);
    bar.collapseBar(collapseReason);
    noteGuideEnded();
}

} // namespace tovalin
