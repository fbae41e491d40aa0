/*
 * Times the virtual run loop and the two settings stores on their own. Each benchmark builds its
 * own objects, so none needs another to have run first. The stores are filled before timing
 * starts, while the run loop is built and destroyed inside every timed iteration.
 */
#include "platform/MemoryUserDefaults.h"
#include "platform/PlistUserDefaults.h"
#include "platform/sim/VirtualRunLoop.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace tovalin;

// Scheduling and cancelling 100 000 work items, then draining the loop.
static void BM_VirtualLoopScheduleAndCancel(benchmark::State& state)
{
    for (auto _ : state) {
        sim::VirtualRunLoop loop;
        int ran = 0;
        for (int i = 0; i < 100'000; ++i) {
            auto item = loop.asyncAfter(0.001 * (i % 100), [&ran] { ++ran; });
            if (i % 2)
                item.cancel();
        }
        // The longest delay is 0.001 * 99 = 0.099 s, so one virtual second passes every due time;
        // odd `i` were cancelled, which leaves 50,000 items to run.
        loop.advance(1);
        benchmark::DoNotOptimize(ran);
    }
}
BENCHMARK(BM_VirtualLoopScheduleAndCancel)->Unit(benchmark::kMillisecond);

// One atomic write of a 200-key defaults file.
static void BM_DefaultsWrite200Keys(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / "tovalin-bench-defaults.plist";
    // A file left by an interrupted run must be gone before the store opens on this path.
    fs::remove(file);
    platform::PlistUserDefaults defaults(file, [](const std::string&) {});
    // These 199 keys and `counter`, added by the first timed write, make the 200.
    for (int i = 0; i < 199; ++i)
        defaults.set("key." + std::to_string(i), "value " + std::to_string(i));
    // Counting up gives each write a value that differs from the stored one.
    int64_t n = 0;
    for (auto _ : state)
        defaults.set("counter", ++n);
    fs::remove(file);
}
BENCHMARK(BM_DefaultsWrite200Keys)->Unit(benchmark::kMicrosecond);

// One typed read.
static void BM_DefaultsTypedRead(benchmark::State& state)
{
    platform::MemoryUserDefaults defaults;
    for (int i = 0; i < 200; ++i)
        defaults.set("key." + std::to_string(i), "value");
    defaults.set("autoCollapseDelay", 8.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.readNumber("autoCollapseDelay"));
}
BENCHMARK(BM_DefaultsTypedRead);
