// One write of the settings in a folder that holds 0, 10 or 1,000 files of other programs: the
// folder is listed for changes kept beside the file only when their signal says some may be
// there, so the write costs the same whatever else the folder holds. The folder is in memory
// where the system has one, so the disk's flushes do not hide the rest.

#include "platform/PlistUserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace tovalin::platform;
namespace fs = std::filesystem;

namespace {

/// Where the folder goes: in memory where the system has one (an absolute prefix replaces the
/// temporary folder), else in the temporary folder.
std::string folderPrefix()
{
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? "/dev/shm/tovalin-write-bench" : "tovalin-write-bench";
}

void BM_SettingsWriteBesideUnrelatedFiles(benchmark::State& state)
{
    const tovalin::testing::TemporaryFolder folder(folderPrefix());
    const fs::path file = folder.path() / "com.zellaklabs.tovalin.direct.plist";
    for (int64_t i = 0; i < state.range(0); ++i)
        std::ofstream(folder.path() / ("com.vendor" + std::to_string(i) + ".App.plist")) << "unrelated";
    PlistUserDefaults defaults(file, [](const std::string&) {});
    defaults.set("app_language", "de");
    int64_t delay = 0;
    for (auto _ : state)
        defaults.set("autoCollapseDelay", static_cast<double>(++delay % 60));
    state.counters["unrelatedFiles"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SettingsWriteBesideUnrelatedFiles)->Arg(0)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
