#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"

#include <benchmark/benchmark.h>

using namespace tovalin;

namespace {

/// An environment following the system, whose first preferred language is Traditional Chinese:
/// the longest path through the code derivation.
struct BenchEnvironment {
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system{sim::SimulatedSystemInfo::Values{.preferredLanguages = {"zh-Hant-TW", "en-US"}}};
    Environment env{PlatformServices{&loop, &loop, &defaults, &log, &system}};
};

void lookUp(benchmark::State& state, std::string_view key, bool nativeAvailable)
{
    BenchEnvironment bench;
    auto& manager = LocalizationManager::shared();
    manager.setNativeAvailabilityQuery([nativeAvailable] { return nativeAvailable; });
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.tr(key));
}

} // namespace

// A present key whose text the edition rewrite changes.
static void BM_TrPresentKey(benchmark::State& state)
{
    lookUp(state, "menu_quit", false);
}
BENCHMARK(BM_TrPresentKey);

// An explanatory key read as the direct note while the native engine is available.
static void BM_TrNativeAlias(benchmark::State& state)
{
    lookUp(state, "coach_step_2_body", true);
}
BENCHMARK(BM_TrNativeAlias);

// The redirected About sentence.
static void BM_TrClickAlias(benchmark::State& state)
{
    lookUp(state, "about_sentence_click", false);
}
BENCHMARK(BM_TrClickAlias);

// A key the table lacks: both lookups miss and the key comes back.
static void BM_TrMissingKey(benchmark::State& state)
{
    lookUp(state, "no_such_key.anywhere", false);
}
BENCHMARK(BM_TrMissingKey);

// Building the manager: parsing the compiled-in table once.
static void BM_LoadBuiltInTable(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StringTable::builtIn());
}
BENCHMARK(BM_LoadBuiltInTable)->Unit(benchmark::kMillisecond);
