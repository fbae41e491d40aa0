// Opening the Icon Shelf over 500, 1,000 and 2,000 applications with a status item, its real
// widgets on Qt's offscreen platform: from the scan's list being published to the panel drawn,
// each time as the first opening after start.

#include "bench/GrowthReporter.h"
#include "bench/ViewsProgram.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/StatusItemManager.h"

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <vector>

using namespace tovalin;

namespace {

// With 2,000 items the list is taken and drawn without holding the main thread for longer than
// 50 ms at a time, at a cost that grows at most linearly.
[[maybe_unused]] const bool kPublishGoal = bench::addGoal({"BM_ShelfOpen", 2000, "publish_to_drawn_ms", 50, "ms", 1.1});
[[maybe_unused]] const bool kStopGoal
    = bench::addGoal({"BM_ShelfOpen", 2000, "longest_stop_ms", 50, "ms", std::nullopt});

// Opening the shelf, as a click on the arrow does, starts its scan, which reads every application off the main thread;
// `publish_to_drawn_ms` adds up the main thread's work from the scan's merge to the panel
// painted, `longest_stop_ms` is the longest single stretch of it from the click on (each
// main-queue item, Qt's layout pass and the painting timed on their own). Medians over the
// iterations, in this thread's CPU milliseconds.
void BM_ShelfOpen(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto& p = bench::programFor<bench::ViewsProgram>(count, true);
    auto& shelf = MenuBarAccessController::shared();
    auto& model = shelf.model();
    bench::MainThreadStops stops(p.loop);
    std::vector<double> published;
    std::vector<double> longest;
    for (auto _ : state) {
        shelf.close();
        // As the first opening after start: the scan's catalog is news to the inventory, which
        // files every application anew when the list lands.
        StatusItemManager::shared().invalidateAccessibleMenuBarCatalog();
        p.settle();
        stops.reset(false);
        stops.time([&] { shelf.show(std::nullopt); }, false);
        stops.time([] { QCoreApplication::processEvents(); });
        QWidget* frame = shelf.panel() ? p.windows.frameOf(*shelf.panel()) : nullptr;
        if (!frame) {
            state.SkipWithError("the shelf did not open");
            return;
        }
        p.landScan(stops, *frame);
        published.push_back(stops.total);
        longest.push_back(stops.longest);
    }
    state.counters["items"] = static_cast<double>(model.items().size());
    state.counters["publish_to_drawn_ms"] = bench::median(published);
    state.counters["longest_stop_ms"] = bench::median(longest);
    state.SetComplexityN(count);
}
BENCHMARK(BM_ShelfOpen)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
