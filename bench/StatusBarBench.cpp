#include "app/OnboardingStore.h"
#include "bench/AccessoryApps.h"
#include "bench/GrowthReporter.h"
#include "calibration/CollapseReason.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/SimulatedProgram.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tovalin;

namespace {

// A 14-inch laptop running `count` accessory applications with one status item each, every one
// of them tracked by the inventory.
sim::Scenario trackedApps(int64_t count)
{
    sim::Scenario s;
    s.name = "tracked applications";
    s.osMajorVersion = 27;
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    sim::ScreenSetup screen;
    screen.name = "Laptop";
    screen.frame = platform::Rect(0, 0, 1512, 982);
    screen.menuBarHeight = 24;
    s.screens = {screen};
    bench::addAccessoryApps(s, static_cast<int>(count),
        [](int i) { return std::pair("com.vendor" + std::to_string(i) + ".Agent", "Agent " + std::to_string(i)); });
    return s;
}

// The goals: expanding and collapsing again stays within 60 us at 40 applications and grows
// linearly with them; counted in instructions (scripts/count-expand-instructions, which the
// machine's load does not move), within 300 k at 40 applications, growing no faster than n^1.1.
[[maybe_unused]] const bool kExpandCollapseGoal = bench::addGoal({"BM_ExpandThenCollapse", 40, "", 60, "us", 1.2});

// One click on the arrow that opens the bar and one that folds it again: a function of its own,
// never inlined, so a count of instructions can take exactly these rounds.
[[gnu::noinline]] void expandThenCollapse(StatusBarController& bar, sim::VirtualRunLoop& loop)
{
    bar.expandBar(false, true);
    bar.collapseBar(CollapseReason::explicitToggle);
    // A real program turns its run loop between two clicks: what the click queued for now
    // runs (and is measured) instead of piling up in the queue. The last call of the round:
    // scripts/count-expand-instructions ends each round's count as it returns.
    loop.runUntilIdle();
}

// The arrow's two steps on the separator engine: the bar opens (the inventory rescans which
// applications own a menu-bar window) and folds again, one apply each.
void BM_ExpandThenCollapse(benchmark::State& state)
{
    testing::SimulatedProgram program(trackedApps(state.range(0)));
    program.log.setEnabled(true);
    auto& loop = program.loop;
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.finishStartup();
    if (StatusItemManager::shared().items().size() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("the inventory does not track every application");

    for (auto _ : state)
        expandThenCollapse(bar, loop);
    state.SetItemsProcessed(state.iterations());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExpandThenCollapse)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace
