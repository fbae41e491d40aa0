#include "app/Environment.h"
#include "bench/GrowthReporter.h"
#include "iconshelf/MenuBarAccessModel.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

using namespace tovalin;

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// This thread's CPU time in microseconds: on a shared machine a wall-clock percentile mostly
// measures when the other processes ran.
double threadMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Median and 99th percentile of per-operation samples, as counters next to the benchmark's mean.
void reportPercentiles(benchmark::State& state, std::vector<double> samples, const char* unit = "us")
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))]; };
    state.counters[std::string("p50_") + unit] = at(0.50);
    state.counters[std::string("p99_") + unit] = at(0.99);
}

// The program's main queue, timing every piece of work it runs; the simulated applications
// answer on the loop itself and are not counted.
class TimedMainQueue final : public platform::MainQueue {
public:
    explicit TimedMainQueue(sim::VirtualRunLoop& loop)
        : m_loop(loop)
    {
    }
    void async(std::function<void()> work) override { m_loop.async(timed(std::move(work))); }
    platform::WorkItem asyncAfter(double seconds, std::function<void()> work, platform::RunLoopModes modes) override
    {
        return m_loop.asyncAfter(seconds, timed(std::move(work)), modes);
    }
    platform::WorkItem scheduleRepeating(
        double interval, std::function<void()> tick, platform::RunLoopModes modes) override
    {
        return m_loop.scheduleRepeating(interval, timed(std::move(tick)), modes);
    }
    bool isMainThread() const override { return m_loop.isMainThread(); }
    void sync(std::function<void()> work) override { m_loop.sync(std::move(work)); }

    /// Longest single piece of work since the last reset, in microseconds.
    double longest = 0;

private:
    std::function<void()> timed(std::function<void()> work)
    {
        return [this, work = std::move(work)] {
            const auto start = Clock::now();
            work();
            longest = std::max(longest, microsecondsSince(start));
        };
    }
    sim::VirtualRunLoop& m_loop;
};

constexpr std::array<const char*, 10> kChineseNames
    = {"微信", "网易云音乐", "百度网盘", "腾讯会议", "钉钉", "搜狗输入法", "阿里云盘", "飞书", "QQ音乐", "日历备忘录"};

struct ShelfWorld {
    explicit ShelfWorld(sim::Scenario scenario)
        : desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), std::move(scenario))
    {
    }
    platform::PlatformServices services()
    {
        platform::PlatformServices s{&timed, &loop, &defaults, &log, &system};
        desktop.provideServices(s);
        return s;
    }
    /// Refreshes and lets virtual time run until the list is published; virtual seconds.
    double scan()
    {
        const double start = loop.uptime();
        model.refresh(true, false, {});
        loop.runUntilIdle();
        while (model.isLoading())
            loop.advance(0.001);
        return loop.uptime() - start;
    }

    sim::VirtualRunLoop loop;
    TimedMainQueue timed{loop};
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop;
    Environment env{services()};
    MenuBarAccessModel model{env};
};

// `apps` applications whose item counts add up to `items`, named in Latin or Chinese.
sim::Scenario shelfScenario(int apps, const std::vector<int>& itemsPerApp, bool chinese)
{
    sim::Scenario s;
    s.name = "icon shelf";
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    s.options.hiddenItemsReading = sim::HiddenItemsReading::offscreenLeft;
    for (int a = 0; a < apps; ++a) {
        sim::AppSetup app;
        app.bundleIdentifier = "com.vendor" + std::to_string(a) + ".app";
        app.name = chinese ? std::string(kChineseNames[size_t(a) % kChineseNames.size()]) + " " + std::to_string(a)
                           : "Application " + std::to_string(a);
        app.bundlePath = "/Applications/App" + std::to_string(a) + ".app";
        app.activationPolicy = platform::ActivationPolicy::accessory;
        for (int i = 0; i < itemsPerApp[size_t(a)]; ++i) {
            sim::ItemSetup item;
            item.autosaveName = "item-" + std::to_string(i);
            item.width = 2;
            item.accessibility.title = "Status " + std::to_string(i);
            app.items.push_back(item);
        }
        s.apps.push_back(app);
    }
    return s;
}

// Typing a query one character at a time: `pieces` words, each read after every keystroke (the
// percentiles in this thread's CPU time).
void filtered(benchmark::State& state, int items, int pieces, bool chinese, bool tiered)
{
    std::vector<int> perApp;
    for (int a = 0; a < 40; ++a)
        perApp.push_back(items / 40 + (a < items % 40 ? 1 : 0));
    ShelfWorld world(shelfScenario(40, perApp, chinese));
    if (tiered) {
        platform::PropertyValue::Dictionary saved;
        for (int a = 0; a < 40; a += 2)
            saved.emplace("com.vendor" + std::to_string(a) + ".app", "hidden");
        world.defaults.set("com.zellaklabs.tovalin.categories", std::move(saved));
        world.model.setSelectedTier(MenuBarAccessTier::folded);
    }
    world.scan();
    const std::string full = chinese ? std::string("wx 1 status")
                                           .substr(0,
                                               pieces == 1       ? 2
                                                   : pieces == 2 ? 4
                                                                 : 11)
                                     : std::string("app 1 status")
                                           .substr(0,
                                               pieces == 1       ? 3
                                                   : pieces == 2 ? 5
                                                                 : 12);
    std::vector<double> samples;
    size_t shown = 0;
    for (auto _ : state) {
        for (size_t length = 1; length <= full.size(); ++length) {
            world.model.setQuery(full.substr(0, length));
            const double start = threadMicroseconds();
            shown = world.model.filtered().size();
            samples.push_back(threadMicroseconds() - start);
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["items"] = double(world.model.items().size());
    state.counters["shown"] = double(shown);
    reportPercentiles(state, std::move(samples));
}
void BM_Filtered(benchmark::State& state)
{
    filtered(state, int(state.range(0)), int(state.range(1)), state.range(2) != 0, false);
}
BENCHMARK(BM_Filtered)
    ->ArgNames({"items", "pieces", "cjk"})
    ->ArgsProduct({{100, 500, 1000}, {1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// With a tier selected every owner's displayed tier is looked up in the inventory's tiers too.
// The goal: a keystroke's filtering of 500 items within 0.25 ms at the 99th percentile, in Latin
// and Chinese names, growing no faster than linearly with the items.
[[maybe_unused]] const bool kTierGoal = bench::addGoal({"BM_FilteredByTier", 500, "p99_us", 250, "us", 1.2});
[[maybe_unused]] const bool kTierChineseGoal
    = bench::addGoal({"BM_FilteredByTierChinese", 500, "p99_us", 250, "us", 1.2});
void BM_FilteredByTier(benchmark::State& state)
{
    filtered(state, int(state.range(0)), 2, false, true);
    state.SetComplexityN(state.range(0));
}
void BM_FilteredByTierChinese(benchmark::State& state)
{
    filtered(state, int(state.range(0)), 2, true, true);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FilteredByTier)->ArgName("items")->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilteredByTierChinese)->ArgName("items")->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One merge of 1,000 scanned items with 1,000 previous ones: half seen again, a quarter of the
// owners showing nothing this time (kept), names to sort.
void BM_Merge(benchmark::State& state)
{
    MenuBarAccessModel::Items previous;
    MenuBarAccessModel::Items scanned;
    std::set<std::string> live;
    for (int owner = 0; owner < 100; ++owner) {
        const std::string bundle = "com.vendor" + std::to_string(owner) + ".app";
        live.insert(std::to_string(1000 + owner) + ":" + bundle);
        for (int i = 0; i < 10; ++i) {
            AccessibleStatusItem item;
            item.element = platform::AXElement(1000 + owner, uint64_t(owner * 100 + i + 1));
            item.entry.id = std::to_string(1000 + owner) + ":" + std::to_string(item.element.hash());
            item.entry.appName = "Application " + std::to_string((owner * 37) % 100);
            item.entry.bundleID = bundle;
            item.entry.title = "Status " + std::to_string(i);
            item.frame = platform::Rect(double(i * 22), 0, 22, 24);
            previous.push_back(item);
            if (owner % 4 != 0)
                scanned.push_back(item);
        }
    }
    while (scanned.size() < 1000)
        scanned.push_back(scanned[scanned.size() % 700]);
    std::vector<double> samples;
    for (auto _ : state) {
        auto copy = scanned;
        const auto start = Clock::now();
        auto result = MenuBarAccessModel::merged(previous, std::move(copy), live, true);
        samples.push_back(microsecondsSince(start));
        benchmark::DoNotOptimize(result);
    }
    reportPercentiles(state, std::move(samples));
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMicrosecond);

// A scan of 40 applications with 1 to 80 items each, answering in 0.2 to 3 ms per message, two
// slow ones at 15 ms and one hung. Reports the virtual seconds per scan and the longest piece of
// main-queue work of the program (refresh included), which must stay near zero.
void BM_Scan40Applications(benchmark::State& state)
{
    std::vector<int> counts;
    for (int a = 0; a < 40; ++a)
        counts.push_back(1 + (a * 37) % 80);
    auto scenario = shelfScenario(40, counts, false);
    for (size_t a = 0; a < scenario.apps.size(); ++a)
        scenario.apps[a].accessibility.latency = 0.0002 + 0.0028 * double((a * 13) % 40) / 39.0;
    scenario.apps[5].accessibility.latency = 0.015;
    scenario.apps[21].accessibility.latency = 0.015;
    scenario.apps[33].accessibility.hung = true;
    ShelfWorld world(std::move(scenario));
    std::vector<double> virtualSeconds;
    std::vector<double> stalls;
    for (auto _ : state) {
        world.timed.longest = 0;
        const auto start = Clock::now();
        world.model.refresh(true, false, {});
        const double refreshCost = microsecondsSince(start);
        const double begin = world.loop.uptime();
        world.loop.runUntilIdle();
        while (world.model.isLoading())
            world.loop.advance(0.001);
        virtualSeconds.push_back(world.loop.uptime() - begin);
        stalls.push_back(std::max(refreshCost, world.timed.longest));
    }
    state.counters["items"] = double(world.model.items().size());
    std::sort(virtualSeconds.begin(), virtualSeconds.end());
    state.counters["virtual_s_p50"] = virtualSeconds[virtualSeconds.size() / 2];
    state.counters["virtual_s_max"] = virtualSeconds.back();
    reportPercentiles(state, std::move(stalls), "stall_us");
}
BENCHMARK(BM_Scan40Applications)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
