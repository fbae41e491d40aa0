#pragma once

#include "app/Environment.h"
#include "model/PlacementAnchors.h"

#include <optional>

namespace tovalin {

/// What the inventory asks of the status bar controller, which implements it; the composition
/// root installs the shared controller. Main thread.
class StatusBarSeam {
public:
    virtual ~StatusBarSeam() = default;

    /// The bar, made on first use.
    static StatusBarSeam& shared() { return Environment::current().shared<StatusBarSeam>(); }

    /// The onboarding gate: true once the first-launch coach was finished. A refusal shows the
    /// bar fully expanded with the coach.
    virtual bool requireOnboardingFinished() = 0;

    /// The measured edges of the three own items; absent while any of them cannot be read.
    virtual std::optional<PlacementAnchors> currentPlacementAnchors() const = 0;
};

} // namespace tovalin
