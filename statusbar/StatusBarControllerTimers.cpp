#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "model/NativeVisibilityEngine.h"
#include "model/NewAppLaunchSeam.h"
#include "model/PlacementGuideSeam.h"
#include "model/StatusItemManager.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/FrontmostTracker.h"
#include "statusbar/MenuBarSampler.h"

namespace tovalin {

/// The controller as its three timed helpers see it. One object for the three interfaces keeps
/// their reads of the bar in one place.
class StatusBarController::TimerHosts final : public AutoCollapseScheduler::Host,
                                              public FrontmostTracker::Host,
                                              public MenuBarSampler::Host {
public:
    explicit TimerHosts(StatusBarController& bar)
        : m_bar(bar)
    {
    }

    // Shared by the three.
    PresentationRequest presentationRequest() const override { return m_bar.m_presentation.request(); }
    MenuBarPresentation currentPresentation() const override { return m_bar.currentPresentation(); }
    MenuBarPresentationReading readPresentation() const override { return m_bar.readPresentation(); }
    void collapseBar(std::string_view reason) override { m_bar.collapseBar(reason); }

    // --- Auto-collapse ----------------------------------------------------------------------
    bool barBorrowed() const override { return m_bar.m_iconBarAccessActive || m_bar.m_externalMenuAccessActive; }
    bool guideSessionOpen() const override { return PlacementGuideSeam::shared().hasSession(); }
    bool menuTracking() const override { return m_bar.m_menuTrackingCount > 0; }
    bool isMouseInMenuBar(platform::Point point) const override { return m_bar.isMouseInMenuBar(point); }
    std::optional<double> lastOutsideMouseDown() const override { return m_bar.m_lastOutsideMouseDown; }
    bool guideContainsMouse(platform::Point point) const override
    {
        return PlacementGuideSeam::shared().containsMouse(point);
    }

    // --- Front application ------------------------------------------------------------------
    bool cliffProbeInFlight() const override { return m_bar.calibration().cliffProbeInFlight(); }
    void queueFrontmostChange() override { m_bar.m_presentation.queueFrontmostChange(); }
    double collapseLength(std::string_view bundleID) const override
    {
        auto& calibration = m_bar.calibration();
        return calibration.collapseLength(bundleID, calibration.lastMenusRoom(bundleID));
    }
    void readFrontMenusEnd() override
    {
        // Under the allow-list the folded items are hidden wherever the menus end.
        if (!m_bar.nativeEngineAvailable())
            m_bar.calibration().frontMenusEnd();
    }
    double foldSeparatorLength() const override
    {
        return m_bar.m_separatorStatusItem ? m_bar.m_separatorStatusItem->length() : 0;
    }
    std::optional<std::string> menusReleaseBundle() const override { return m_bar.m_menusReleaseBundle; }
    void holdHiddenItemsBesideFrontMenus() override { m_bar.holdHiddenItemsBesideFrontMenus(); }
    bool frontMenusGiveWayToFold() override
    {
        // Under the allow-list the folded items are hidden wherever the menus end.
        return !m_bar.nativeEngineAvailable() && m_bar.calibration().frontMenusGiveWayToFold();
    }
    bool foldGaveWayWhileSettling() const override
    {
        // The divider and the placeholder, held beside the new menus, reach their end from where
        // they stood before the folded items between them came back into view: they may reach
        // past it, and the menus give way to them as to the fold.
        const auto& calibration = m_bar.calibration();
        return !m_bar.nativeEngineAvailable()
            && (calibration.foldGaveWayWhilePaused() || calibration.lastReadMenusGaveWayToHeldItems());
    }
    void invalidateLayoutChecks() override { m_bar.calibration().invalidateLayoutChecks(); }
    void scheduleCollapsedCliffVerify() override { m_bar.calibration().scheduleCollapsedCliffVerify(); }
    void collapseForFrontmost() override
    {
        m_bar.calibration().dismissNotice(
            {RepairNoticeKind::collapseSome, RepairNoticeKind::collapseAll, RepairNoticeKind::collapseEjected});
        m_bar.collapseBar(CollapseReason::frontmost);
    }
    void applyFrontmostLength(std::string_view bundleID) override
    {
        m_bar.calibration().applyFrontmostLength(bundleID);
    }
    void holdFrontmostLength(std::string_view bundleID) override
    {
        // The fold keeps its length, but the room the new menus leave the placeholder differs.
        m_bar.refitFoldPlaceholder();
        m_bar.calibration().holdFrontmostLength(bundleID);
    }
    // The apply plans the divider for the application now in front and schedules its check.
    void replanShelfForFrontmost() override { m_bar.applyVisibilityNow(); }
    bool nativeEngineAvailable() const override { return m_bar.nativeEngineAvailable(); }
    void refreshNativeAllowList() override
    {
        // The old allow-list stays in force until the rebuilt one is: released first, the bar
        // would show every item in between.
        NativeVisibilityEngine::shared().renewOnNextCollapse();
        m_bar.scheduleApply();
    }
    void forgetCollapseBudget(std::string_view lowercasedBundleID) override
    {
        m_bar.calibration().clearCollapseBudget(lowercasedBundleID);
    }
    void rebaselineCollapse() override
    {
        m_bar.calibration().clearCollapseReference();
        m_bar.calibration().scheduleCollapseRebaseline();
    }
    void refitShelfAfterDrop() override { m_bar.calibration().shelfDivider().readPlaceAfterDrop(); }

    // --- Sampling ---------------------------------------------------------------------------
    std::optional<PlacementAnchors> currentPlacementAnchors() const override
    {
        // Open, the room the placeholder carries for the divider beside the menus is no item's:
        // the gaps are read from where the divider stands beside the folded items, so a change
        // of that room is not taken for an item that moved.
        auto anchors = m_bar.currentPlacementAnchors();
        const double carried = m_bar.m_presentation.request().expanded() ? m_bar.placeholderBeyondShelf() : 0;
        if (anchors && carried > 0) {
            anchors->hiddenMinX += carried;
            anchors->hiddenMaxX += carried;
        }
        return anchors;
    }
    bool autoCollapsePending() const override { return m_bar.m_autoCollapse->isPending(); }
    double configuredAutoCollapseDelay() const override { return m_bar.m_autoCollapse->configuredAutoCollapseDelay(); }
    void scheduleAutoCollapseTimer(double delay) override { m_bar.m_autoCollapse->scheduleAutoCollapseTimer(delay); }
    void noteMenuBarPresence(double now) override { m_bar.m_autoCollapse->noteMenuBarPresence(now); }
    void forgetKnownGoodGap() override { m_bar.calibration().forgetKnownGoodGap(); }
    void noteDividerCrossed() override { StatusItemManager::shared().noteDividerCrossed(); }
    void noteGapChange(double now) override { NewAppLaunchSeam::shared().noteGapChange(now); }
    void observeZones() override { StatusItemManager::shared().observeZonesIfReadable(); }
    void watchFoldedLayout(const std::optional<platform::Rect>& foldFrame) override
    {
        m_bar.calibration().watchFoldedLayout(foldFrame);
        m_bar.m_frontmostTracker->noteFoldedLayoutLooked();
    }
    void lookAtFoldedEdge(const std::optional<platform::Rect>& foldFrame) override
    {
        m_bar.calibration().lookAtFoldedEdge(foldFrame, true);
        m_bar.m_frontmostTracker->noteFoldedLayoutLooked();
    }
    void followShelfShift() override { m_bar.calibration().shelfDivider().followBarShift(); }
    const void* foldSeparatorWindow() const override { return windowOf(m_bar.m_separatorStatusItem); }
    const void* foldPlaceholderWindow() const override
    {
        return m_bar.m_foldPlaceholder ? windowOf(m_bar.m_foldPlaceholder->item()) : nullptr;
    }
    void watchShelfMenus() override { m_bar.calibration().watchShelfMenus(); }

private:
    static const void* windowOf(const std::shared_ptr<platform::StatusItem>& item)
    {
        const auto* button = item ? item->button() : nullptr;
        return button ? button->window() : nullptr;
    }

    StatusBarController& m_bar;
};

// Here, where the hosts' type is complete.
StatusBarController::~StatusBarController() = default;

void StatusBarController::createTimedHelpers()
{
    m_timerHosts = std::make_shared<TimerHosts>(*this);
    m_autoCollapse = std::make_unique<AutoCollapseScheduler>(m_env, *m_timerHosts);
    m_frontmostTracker = std::make_unique<FrontmostTracker>(m_env, *m_timerHosts);
    m_sampler = std::make_unique<MenuBarSampler>(m_env, *m_timerHosts);
}

bool StatusBarController::isMouseInMenuBar(platform::Point point) const
{
    return m_sampler->isMouseInMenuBar(point);
}

bool StatusBarController::rearrangeDragActive() const
{
    return m_sampler && m_sampler->rearrangeDragActive();
}

void StatusBarController::noteFrontmostApplication()
{
    m_frontmostTracker->noteFrontmostApplication();
}

void StatusBarController::noteMenuBarMembershipChanged(std::optional<std::string> bundleID)
{
    m_frontmostTracker->noteMenuBarMembershipChanged(bundleID);
    m_calibration->shelfDivider().followNeighboursAfterMembershipChange();
}

void StatusBarController::startMenuBarSampling()
{
    m_sampler->startMenuBarSampling();
}

} // namespace tovalin
