#pragma once

#include "program/FirstLaunchCoachStandIn.h"

namespace tovalin::testing {

/// A first-launch coach that counts its showings.
class CountingCoach final : public FirstLaunchCoachStandIn {
public:
    void present(platform::StatusBarButton*) override { ++presented; }
    int presented = 0;
};

} // namespace tovalin::testing
