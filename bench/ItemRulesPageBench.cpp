// The Menu Bar Items page with 100, 300 and 1,000 listed applications, its real widgets on Qt's
// offscreen platform: building the page, one rendering, and one keystroke in its search. Each
// measured step includes Qt's layout pass (posted events processed); painting is measured on its
// own. Opening the page in the window, and taking its scan's list, with 500 to 2,000.

#include "app/PreferenceTab.h"
#include "bench/GrowthReporter.h"
#include "bench/ViewsProgram.h"
#include "preferences/views/ItemRuleRowView.h"
#include "preferences/views/ItemRulesListBox.h"
#include "preferences/views/ItemRulesSettingsView.h"
#include "preferences/views/PreferencesView.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

using namespace tovalin;

namespace {

// The goals at 300 listed applications: a keystroke within a frame's share, the page within a
// glance; both growing no faster than linearly.
[[maybe_unused]] const bool kKeystrokeGoal = bench::addGoal({"BM_ItemsPageKeystroke", 300, "", 8, "ms", 1.2});
[[maybe_unused]] const bool kBuildGoal = bench::addGoal({"BM_ItemsPageBuild", 300, "", 50, "ms", 1.2});
// With 2,000 applications the page opens, and takes its scan's list, without holding the main
// thread for longer than 50 ms at a time, and its cost grows at most linearly.
[[maybe_unused]] const bool kOpenGoal = bench::addGoal({"BM_ItemsPageOpen", 2000, "build_ms", 50, "ms", 1.1});
[[maybe_unused]] const bool kLandingGoal = bench::addGoal({"BM_ItemsPageOpen", 2000, "landing_ms", 50, "ms", 1.1});
[[maybe_unused]] const bool kOpenStopGoal
    = bench::addGoal({"BM_ItemsPageOpen", 2000, "longest_stop_ms", 50, "ms", std::nullopt});

/// The program with the preferences window open on the Menu Bar Items page.
struct Program : bench::ViewsProgram {
    Program(int count, bool native)
        : ViewsProgram(count, native)
    {
        defaults.set("preferences_selected_tab", platform::PropertyValue(rawValue(PreferenceTab::items)));
        StatusBarController::shared().openPreferences();
        settle();
    }
    ~Program() override
    {
        if (auto window = StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow())
            window->close();
        settle();
    }

    ItemRulesSettingsView& page()
    {
        auto window = StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow();
        auto* root = dynamic_cast<PreferencesView*>(windows.contentOf(*window));
        return *dynamic_cast<ItemRulesSettingsView*>(root->page());
    }
};

Program& program(int count, bool native)
{
    return bench::programFor<Program>(count, native);
}

/// The rows listed; a run that lists fewer than its applications measures nothing it names.
bool checkListed(benchmark::State& state, ItemRulesSettingsView& page, int count)
{
    const auto rows = page.listBox() ? page.listBox()->listedRowCount() : 0;
    state.counters["rows"] = static_cast<double>(rows);
    if (rows < static_cast<size_t>(count)) {
        state.SkipWithError("fewer rows than applications listed");
        return false;
    }
    return true;
}

// Making the page: every row it shows built.
void BM_ItemsPageBuild(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto& p = program(count, true);
    if (!checkListed(state, p.page(), count))
        return;
    for (auto _ : state) {
        ItemRulesSettingsView page(p.env);
        page.resize(680, 560);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.listBox());
    }
    state.SetComplexityN(count);
}

// Pressing the page's tab in the open window, as a person does: the page made and drawn
// (`build_ms`), then the Icon Shelf scan it starts landing and the page drawn again
// (`landing_ms`); `longest_stop_ms` is the longest stretch of main-thread work in either, each
// item of the main queue and Qt's layout and painting timed on their own. Medians over the
// iterations, in this thread's CPU milliseconds.
void BM_ItemsPageOpen(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto& p = program(count, true);
    QWidget* frame = p.windows.frameOf(*StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow());
    bench::MainThreadStops stops(p.loop);
    std::vector<double> build;
    std::vector<double> landing;
    std::vector<double> longest;
    for (auto _ : state) {
        p.defaults.set("preferences_selected_tab", platform::PropertyValue(rawValue(PreferenceTab::general)));
        p.settle();
        stops.reset(true);
        stops.time(
            [&] {
                p.defaults.set("preferences_selected_tab", platform::PropertyValue(rawValue(PreferenceTab::items)));
            },
            false);
        stops.time([] { QCoreApplication::processEvents(); });
        stops.time([&] { benchmark::DoNotOptimize(frame->grab()); });
        build.push_back(stops.total);
        p.landScan(stops, *frame);
        landing.push_back(stops.total);
        longest.push_back(stops.longest);
    }
    checkListed(state, p.page(), count);
    state.counters["build_ms"] = bench::median(build);
    state.counters["landing_ms"] = bench::median(landing);
    state.counters["longest_stop_ms"] = bench::median(longest);
    state.SetComplexityN(count);
}

// One rendering: the listing rules and every row shown again.
void render(benchmark::State& state, bool native)
{
    const int count = static_cast<int>(state.range(0));
    auto& p = program(count, native);
    auto& page = p.page();
    if (!checkListed(state, page, count))
        return;
    for (auto _ : state) {
        page.render();
        QCoreApplication::processEvents();
    }
    if (checkListed(state, page, count))
        state.SetComplexityN(count);
}
void BM_ItemsPageRender(benchmark::State& state)
{
    render(state, true);
}
void BM_ItemsPageRenderSeparators(benchmark::State& state)
{
    render(state, false);
}

// One keystroke that narrows the list to the applications whose number starts with 1, and the
// one that widens it to every application again.
void BM_ItemsPageKeystroke(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto& p = program(count, true);
    auto& page = p.page();
    if (!checkListed(state, page, count))
        return;
    const QString narrow = QStringLiteral("application 1");
    const QString wide = QStringLiteral("application ");
    bool narrowNext = true;
    for (auto _ : state) {
        page.setSearchText(narrowNext ? narrow : wide);
        QCoreApplication::processEvents();
        narrowNext = !narrowNext;
    }
    page.setSearchText(QString());
    QCoreApplication::processEvents();
    state.SetComplexityN(count);
}

// Painting the whole window with every row into an image.
void BM_ItemsPagePaint(benchmark::State& state)
{
    auto& p = program(static_cast<int>(state.range(0)), true);
    QWidget* frame = p.windows.frameOf(*StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow());
    for (auto _ : state)
        benchmark::DoNotOptimize(frame->grab());
}

// In this order, so each size and engine starts its program once.
BENCHMARK(BM_ItemsPageBuild)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPageOpen)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(5)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPageRender)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPageKeystroke)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPagePaint)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPageRenderSeparators)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
