// The cliff search on the virtual clock: from the start-up collapse of a machine that remembers
// nothing until the search's settled apply, per screen width and frame latency. The counters are
// the figures (probes and readings per search next to the bisection bound, virtual seconds, how
// long folded items were on screen, the length the search settled on next to the one the bar
// then folds at, and whether the menus stopped it); the wall time is what one whole start costs
// to simulate.

#include "app/OnboardingStore.h"
#include "bench/FoldedItems.h"
#include "bench/LogLines.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthCache.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedStatusItem.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/SimulatedProgram.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using namespace tovalin;
using tovalin::bench::lastNumberAfter;
using tovalin::bench::lineCount;

namespace {

/// Virtual seconds between two looks at the bar.
constexpr double kStep = 0.01;
/// A search that has not settled by then counts as stuck.
constexpr double kGiveUpAfter = 60;

struct SearchFigures {
    double probes = 0;
    double readings = 0;
    double seconds = 0;
    double exposedSeconds = 0;
    /// The length the search settled on (absent: it gave up).
    double settled = 0;
    /// The fold separator's length once the search's own apply laid the bar out.
    double folded = 0;
    bool menusHit = false;
    bool recorded = false;
};

/// The default laptop's applications and arrangement on one screen `width` points wide.
sim::Scenario machine(double width, double latency)
{
    auto scenario = sim::defaultScenario();
    scenario.ownDefaults.clear();
    auto& screen = scenario.screens.front();
    screen.frame = platform::Rect(0, 0, width, std::round(width * 0.65));
    scenario.options.layoutLatency = latency;
    scenario.options.buttonLatency = latency;
    return scenario;
}

SearchFigures runOneStart(double width, double latency)
{
    testing::SimulatedProgram program(machine(width, latency));
    auto& loop = program.loop;
    auto& log = program.log;
    auto& desktop = program.desktop;
    auto& env = program.env;
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();

    SearchFigures figures;
    const double start = env.clock().now();
    bar.finishStartup();
    while (bar.calibration().cliffProbeInFlight() && env.clock().now() - start < kGiveUpAfter) {
        // What the bar shows now: settling would cut the frame latency short.
        loop.advance(kStep);
        if (bench::anyFoldedItemShown(desktop.statusBar()))
            figures.exposedSeconds += kStep;
    }
    figures.seconds = env.clock().now() - start;
    figures.probes = lineCount(log, "state", "cliff probe=");
    figures.readings = lineCount(log, "menubar", "baseline ok") + lineCount(log, "menubar", "baseline retry=")
        + lineCount(log, "menubar", "probe requested=") + lineCount(log, "menubar", "reason=no-window");
    figures.settled = lastNumberAfter(log, "menubar", "settled length=");
    figures.folded = StatusBarControllerTestSeam(bar).separatorStatusItem()->length();
    figures.menusHit = lineCount(log, "menubar", "menuLimited=true") > 0;
    figures.recorded = bar.calibration().cliffRecordForThisArrangement().has_value();
    return figures;
}

/// Arguments: the screen width in points and the frame latency in milliseconds.
void BM_CliffSearchFromStartUp(benchmark::State& state)
{
    const double width = static_cast<double>(state.range(0));
    const double latency = static_cast<double>(state.range(1)) / 1000;
    SearchFigures figures;
    for (auto _ : state)
        figures = runOneStart(width, latency);
    const double upper = MenuBarVisibilityPolicy::collapseSearchUpperBound(width);
    state.counters["bound"] = std::ceil(std::log2((upper - MenuBarVisibilityPolicy::collapseSearchLowerBound) / 8));
    state.counters["probes"] = figures.probes;
    state.counters["readings"] = figures.readings;
    state.counters["virtual_s"] = figures.seconds;
    state.counters["exposed_s"] = figures.exposedSeconds;
    state.counters["upper"] = upper;
    state.counters["settled"] = figures.settled;
    state.counters["folded"] = figures.folded;
    // A search stopped by the menus alone leaves no cliff record behind when there was none.
    state.counters["menus_hit"] = figures.menusHit ? 1 : 0;
    state.counters["recorded"] = figures.recorded ? 1 : 0;
}
BENCHMARK(BM_CliffSearchFromStartUp)
    ->ArgsProduct({{1024, 1512, 2560, 6016}, {0, 100, 300}})
    ->ArgNames({"width", "latency_ms"})
    ->Unit(benchmark::kMillisecond);

} // namespace
