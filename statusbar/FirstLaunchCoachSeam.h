#pragma once

#include "app/Environment.h"

namespace tovalin {

namespace platform {
class StatusBarButton;
}

/// What the bar asks of the first-launch coach. The coach implements it; the composition root
/// installs it (program/Composition.cpp). Main thread.
class FirstLaunchCoachSeam {
public:
    virtual ~FirstLaunchCoachSeam() = default;

    /// The installed coach.
    static FirstLaunchCoachSeam& shared() { return Environment::current().shared<FirstLaunchCoachSeam>(); }

    /// Shows the coach under this button (null when the arrow has none).
    virtual void present(platform::StatusBarButton* anchor) = 0;
    /// Measures the anchor button again and moves the panel when it is shown (the screens
    /// changed).
    virtual void captureAnchorAndReposition() = 0;
};

} // namespace tovalin
