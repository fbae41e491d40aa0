#pragma once

#include "platform/Published.h"
#include "statusbar/MenuBarPresentation.h"

namespace tovalin {

/// The ways the bar's presentation request changes, each named for why the bar moves.
enum class PresentationChange {
    /// The bar folds; a manual placement ends.
    fold,
    /// The user opens the shelf; a manual placement goes on.
    expand,
    /// The user opens every tier; a manual placement goes on.
    expandDeep,
    /// The bar drops to the shelf of its own accord (leaving a deep or placement state, making
    /// room for a front application's menus); a manual placement ends.
    openShelf,
    /// The bar opens every tier of its own accord (the coach, a collapse held back, an order
    /// repaired); a manual placement ends.
    openFully,
    /// The user arranges items by hand: every tier shows until the bar folds or opens of its own
    /// accord.
    beginManualPlacement,
};

/// What the bar was asked to show. Start-up, onboarding and the own items' order may lay out
/// more (`MenuBarVisibilityPolicy::currentPresentation`).
struct PresentationRequest {
    enum class Phase {
        /// The always-visible tier only.
        folded,
        /// The always-visible and the folded tiers.
        shelf,
        /// Every tier.
        everything,
        /// Every tier, held open while the user arranges items by hand.
        manualPlacement,
        /// The shelf asked for during a manual placement: every tier still shows, the arrow
        /// looks as on the shelf.
        shelfDuringPlacement,
    };
    Phase phase = Phase::folded;

    /// Open in any way (published as `isExpanded`).
    bool expanded() const { return phase != Phase::folded; }
    /// Open on every tier (published as `isDeepExpanded`).
    bool deep() const { return phase == Phase::everything || phase == Phase::manualPlacement; }
    bool manualPlacement() const { return phase == Phase::manualPlacement || phase == Phase::shelfDuringPlacement; }
    /// The states the idle timer ends rather than the shelf timer.
    bool deepOrPlacement() const { return deep() || manualPlacement(); }

    /// The request after `change`: the one place it changes.
    PresentationRequest after(PresentationChange change) const;

    bool operator==(const PresentationRequest&) const = default;
};

/// The bar's presentation request, its one owner. It changes only through `change`, which
/// publishes it as two flags (open; open on every tier); it also keeps a change of front
/// application that arrived during a cliff probe of the folded bar.
class BarPresentation {
public:
    const PresentationRequest& request() const { return m_request; }
    const platform::Published<bool>& isExpanded() const { return m_isExpanded; }
    const platform::Published<bool>& isDeepExpanded() const { return m_isDeepExpanded; }

    /// Takes the change and publishes both flags, the open one first (every change notifies,
    /// also one that leaves them as they were).
    void change(PresentationChange change);

    /// A change of front application waits for the probe's end.
    void queueFrontmostChange() { m_frontmostChangeQueued = true; }
    /// Whether a change waited; it waits no more.
    bool takeQueuedFrontmostChange();
    /// An apply laid the bar out as `shown`: an open bar has no probe for a change to wait for.
    /// True when a change waited: it is due now.
    bool laidOut(MenuBarPresentation shown);

private:
    PresentationRequest m_request;
    platform::Published<bool> m_isExpanded{false};
    platform::Published<bool> m_isDeepExpanded{false};
    bool m_frontmostChangeQueued = false;
};

} // namespace tovalin
