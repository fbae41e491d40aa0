#pragma once

#include "app/OnboardingStore.h"
#include "platform/sim/SimulatedDesktop.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"

#include <functional>

namespace tovalin::testing {

/// Loads the default laptop (as `change` alters it) with onboarding done, builds the bar and lets
/// its start-up collapse run, which starts a search when nothing is remembered.
inline StatusBarController& startOnboardedLaptop(
    sim::SimulatedDesktop& desktop, const std::function<void(sim::Scenario&)>& change = {})
{
    auto scenario = firstLaunchScenario();
    if (change)
        change(scenario);
    desktop.load(scenario);
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.finishStartup();
    return bar;
}

} // namespace tovalin::testing
