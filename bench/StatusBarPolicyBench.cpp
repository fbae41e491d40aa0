#include "statusbar/MenuBarVisibilityPlan.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tovalin;

namespace {

// Every apply builds a plan; with the native engine the allow-list is grown over every tracked
// and running application. 120 tracked applications with helpers among 180 running processes.
struct PlanInputs {
    std::vector<MenuBarTrackedApp> apps;
    std::vector<std::string> own = {"com.zellaklabs.tovalin", "com.zellaklabs.tovalin.direct"};
    std::vector<std::string> running;

    PlanInputs()
    {
        static constexpr ItemCategory tiers[]
            = {ItemCategory::alwaysVisible, ItemCategory::hidden, ItemCategory::alwaysHidden};
        for (int i = 0; i < 120; ++i) {
            const std::string app = "com.vendor" + std::to_string(i % 30) + ".App" + std::to_string(i);
            apps.push_back({app, tiers[i % 3]});
            running.push_back(app);
            if (i % 2 == 0)
                running.push_back(app + ".Helper");
        }
    }
};

void BM_PlanNativeShelf120Apps(benchmark::State& state)
{
    const PlanInputs in;
    for (auto _ : state) {
        auto result = MenuBarVisibilityPolicy::plan(in.apps, MenuBarHidingEngine::nativeAllowList,
            MenuBarPresentation::shelfExpanded, 16, 600, in.own, in.running,
            MenuBarVisibilityPolicy::PublicCollapseSizing::legacy, {});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PlanNativeShelf120Apps)->Unit(benchmark::kMicrosecond);

void BM_PlanPublicSpacerCollapsed120Apps(benchmark::State& state)
{
    const PlanInputs in;
    for (auto _ : state) {
        auto result
            = MenuBarVisibilityPolicy::plan(in.apps, MenuBarHidingEngine::publicSpacer, MenuBarPresentation::collapsed,
                16, 600, in.own, in.running, MenuBarVisibilityPolicy::PublicCollapseSizing::statusRegion, 100.0);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PlanPublicSpacerCollapsed120Apps)->Unit(benchmark::kMicrosecond);

} // namespace
