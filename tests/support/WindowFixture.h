#pragma once

#include "platform/StatusBar.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/SimulatedProgram.h"

#include <gtest/gtest.h>

#include <memory>

namespace tovalin::testing {

/// The desktop fixture with windows: a fresh environment over a fresh simulated desktop, a
/// window system of type `Windows` (the simulated one for logic tests, the Qt host for view
/// tests) and text metrics to match.
template <class Windows> class BasicWindowFixture : public ::testing::Test, protected BasicSimulatedProgram<Windows> {
protected:
    BasicWindowFixture()
        : BasicSimulatedProgram<Windows>(firstLaunchScenario())
    {
    }

    /// The controller's arrow ("tovalin_toggle"), laid out.
    std::shared_ptr<platform::StatusItem> createArrow()
    {
        auto arrow = StatusBarController::shared().statusItem();
        this->desktop.settle();
        return arrow;
    }
};

using WindowFixture = BasicWindowFixture<sim::SimulatedWindowSystem>;

} // namespace tovalin::testing
