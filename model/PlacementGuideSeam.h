#pragma once

#include "app/Environment.h"
#include "model/ItemCategory.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// What the inventory asks of the placement guide, the one that coaches the user to ⌘-drag an
/// icon into its tier's zone. The guide implements this and installs itself in the environment
/// (`env.install<PlacementGuideSeam>(guide)`); until then this do-nothing default stands in: it
/// opens no session, so a tier change that needs the guide is reverted (see
/// `StatusItemManager::setCategory`). Main thread.
class PlacementGuideSeam {
public:
    explicit PlacementGuideSeam(Environment&) { }
    virtual ~PlacementGuideSeam() = default;
    PlacementGuideSeam(const PlacementGuideSeam&) = delete;
    PlacementGuideSeam& operator=(const PlacementGuideSeam&) = delete;

    /// The installed guide, or the default.
    static PlacementGuideSeam& shared() { return Environment::current().shared<PlacementGuideSeam>(); }

    /// Opens a session that coaches `bundleID`'s icon into `category`'s zone. The guide keeps a
    /// tier change staged for this application, reverts one staged for another, and later
    /// confirms (`applyDragConfirmation`, then `commitStagedTierChange`) or reverts. It may
    /// decline (onboarding unfinished, or a system where per-application guides do not run).
    virtual void startApp(std::string_view /*bundleID*/, std::string_view /*appName*/, ItemCategory /*category*/) { }

    /// The application of the open per-application session; absent without one, and during the
    /// free-arrangement tour. Tells whether `startApp` took the change.
    virtual std::optional<std::string> appSessionBundleID() const { return std::nullopt; }

    /// Whether any session is open: a per-application guide or the free-arrangement tour.
    virtual bool hasSession() const { return appSessionBundleID().has_value(); }

    /// Opens the free-arrangement tour (manual placement, the bar fully open, the coach panel);
    /// nothing while the native engine is available.
    virtual void startSlotTour() { }

    /// The bar left placement: an open session ends and its staged tier change is reverted.
    virtual void noteBarCollapsed() { }

protected:
    PlacementGuideSeam() = default;
};

} // namespace tovalin
