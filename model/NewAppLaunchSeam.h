#pragma once

#include "app/Environment.h"

#include <optional>
#include <string>

namespace tovalin {

/// How a launched application runs, from its activation policy.
enum class NewAppActivationKind {
    accessory,
    regular,
    /// The prohibited policy (background-only processes).
    other,
};

/// What the inventory and the bar tell the new-application notice centre: every launch (before
/// the inventory rescans) and every change of the gaps between the own items. The centre
/// implements it; the composition root installs it (program/Composition.cpp). Main thread.
class NewAppLaunchSeam {
public:
    virtual ~NewAppLaunchSeam() = default;

    /// The installed notice centre.
    static NewAppLaunchSeam& shared() { return Environment::current().shared<NewAppLaunchSeam>(); }

    /// One launched application, each part absent when the application does not give it. The
    /// centre decides whether to announce it and settles it through
    /// `StatusItemManager::markLaunchNoticeSeen`.
    virtual void noteLaunch(std::optional<std::string> bundleID, std::optional<std::string> name,
        NewAppActivationKind kind, std::optional<std::string> bundlePath)
        = 0;

    /// The bar saw the gaps between its own items change (an item appeared, left or was dragged
    /// across a separator) while it was not collapsed; `now` is the current date.
    virtual void noteGapChange(double now) = 0;
};

} // namespace tovalin
