#pragma once

#include "app/Environment.h"
#include "model/ItemCategory.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// What the inventory and the bar ask of the placement guide, the one that coaches the user to
/// ⌘-drag an icon into its tier's zone. The guide implements it; the composition root installs
/// it (program/Composition.cpp). Main thread.
class PlacementGuideSeam {
public:
    virtual ~PlacementGuideSeam() = default;

    /// The installed guide.
    static PlacementGuideSeam& shared() { return Environment::current().shared<PlacementGuideSeam>(); }

    /// Opens a session that coaches `bundleID`'s icon into `category`'s zone. The guide keeps a
    /// tier change staged for this application, reverts one staged for another, and later
    /// confirms (`applyDragConfirmation`, then `commitStagedTierChange`) or reverts. It may
    /// decline (onboarding unfinished, or a system where per-application guides do not run).
    virtual void startApp(std::string_view bundleID, std::string_view appName, ItemCategory category) = 0;

    /// The application of the open per-application session; absent without one, and during the
    /// free-arrangement tour. Tells whether `startApp` took the change.
    virtual std::optional<std::string> appSessionBundleID() const = 0;

    /// Whether any session is open: a per-application guide or the free-arrangement tour.
    virtual bool hasSession() const = 0;

    /// Opens the free-arrangement tour (manual placement, the bar fully open, the coach panel);
    /// nothing while the native engine is available.
    virtual void startSlotTour() = 0;

    /// The bar left placement: an open session ends and its staged tier change is reverted.
    virtual void noteBarCollapsed() = 0;

    /// Moves the guide's panels to where their anchor now is (the screens changed, or the own
    /// items were made anew).
    virtual void reposition() = 0;

    /// Opens the session in which the user drags the arrow back right of the separators; nothing
    /// while the native engine is available. The first argument does not change what it does.
    virtual void startAnchorRepair(bool openedByCollapseAttempt, bool userInitiated) = 0;
    /// Whether the open session is that anchor session.
    virtual bool isShowingAnchorRepair() const = 0;
    /// The own order reads right again: an anchor session closes; other sessions stay.
    virtual void noteOwnOrderRepaired() = 0;

    /// Whether `point` (global screen coordinates) lies over the coach panel or the ring while it
    /// is on screen: a pointer there is the user reading the guide, so the bar does not fold
    /// under it.
    virtual bool containsMouse(platform::Point point) const = 0;
};

} // namespace tovalin
