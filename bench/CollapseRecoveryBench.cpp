// A collapse's way to its stable state on the virtual clock, on the default laptop once the
// start-up search has settled: a good collapse (held), Mail's menus in the fold's room (a step
// down, a search, held) and a fold the system ejects (a search, then the notice). The counters
// are the figures (virtual seconds from the collapse to the hold or the notice, verification
// runs, re-applies and searches); the wall time is what one whole run costs to simulate.

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedStatusItem.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedTextMeasurer.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

using namespace tovalin;

namespace {

enum class Path { good, menus, ejected };

/// Virtual seconds between two looks at the log.
constexpr double kStep = 0.01;
/// A collapse that has not settled by then counts as stuck.
constexpr double kGiveUpAfter = 60;

struct RecoveryFigures {
    double seconds = 0;
    double runs = 0;
    double reapplies = 0;
    double searches = 0;
    bool settled = false;
};

int lineCount(const sim::MemoryLogSink& log, std::string_view fragment)
{
    const auto lines = log.lines("menubar");
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

bool stable(const sim::MemoryLogSink& log)
{
    return lineCount(log, "collapse hold length=") + lineCount(log, "notice frontmost=")
        + lineCount(log, "collapse released for app menus")
        > 0;
}

RecoveryFigures runOneCollapse(Path path)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    auto scenario = sim::defaultScenario();
    scenario.ownDefaults.clear();
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), scenario);
    // The notices show in a panel, measured with fixed text metrics.
    sim::SimulatedWindowSystem windows{desktop.screens(), desktop.workspace()};
    sim::SimulatedTextMeasurer text;
    PlatformServices services{&loop, &loop, &defaults, &log, &system};
    desktop.provideServices(services);
    services.windowSystem = &windows;
    services.textMeasurer = &text;
    Environment env(services);
    installImplementations(env);
    desktop.attachNotificationCenter(&env.notifications());
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.finishStartup();
    loop.advance(10);

    // Open, so that the change of front application spends nothing before the measured collapse.
    bar.expandBar(false, true);
    loop.advance(1);
    switch (path) {
    case Path::good:
        break;
    case Path::menus:
        desktop.activate("com.example.mail");
        loop.advance(1);
        break;
    case Path::ejected:
        desktop.options().lengthCap = 600;
        break;
    }
    log.clear();

    RecoveryFigures figures;
    const double start = env.clock().now();
    bar.collapseBar("explicit");
    while (!stable(log) && env.clock().now() - start < kGiveUpAfter)
        loop.advance(kStep);
    figures.seconds = env.clock().now() - start;
    figures.settled = stable(log);
    figures.runs = lineCount(log, "collapse verify length=");
    figures.reapplies = lineCount(log, "collapse step-down") + lineCount(log, "collapse known-good")
        + lineCount(log, "collapse restore menus") + lineCount(log, "collapse tail revert");
    figures.searches = lineCount(log, "collapse search once");
    desktop.attachNotificationCenter(nullptr);
    return figures;
}

/// Argument: the path (0 good, 1 menus, 2 ejected).
void BM_CollapseToStableState(benchmark::State& state)
{
    const auto path = static_cast<Path>(state.range(0));
    RecoveryFigures figures;
    for (auto _ : state)
        figures = runOneCollapse(path);
    state.counters["virtual_s"] = figures.seconds;
    state.counters["runs"] = figures.runs;
    state.counters["reapplies"] = figures.reapplies;
    state.counters["searches"] = figures.searches;
    state.counters["settled"] = figures.settled ? 1 : 0;
}
BENCHMARK(BM_CollapseToStableState)->DenseRange(0, 2)->ArgNames({"path"})->Unit(benchmark::kMillisecond);

} // namespace
