#pragma once

#include "model/MenuBarGapTracker.h"
#include "model/PlacementAnchors.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"
#include "platform/WorkItem.h"
#include "statusbar/MenuBarPresentation.h"
#include "statusbar/PresentationRequest.h"

#include <optional>
#include <string_view>

namespace tovalin {

class Environment;

/// Samples the menu bar five times a second, also while a menu is open or an item is dragged:
/// notes when the pointer is in the menu bar, follows ⌘-drags of status items (re-arming a
/// pending shelf timer when one ends), and feeds the zone widths between the own items to the
/// gap tracker. A tick reads the pointer, buttons, modifiers, screens and the own items' frames
/// only, never the window list. Main thread.
class MenuBarSampler {
public:
    /// What a tick reads of the bar and what it reports.
    class Host {
    public:
        virtual ~Host() = default;
        /// Edges of the three own items; absent when one has no frame on a screen.
        virtual std::optional<PlacementAnchors> currentPlacementAnchors() const = 0;
        virtual MenuBarPresentation currentPresentation() const = 0;
        virtual MenuBarPresentationReading readPresentation() const = 0;
        virtual PresentationRequest presentationRequest() const = 0;
        virtual bool autoCollapsePending() const = 0;
        virtual double configuredAutoCollapseDelay() const = 0;
        virtual void scheduleAutoCollapseTimer(double delay) = 0;
        /// The pointer was seen in the menu bar (or dragging an item) at `now`.
        virtual void noteMenuBarPresence(double now) = 0;
        /// The always-visible zone changed width: a remembered good gap no longer holds.
        virtual void forgetKnownGoodGap() = 0;
        /// Forgets the verification reference and lets the bar go quiet before it is judged again.
        virtual void rebaselineCollapse() = 0;
        /// A ⌘-drag ended on the shelf: the item dropped beside or across the divider moved where
        /// the divider belongs, and what now stands left of it must go off the bar.
        virtual void refitShelfAfterDrop() = 0;
        /// An item was dragged across a separator.
        virtual void noteDividerCrossed() = 0;
        /// The zones changed: a newly launched application may have added an item.
        virtual void noteGapChange(double now) = 0;
        /// A ⌘-drag has settled, or the zones changed width with no drag: where each item stands
        /// now is worth reading.
        virtual void observeZones() = 0;
        /// A tick while folded: the fold is judged again when its neighbours moved it. `foldFrame`
        /// is the fold separator's frame as the tick read it, nothing done to the bar since.
        virtual void watchFoldedLayout(const std::optional<platform::Rect>& foldFrame) = 0;
        /// The fold separator's window moved while folded: its edge is looked at now, as a tick
        /// would, with `foldFrame` read after the bar's layout ended.
        virtual void lookAtFoldedEdge(const std::optional<platform::Rect>& foldFrame) = 0;
        /// The fold separator's window moved while the shelf is expanded, after the bar's layout
        /// ended: when the own items moved as a group, the divider follows them at once.
        virtual void followShelfShift() = 0;
        /// The fold separator's window, as the system names it in its notices; null without one.
        virtual const void* foldSeparatorWindow() const = 0;
        /// The fold placeholder's window, the same way. Long, it is the item growing menus reach
        /// first, and the one that gives way to them while the fold stays.
        virtual const void* foldPlaceholderWindow() const = 0;
        /// A tick while the shelf is expanded: its divider is planned again when the front
        /// application's menus changed in place.
        virtual void watchShelfMenus() = 0;
    };

    MenuBarSampler(Environment& env, Host& host);
    MenuBarSampler(const MenuBarSampler&) = delete;
    MenuBarSampler& operator=(const MenuBarSampler&) = delete;

    /// Starts the 0.2 s common-modes timer unless it runs already, and follows the fold
    /// separator's window moves between ticks. Both run while the sampler lives.
    void startMenuBarSampling();
    bool isSampling() const { return m_sampleTimer.item().valid() && !m_sampleTimer.item().isCancelled(); }
    /// Whether a point (global coordinates) is in the menu bar of its screen.
    bool isMouseInMenuBar(platform::Point point) const;
    /// One sample, as the timer takes it.
    void tick();

    /// A ⌘-drag of a status item is under way (sticky until the button is released).
    bool rearrangeDragActive() const { return m_rearrangeDragActive; }
    const MenuBarGapTracker& gapTracker() const { return m_gapTracker; }

private:
    void noteMenuBarRearrangeDrag(double now);
    void lookAtMovedFold();
    void noteMenuBarGaps(double now);
    void logDragEndGaps();
    void logDragGaps(std::string_view label) const;
    std::optional<double> gapSecondsSinceMouseUp(bool mouseDown, double now);
    static bool zoneWidthsDiffer(const MenuBarGapSample& a, const MenuBarGapSample& b);
    bool leftButtonDown() const;
    bool commandHeld() const;

    Environment& m_env;
    Host& m_host;
    platform::WorkSlot m_sampleTimer;
    platform::Subscription m_foldMoves;
    bool m_foldLookPending = false;
    bool m_rearrangeDragActive = false;
    MenuBarGapTracker m_gapTracker;
    bool m_gapMouseWasDown = false;
    std::optional<double> m_gapMouseUpAt;
    std::optional<MenuBarPresentation> m_gapPresentation;
    /// The previous tick's zone widths while the presentation stays.
    std::optional<MenuBarGapSample> m_lastGapSample;
    platform::Liveness m_liveness;
};

} // namespace tovalin
