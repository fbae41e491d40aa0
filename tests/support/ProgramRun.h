#pragma once

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "platform/UserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"

namespace tovalin::testing {

/// One run of the program over settings that outlive it, on the virtual clock: a fresh desktop
/// on `scenario`, onboarding done and the bar built. Two runs over the same settings are a
/// restart.
struct ProgramRun {
    ProgramRun(platform::UserDefaults& settings, sim::Scenario scenario)
        : defaults(settings)
        , desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), std::move(scenario))
    {
        desktop.attachNotificationCenter(&env.notifications());
        installImplementations(env);
        OnboardingStore::finish();
        bar = &StatusBarController::shared();
        desktop.settle();
    }
    ~ProgramRun() { desktop.attachNotificationCenter(nullptr); }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    PlatformServices services()
    {
        PlatformServices s{&loop, &loop, &defaults, &log, &system};
        desktop.provideServices(s);
        s.windowSystem = &windows;
        return s;
    }

    platform::UserDefaults& defaults;
    sim::VirtualRunLoop loop;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop;
    sim::SimulatedWindowSystem windows{desktop.screens(), desktop.workspace()};
    Environment env{services()};
    StatusBarController* bar = nullptr;
};

} // namespace tovalin::testing
