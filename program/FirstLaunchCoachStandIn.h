#pragma once

#include "statusbar/FirstLaunchCoachSeam.h"

namespace tovalin {

/// The first-launch coach until it is built: it has no panel to show or move.
class FirstLaunchCoachStandIn : public FirstLaunchCoachSeam {
public:
    void present(platform::StatusBarButton*) override { }
    void captureAnchorAndReposition() override { }
};

} // namespace tovalin
