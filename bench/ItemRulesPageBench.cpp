// The Menu Bar Items page with 100, 300 and 1,000 listed applications, its real widgets on Qt's
// offscreen platform: building the page, one rendering, and one keystroke in its search. Each
// measured step includes Qt's layout pass (posted events processed); painting is measured on its
// own.

#include "app/OnboardingStore.h"
#include "app/PreferenceTab.h"
#include "bench/GrowthReporter.h"
#include "platform/qt/QtWindowSystem.h"
#include "preferences/views/ItemRuleRowView.h"
#include "preferences/views/ItemRulesListBox.h"
#include "preferences/views/ItemRulesSettingsView.h"
#include "preferences/views/PreferencesView.h"
#include "program/AppViews.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/SimulatedProgram.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace tovalin;

namespace {

// The goals at 300 listed applications: a keystroke within a frame's share, the page within a
// glance; both growing no faster than linearly.
[[maybe_unused]] const bool kKeystrokeGoal = bench::addGoal({"BM_ItemsPageKeystroke", 300, "", 8, "ms", 1.2});
[[maybe_unused]] const bool kBuildGoal = bench::addGoal({"BM_ItemsPageBuild", 300, "", 50, "ms", 1.2});

// `count` accessory applications with a status item each on a system that leaves the menu bar's
// items to the program, so the page lists every one; with the system's allow-list (native) or
// the separators.
sim::Scenario listedApps(int count, bool native)
{
    sim::Scenario s;
    s.name = std::to_string(count) + " listed applications";
    s.osMajorVersion = 25;
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    s.menuBarFramework.present = native;
    for (int i = 0; i < count; ++i) {
        sim::AppSetup app;
        app.bundleIdentifier = "com.vendor" + std::to_string(i % 40) + ".App" + std::to_string(i);
        app.name = "Application " + std::to_string(i);
        app.activationPolicy = platform::ActivationPolicy::accessory;
        app.activatesOnLaunch = false;
        sim::ItemSetup item;
        item.width = 22;
        item.position = 10.0 * (i + 1);
        app.items = {item};
        s.apps.push_back(app);
    }
    return s;
}

/// The program on that machine with the preferences window open on the Menu Bar Items page.
struct Program : testing::BasicSimulatedProgram<qt::QtWindowSystem> {
    Program(int count, bool native)
        : BasicSimulatedProgram(listedApps(count, native))
    {
        installAppViews(env);
        OnboardingStore::finish();
        defaults.set("preferences_selected_tab", platform::PropertyValue(rawValue(PreferenceTab::items)));
        StatusBarController::shared().finishStartup();
        StatusBarController::shared().openPreferences();
        settle();
    }
    ~Program()
    {
        if (auto window = StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow())
            window->close();
        settle();
    }

    void settle()
    {
        loop.runUntilIdle();
        QCoreApplication::processEvents();
    }
    ItemRulesSettingsView& page()
    {
        auto window = StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow();
        auto* root = dynamic_cast<PreferencesView*>(windows.contentOf(*window));
        return *dynamic_cast<ItemRulesSettingsView*>(root->page());
    }
};

/// One program at a time (one environment is current at a time), made anew when the size or
/// the engine changes; its widgets go before the application does.
std::unique_ptr<Program> current;

Program& program(int count, bool native)
{
    static std::pair<int, bool> made{0, false};
    if (!current || made != std::pair{count, native}) {
        current.reset();
        current = std::make_unique<Program>(count, native);
        made = {count, native};
    }
    return *current;
}

/// The rows listed; a run that lists fewer than its applications measures nothing it names.
bool checkListed(benchmark::State& state, ItemRulesSettingsView& page, int count)
{
    const auto rows = page.listBox() ? page.listBox()->shownRows().size() : 0;
    state.counters["rows"] = static_cast<double>(rows);
    if (rows < static_cast<size_t>(count)) {
        state.SkipWithError("fewer rows than applications listed");
        return false;
    }
    return true;
}

// Making the page: every row built.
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
BENCHMARK(BM_ItemsPageRender)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPageKeystroke)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPagePaint)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsPageRenderSeparators)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int result = tovalin::bench::runWithGrowthReport(argc, argv);
    current.reset();
    return result;
}
