#pragma once

#include "guidance/PlacementGuideSession.h"
#include "model/ItemCategory.h"
#include "model/PlacementAnchors.h"
#include "model/PlacementGuideSeam.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"
#include "platform/Published.h"
#include "platform/Window.h"
#include "platform/WorkItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class Environment;

/// The content of the highlight ring's panel (a tag for `ViewMakers::makeContent`).
struct PlacementGuideRing { };

/// The placement guide (`PlacementGuideController::shared()`): coaches the user through
/// ⌘-dragging an icon into place while the bar is held fully open. One session at a time: one
/// application's icon into its tier's zone, the own items' order after the automatic repair
/// failed, or a free arrangement. It owns the coach panel under the menu bar, the orange ring
/// around the application's icon and the 0.4 s poll. It serves the separator engine only.
///
/// Definitions: PlacementGuideController.cpp (sessions, the coach panel, the bar's hooks) and
/// PlacementGuideDetection.cpp (the poll step, the ring, finishing and closing). It is what the
/// inventory and the bar reach as `PlacementGuideSeam`. Main thread.
class PlacementGuideController final : public PlacementGuideSeam {
public:
    using Session = PlacementGuideSession;
    using SessionKind = PlacementGuideSessionKind;

    explicit PlacementGuideController(Environment& env);
    ~PlacementGuideController() override;
    PlacementGuideController(const PlacementGuideController&) = delete;
    PlacementGuideController& operator=(const PlacementGuideController&) = delete;

    static PlacementGuideController& shared();

    // --- Published state ----------------------------------------------------------------------
    const platform::Published<std::optional<Session>>& session() const { return m_session; }
    const platform::Published<bool>& showsMenuBarPointer() const { return m_showsMenuBarPointer; }
    /// Told after the session or the pointer flag changed.
    [[nodiscard]] platform::Subscription onChange(std::function<void()> observer);

    // --- Starting -----------------------------------------------------------------------------
    /// Coaches `bundleID`'s icon into `category`'s zone. Nothing on macOS 26 and later, nor
    /// before onboarding is finished. A preview staged for this application survives.
    void startApp(std::string_view bundleID, std::string_view appName, ItemCategory category) override;
    /// The free arrangement; nothing while the native engine is available.
    void startSlotTour() override;
    /// The own items' order by hand; nothing while the native engine is available. The first
    /// argument is ignored.
    void startAnchorRepair(bool openedByCollapseAttempt, bool userInitiated) override;

    // --- The bar's hooks ----------------------------------------------------------------------
    /// Moves the coach panel to where its anchor now is.
    void relayout();
    /// The same, as the bar asks for it when the screens change.
    void reposition() override;
    /// The bar collapsed (or dropped to the shelf): the session ends and its preview is undone.
    void noteBarCollapsed() override;
    /// The own-order repair reads right again: an anchor session ends.
    void noteOwnOrderRepaired() override;
    bool isShowingAnchorRepair() const override;
    bool hasSession() const override { return m_session.get().has_value(); }
    /// How many sessions have started: while one runs, its number. A session that replaces
    /// another gets a new one, so a caller can tell whether the session it opened still runs.
    uint64_t sessionSerial() const { return m_sessionSerial; }
    /// The application of an open app session.
    std::optional<std::string> appSessionBundleID() const override;
    /// Whether `point` lies over the visible coach panel or ring.
    bool containsMouse(platform::Point point) const override;

    /// The coach view's height for its current content: a visible panel takes it (kept within
    /// 196…320) and is placed again, so a status line that appears is not cut off; the notices
    /// under the coach keep clear of the content, not of the room the panel keeps below it.
    void noteContentHeight(double height);

    // --- The coach's buttons ------------------------------------------------------------------
    std::string_view confirmTitleKey() const;
    /// Asks for the user's own-order repair; the session stays open until it reads right.
    void repairOrderAutomatically();
    /// Closes the guide and leaves the bar fully open for arranging by hand.
    void adjustOrderManually();
    /// The user says the step is done.
    void confirm();
    /// Closes the guide, undoes the preview and collapses.
    void cancel();

    // --- For the panels' hosts and tests ------------------------------------------------------
    std::shared_ptr<platform::Window> panel() const { return m_panel; }
    std::shared_ptr<platform::Window> ring() const { return m_ring; }
    platform::Size coachSize() const { return m_coachSize; }
    bool isPolling() const { return m_poll.isPending(); }
    bool detectedClosePending() const { return m_detectedCloseWork.isPending(); }

private:
    struct StartPlan;

    // PlacementGuideController.cpp
    /// The one guard of every start: refused before onboarding is finished, skipped where the
    /// plan yields to the native engine, and a staged tier change undone before the guide shows.
    void start(const StartPlan& plan);
    void presentCoach();
    void buildPanel();
    /// Holds the panel's content at `m_coachSize`.
    void applyCoachSize();
    /// The part of the panel its content draws: its top, as tall as the content.
    std::optional<platform::Rect> drawnCoachFrame() const;
    void startPolling();
    void tearDownWindows();
    /// Ends the session without touching the bar.
    void clearSession();
    void noteGuideEnded();
    bool nativeEngineAvailable() const;

    // PlacementGuideDetection.cpp
    void tick();
    void tickAnchorSession(const PlacementAnchors& anchors);
    void tickAppSession(const PlacementAnchors& anchors);
    void drawRing(const std::optional<platform::Rect>& frame);
    void finish(bool detected);
    bool confirmNamedAppOnly(const std::optional<std::string>& bundleID, std::string_view categoryRaw);
    void closeAndCollapse();
    /// Ends the session, clears the zone mark, undoes the preview when asked, and collapses.
    void closeSession(std::string_view collapseReason, bool revertPreview);
    void updateSession(const std::function<void(Session&)>& change);

    Environment& m_env;
    platform::Published<std::optional<Session>> m_session;
    uint64_t m_sessionSerial = 0;
    platform::Published<bool> m_showsMenuBarPointer{true};
    std::shared_ptr<platform::Window> m_panel;
    /// The notices under the arrow make way for the panel by themselves (`UnderArrowPanels`).
    platform::Subscription m_noticesKeepClear;
    std::shared_ptr<platform::Window> m_ring;
    platform::WorkSlot m_poll;
    bool m_completing = false;
    platform::WorkSlot m_detectedCloseWork;
    platform::Size m_coachSize{380, 196};
    /// The content's own height, which a panel held at its minimum height exceeds.
    double m_contentHeight = 0;
    std::optional<std::string> m_lastGuideAnchorLog;
    platform::Liveness m_liveness;
};

} // namespace tovalin
