/*
 * Times three costs of the simulated menu bar: the bare layout function on a fixed input, a whole
 * pass through a simulated desktop, and a read of its window list. The fixtures are built ahead of
 * the timed loops, so their cost stays out of the figures. Both desktop benchmarks declare the
 * loop, the defaults and the system info first, so these are destroyed after the desktop.
 */
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MenuBarLayout.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/VirtualRunLoop.h"

#include <benchmark/benchmark.h>

using namespace tovalin;

namespace {

/// 40 items on a notched 1512 pt bar: four system items, then 36 others with a long separator
/// among them, so the pass meets the notch, the menus and the push-off.
sim::LayoutInput fortyItems()
{
    sim::LayoutInput in;
    in.screenFrame = platform::Rect(0, 0, 1512, 982);
    in.barHeight = 37;
    // The notch is 188 points wide and centred on the bar: 662 + 94 = 756, half of 1512.
    in.notchMinX = 662;
    in.notchMaxX = 850;
    in.menusRight = 383;
    in.lengthCap = 732;
    for (uint64_t i = 0; i < 40; ++i) {
        sim::LayoutItem item;
        item.id = i + 1;
        // The widths add up to 4 × 30 + 500 + 35 × 22 = 1390 points. Free room is 279 between
        // menus and notch plus 662 right of it, 941 in all, so the items cannot all fit.
        item.width = i < 4 ? 30 : (i == 10 ? 500 : 22);
        item.systemSide = i < 4;
        in.items.push_back(item);
    }
    return in;
}

sim::Scenario fortyItemScenario()
{
    auto scenario = sim::defaultScenario();
    scenario.options.layoutLatency = 0;
    scenario.options.buttonLatency = 0;
    // These 24 come on top of the default scenario's own items, so the total follows that
    // scenario.
    for (int i = 0; i < 24; ++i) {
        sim::AppSetup app;
        app.bundleIdentifier = "com.example.extra" + std::to_string(i);
        app.name = "Extra " + std::to_string(i);
        app.activationPolicy = platform::ActivationPolicy::accessory;
        app.items = {sim::ItemSetup{}};
        scenario.apps.push_back(app);
    }
    return scenario;
}

void layoutPass(benchmark::State& state)
{
    const auto in = fortyItems();
    for (auto _ : state) {
        auto result = sim::layoutMenuBar(in);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(layoutPass);

/// One pass as the simulated bar runs it: ordering by stored position, widths, layout, commit.
void barLayoutCommit(benchmark::State& state)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), fortyItemScenario());
    for (auto _ : state)
        desktop.statusBar().layoutNow();
    // Counted after the timed loop; it shows how many items the pass really ordered.
    state.counters["items"] = static_cast<double>(desktop.statusBar().orderedItems().size());
}
BENCHMARK(barLayoutCommit);

void windowListRead(benchmark::State& state)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), fortyItemScenario());
    const uint32_t options
        = platform::WindowListOptions::onScreenOnly | platform::WindowListOptions::excludeDesktopElements;
    for (auto _ : state) {
        auto list = desktop.windowList().copyWindowInfo(options, platform::kNullWindowID);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(windowListRead);

} // namespace
