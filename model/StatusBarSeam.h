#pragma once

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "model/PlacementAnchors.h"

#include <optional>

namespace tovalin {

/// What the inventory asks of the status bar controller. The controller implements this and
/// installs itself in the environment (`env.install<StatusBarSeam>(controller)`); until then
/// this default stands in. Main thread.
class StatusBarSeam {
public:
    explicit StatusBarSeam(Environment&) { }
    virtual ~StatusBarSeam() = default;
    StatusBarSeam(const StatusBarSeam&) = delete;
    StatusBarSeam& operator=(const StatusBarSeam&) = delete;

    /// The installed controller, or the default.
    static StatusBarSeam& shared() { return Environment::current().shared<StatusBarSeam>(); }

    /// The onboarding gate: true once the first-launch coach was finished. The controller also
    /// shows the bar fully expanded with the coach when it refuses; the default only refuses.
    virtual bool requireOnboardingFinished() { return OnboardingStore::isFinished(); }

    /// The measured edges of the three own items; absent while any of them cannot be read, and
    /// always absent in the default, which has no items.
    virtual std::optional<PlacementAnchors> currentPlacementAnchors() const { return std::nullopt; }

protected:
    StatusBarSeam() = default;
};

} // namespace tovalin
