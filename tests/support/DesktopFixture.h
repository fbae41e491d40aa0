#pragma once

#include "app/Environment.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedTextMeasurer.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

namespace tovalin::testing {

/// A fresh environment over a fresh simulated desktop per test: virtual run loop and clock,
/// in-memory defaults (shared by the program and the simulated menu bar, which keeps this
/// program's item positions there), captured log, simulated windows and text metrics, and the
/// embedded default scenario.
///
/// A test that needs another machine calls `desktop.load(scenario)` first thing, before the
/// program creates anything. Frames follow changes after the scenario's latency: advance time or
/// call `desktop.settle()` before reading them.
class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture()
    {
        desktop.attachNotificationCenter(&env.notifications());
        installImplementations(env);
    }
    ~DesktopFixture() override { desktop.attachNotificationCenter(nullptr); }

    PlatformServices services()
    {
        PlatformServices s{&loop, &loop, &defaults, &log, &system};
        desktop.provideServices(s);
        // The bar shows its notices in a panel.
        s.windowSystem = &simulatedWindows;
        s.textMeasurer = &simulatedText;
        return s;
    }

    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop{sim::DesktopHost::onVirtualLoop(loop, defaults, system), firstLaunchScenario()};
    sim::SimulatedWindowSystem simulatedWindows{desktop.screens(), desktop.workspace()};
    sim::SimulatedTextMeasurer simulatedText;
    Environment env{services()};
};

} // namespace tovalin::testing
