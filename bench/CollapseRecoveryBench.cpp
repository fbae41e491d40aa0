// A collapse's way to its stable state on the virtual clock, on the default laptop once the
// start-up search has settled: a good collapse (held), Mail's menus in the fold's room (a step
// down, a search, held), a fold the system ejects (a search, then held at what it measured), the
// front application switched to one with short menus and back while folded, the external screen
// that held the bar unplugged while folded, and a screen added while the start-up search probes.
// The counters are the figures (virtual seconds from the collapse, the switch back, the unplug or
// the added screen to the hold or the notice, verification runs, re-applies and searches), each
// next to its bound; the wall time is what one whole run costs to simulate.

#include "app/OnboardingStore.h"
#include "bench/FoldedItems.h"
#include "bench/LogLines.h"
#include "calibration/CollapseCalibration.h"
#include "platform/sim/ScreenArrangement.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedStatusItem.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/SimulatedProgram.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tovalin;

namespace {

enum class Path { good, menus, ejected, frontSwitch, unplug, screenAdded };

/// What a path may take at most: a verification 0.4 s after each apply and one recovery step per
/// verification (a step down, one search of 0.2 s per reading and at most 24 probes, then the
/// notice), plus the 2 s quiet window after a change of screens.
struct Bounds {
    double seconds;
    double runs;
    double reapplies;
    double searches;
};
constexpr Bounds kBounds[] = {
    {1, 1, 0, 0}, // good: the first verification holds
    {8, 4, 2, 1}, // menus: a step down, a search, held or told
    {8, 4, 2, 1}, // ejected: a search, then held at the length it measured
    {4, 3, 1, 0}, // front switch: held again for the application it folded for
    {10, 4, 2, 1}, // unplug: the laptop's own search, then held
    {10, 4, 2, 1}, // screen added: the laptop's search ends, the new arrangement's runs, then held
};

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
    /// At the stable state the simulated bar shows the menus whole and every folded item off, or
    /// a collapse notice tells why not.
    bool promiseKept = false;
};

bool promiseKept(const sim::SimulatedDesktop& desktop, const StatusBarController& bar)
{
    if (bar.calibration().noticePanel().kind())
        return true;
    const auto& statusBar = desktop.statusBar();
    return !statusBar.menusGaveWayTo() && !bench::anyFoldedItemShown(statusBar);
}

int lineCount(const sim::MemoryLogSink& log, std::string_view fragment)
{
    return bench::lineCount(log, "menubar", fragment);
}

bool stable(const sim::MemoryLogSink& log)
{
    return lineCount(log, "collapse hold length=") + lineCount(log, "notice frontmost=")
        + lineCount(log, "collapse released for app menus")
        > 0;
}

sim::Scenario machine(Path path)
{
    auto scenario = sim::defaultScenario();
    scenario.ownDefaults.clear();
    if (path == Path::unplug) {
        sim::ScreenSetup external;
        external.name = "External";
        external.frame = platform::Rect(scenario.screens.front().frame.maxX(), 0, 2560, 1440);
        scenario.screens.push_back(external);
        scenario.options.statusItemScreen = 1;
    }
    return scenario;
}

RecoveryFigures runOneCollapse(Path path)
{
    const auto scenario = machine(path);
    // The notices show in a panel, measured with fixed text metrics.
    testing::SimulatedProgram program(scenario);
    auto& loop = program.loop;
    auto& log = program.log;
    auto& desktop = program.desktop;
    auto& env = program.env;
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.finishStartup();
    // A screen is added while the start-up search probes; every other path starts once it settled.
    loop.advance(path == Path::screenAdded ? 0.5 : 10);

    // Open, so that the change of front application spends nothing before the measured collapse.
    if (path != Path::frontSwitch && path != Path::unplug && path != Path::screenAdded) {
        bar.expandBar(false, true);
        loop.advance(1);
    }
    switch (path) {
    case Path::good:
    case Path::unplug:
    case Path::screenAdded:
        break;
    case Path::menus:
        desktop.activate("com.example.mail");
        loop.advance(1);
        break;
    case Path::ejected:
        desktop.options().lengthCap = 600;
        break;
    case Path::frontSwitch:
        desktop.activate("com.example.weixin");
        loop.advance(10);
        break;
    }
    log.clear();

    RecoveryFigures figures;
    const double start = env.clock().now();
    if (path == Path::frontSwitch)
        desktop.activate("com.example.files");
    else if (path == Path::unplug)
        desktop.setScreens({scenario.screens.front()});
    else if (path == Path::screenAdded)
        desktop.setScreens(sim::ScreenArrangement::added(scenario.screens, 2560, 1440, sim::ScreenSide::right));
    else
        bar.collapseBar("explicit");
    while (!stable(log) && env.clock().now() - start < kGiveUpAfter)
        loop.advance(kStep);
    figures.seconds = env.clock().now() - start;
    figures.settled = stable(log);
    desktop.settle();
    figures.promiseKept = promiseKept(desktop, bar);
    figures.runs = lineCount(log, "collapse verify length=");
    figures.reapplies = lineCount(log, "collapse step-down") + lineCount(log, "collapse known-good")
        + lineCount(log, "collapse restore menus") + lineCount(log, "collapse tail revert");
    figures.searches = lineCount(log, "search begin");
    return figures;
}

/// Argument: the path (0 good, 1 menus, 2 ejected, 3 front switch, 4 unplug, 5 screen added).
void BM_CollapseToStableState(benchmark::State& state)
{
    const auto path = static_cast<Path>(state.range(0));
    RecoveryFigures figures;
    for (auto _ : state)
        figures = runOneCollapse(path);
    const auto& bound = kBounds[static_cast<size_t>(path)];
    state.counters["virtual_s"] = figures.seconds;
    state.counters["virtual_s_bound"] = bound.seconds;
    state.counters["runs"] = figures.runs;
    state.counters["runs_bound"] = bound.runs;
    state.counters["reapplies"] = figures.reapplies;
    state.counters["reapplies_bound"] = bound.reapplies;
    state.counters["searches"] = figures.searches;
    state.counters["searches_bound"] = bound.searches;
    state.counters["settled"] = figures.settled ? 1 : 0;
    state.counters["promise_kept"] = figures.promiseKept ? 1 : 0;
    const bool within = figures.settled && figures.seconds <= bound.seconds && figures.runs <= bound.runs
        && figures.reapplies <= bound.reapplies && figures.searches <= bound.searches;
    state.counters["within_bounds"] = within ? 1 : 0;
}
BENCHMARK(BM_CollapseToStableState)->DenseRange(0, 5)->ArgNames({"path"})->Unit(benchmark::kMillisecond);

} // namespace
