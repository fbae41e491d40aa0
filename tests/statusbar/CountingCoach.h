#pragma once

#include "statusbar/FirstLaunchCoachSeam.h"

namespace tovalin::testing {

/// A first-launch coach that counts its showings.
class CountingCoach final : public FirstLaunchCoachSeam {
public:
    void present(platform::StatusBarButton*) override { ++presented; }
    int presented = 0;
};

} // namespace tovalin::testing
