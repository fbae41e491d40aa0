/*
 * Times how the cost of MenuBarVisibilityPolicy::plan grows with the number of tracked
 * applications, once with the native allow-list on the expanded shelf and once with the public
 * spacer on a collapsed bar. Both benchmarks build their inputs before the timed loop, so making
 * the strings is not measured and each iteration plans from the same constant data. The sizes
 * double from 15 to 480 and are reported as N, which lets the library fit the times to a linear
 * cost.
 */
#include "statusbar/MenuBarVisibilityPlan.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tovalin;

namespace {

// Every apply builds a plan; with the native engine the allow-list is grown over every tracked
// and running application. `count` tracked applications with helpers among 1.5 × `count` running
// processes.
struct PlanInputs {
    std::vector<MenuBarTrackedApp> apps;
    std::vector<std::string> own = {"com.zellaklabs.tovalin", "com.zellaklabs.tovalin.direct"};
    std::vector<std::string> running;

    explicit PlanInputs(int64_t count)
    {
        static constexpr ItemCategory tiers[]
            = {ItemCategory::alwaysVisible, ItemCategory::hidden, ItemCategory::alwaysHidden};
        for (int i = 0; i < count; ++i) {
            const std::string app = "com.vendor" + std::to_string(i % 30) + ".App" + std::to_string(i);
            apps.push_back({app, tiers[i % 3]});
            running.push_back(app);
            // Even indices add a helper whose identifier extends its application's: a count of 15
            // gives 8 helpers and 23 running entries, 480 gives 720.
            if (i % 2 == 0)
                running.push_back(app + ".Helper");
        }
    }
};

void BM_PlanNativeShelf(benchmark::State& state)
{
    const PlanInputs in(state.range(0));
    for (auto _ : state) {
        auto result = MenuBarVisibilityPolicy::plan(in.apps, MenuBarHidingEngine::nativeAllowList,
            MenuBarPresentation::shelfExpanded, 16, 600, in.own, in.running,
            MenuBarVisibilityPolicy::PublicCollapseSizing::legacy, {});
        // Keeps the compiler from dropping a plan that nothing else reads.
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanNativeShelf)
    ->Arg(15)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Arg(480)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void BM_PlanPublicSpacerCollapsed(benchmark::State& state)
{
    const PlanInputs in(state.range(0));
    for (auto _ : state) {
        auto result
            = MenuBarVisibilityPolicy::plan(in.apps, MenuBarHidingEngine::publicSpacer, MenuBarPresentation::collapsed,
                16, 600, in.own, in.running, MenuBarVisibilityPolicy::PublicCollapseSizing::statusRegion, 100.0);
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanPublicSpacerCollapsed)
    ->Arg(15)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Arg(480)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

} // namespace
