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

#include <filesystem>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tovalin::qt {
class QtTextMeasurer;
class QtWindowSystem;
} // namespace tovalin::qt

namespace tovalin::testing {

/// The text metrics a host's views are measured in: the fixed simulated ones, except on the Qt host,
/// whose views draw with real fonts and whose panels must be sized as the program sizes them.
/// (Tests on the Qt host include the Qt measurer beside the Qt window system.)
template <class Windows>
using HostTextMeasurer
    = std::conditional_t<std::is_same_v<Windows, qt::QtWindowSystem>, qt::QtTextMeasurer, sim::SimulatedTextMeasurer>;

/// The whole program composed on a fresh simulated desktop: virtual run loop and clock, in-memory
/// defaults (shared by the program and the simulated menu bar, which keeps this program's item
/// positions there), captured log, a window system of type `Windows` (the simulated one, or the
/// Qt host for views) and text metrics to match (fixed ones, or the real fonts on the Qt host), with the desktop's
/// notifications delivered to the program. The fixtures of the tests and the benchmarks build on it. Other
/// applications' item positions are kept for the run, or in `keptPositions` from one program to the next as across
/// restarts.
template <class Windows = sim::SimulatedWindowSystem> struct BasicSimulatedProgram {
    explicit BasicSimulatedProgram(sim::Scenario scenario, std::filesystem::path keptPositions = {})
        : desktop(desktopHost(std::move(keptPositions)), std::move(scenario))
    {
        desktop.attachNotificationCenter(&env.notifications());
        installImplementations(env);
    }
    ~BasicSimulatedProgram() { desktop.attachNotificationCenter(nullptr); }
    BasicSimulatedProgram(const BasicSimulatedProgram&) = delete;
    BasicSimulatedProgram& operator=(const BasicSimulatedProgram&) = delete;

    sim::DesktopHost desktopHost(std::filesystem::path keptPositions)
    {
        auto host = sim::DesktopHost::onVirtualLoop(loop, defaults, system);
        host.keptPositionsFile = std::move(keptPositions);
        host.reportKept = [this](std::string_view line) { log.processLog(line); };
        return host;
    }

    PlatformServices services()
    {
        PlatformServices s{&loop, &loop, &defaults, &log, &system};
        desktop.provideServices(s);
        s.windowSystem = &windows;
        s.textMeasurer = &text;
        return s;
    }

    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop;
    Windows windows{desktop.screens(), desktop.workspace()};
    HostTextMeasurer<Windows> text;
    Environment env{services()};
};

using SimulatedProgram = BasicSimulatedProgram<>;

} // namespace tovalin::testing
