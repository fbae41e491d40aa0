#pragma once

#include "app/Environment.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/StatusBar.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedTextMeasurer.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <memory>

namespace tovalin::testing {

/// The desktop fixture with windows: a fresh environment over a fresh simulated desktop, a
/// window system of type `Windows` (the simulated one for logic tests, the Qt host for view
/// tests) and fixed text metrics.
template <class Windows> class BasicWindowFixture : public ::testing::Test {
protected:
    BasicWindowFixture()
    {
        desktop.attachNotificationCenter(&env.notifications());
        installImplementations(env);
    }
    ~BasicWindowFixture() override { desktop.attachNotificationCenter(nullptr); }

    PlatformServices services()
    {
        PlatformServices s{&loop, &loop, &defaults, &log, &system};
        desktop.provideServices(s);
        s.windowSystem = &windows;
        s.textMeasurer = &text;
        return s;
    }

    /// The controller's arrow ("tovalin_toggle"), laid out.
    std::shared_ptr<platform::StatusItem> createArrow()
    {
        auto arrow = StatusBarController::shared().statusItem();
        desktop.settle();
        return arrow;
    }

    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop{sim::DesktopHost::onVirtualLoop(loop, defaults, system), firstLaunchScenario()};
    Windows windows{desktop.screens(), desktop.workspace()};
    sim::SimulatedTextMeasurer text;
    Environment env{services()};
};

using WindowFixture = BasicWindowFixture<sim::SimulatedWindowSystem>;

} // namespace tovalin::testing
