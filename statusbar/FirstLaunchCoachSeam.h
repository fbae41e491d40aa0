#pragma once

#include "app/Environment.h"

namespace tovalin {

namespace platform {
class StatusBarButton;
}

/// What the bar asks of the first-launch coach: show yourself under this button (null when the
/// arrow has none). The coach implements this and installs itself in the environment
/// (`env.install<FirstLaunchCoachSeam>(coach)`); until then this do-nothing default stands in.
/// Main thread.
class FirstLaunchCoachSeam {
public:
    explicit FirstLaunchCoachSeam(Environment&) { }
    virtual ~FirstLaunchCoachSeam() = default;
    FirstLaunchCoachSeam(const FirstLaunchCoachSeam&) = delete;
    FirstLaunchCoachSeam& operator=(const FirstLaunchCoachSeam&) = delete;

    /// The installed coach, or the default.
    static FirstLaunchCoachSeam& shared() { return Environment::current().shared<FirstLaunchCoachSeam>(); }

    virtual void present(platform::StatusBarButton* /*anchor*/) { }

protected:
    FirstLaunchCoachSeam() = default;
};

} // namespace tovalin
