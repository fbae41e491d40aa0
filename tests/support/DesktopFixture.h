#pragma once

#include "tests/support/DesktopScenarios.h"
#include "tests/support/SimulatedProgram.h"

#include <gtest/gtest.h>

namespace tovalin::testing {

/// A fresh environment over a fresh simulated desktop per test (see `SimulatedProgram`), on the
/// embedded default scenario.
///
/// A test that needs another machine calls `desktop.load(scenario)` first thing, before the
/// program creates anything. Frames follow changes after the scenario's latency: advance time or
/// call `desktop.settle()` before reading them.
class DesktopFixture : public ::testing::Test, protected SimulatedProgram {
protected:
    DesktopFixture()
        : SimulatedProgram(firstLaunchScenario())
    {
    }
};

} // namespace tovalin::testing
