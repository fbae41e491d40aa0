// The Menu Bar Items page with 300 listed applications, its real widgets on Qt's offscreen
// platform: building the page, one rendering, and one keystroke in its search. Each measured step
// includes Qt's layout pass (posted events processed); painting is measured on its own.

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "app/PreferenceTab.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedTextMeasurer.h"
#include "platform/sim/VirtualRunLoop.h"
#include "preferences/views/ItemRuleRowView.h"
#include "preferences/views/ItemRulesListBox.h"
#include "preferences/views/ItemRulesSettingsView.h"
#include "preferences/views/PreferencesView.h"
#include "program/AppViews.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace tovalin;

namespace {

constexpr int kListed = 300;

// 300 accessory applications with the native engine, so every one is listed.
sim::Scenario listedApps()
{
    sim::Scenario s;
    s.name = "300 listed applications";
    s.osMajorVersion = 27;
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    s.menuBarFramework.present = true;
    for (int i = 0; i < kListed; ++i) {
        sim::AppSetup app;
        app.bundleIdentifier = "com.vendor" + std::to_string(i % 40) + ".App" + std::to_string(i);
        app.name = "Application " + std::to_string(i);
        app.activationPolicy = platform::ActivationPolicy::accessory;
        app.activatesOnLaunch = false;
        s.apps.push_back(app);
    }
    return s;
}

/// The program on that machine with the preferences window open on the Menu Bar Items page.
struct Program {
    Program()
    {
        desktop.attachNotificationCenter(&env.notifications());
        installImplementations(env);
        installAppViews(env);
        OnboardingStore::finish();
        defaults.set("preferences_selected_tab", platform::PropertyValue(rawValue(PreferenceTab::items)));
        StatusBarController::shared().openPreferences();
        settle();
    }
    ~Program() { desktop.attachNotificationCenter(nullptr); }

    PlatformServices services()
    {
        PlatformServices s{&loop, &loop, &defaults, &log, &system};
        desktop.provideServices(s);
        s.windowSystem = &windows;
        s.textMeasurer = &text;
        return s;
    }
    void settle()
    {
        loop.runUntilIdle();
        QCoreApplication::processEvents();
    }
    ItemRulesSettingsView& page()
    {
        auto window = StatusBarController::shared().preferencesWindow();
        auto* root = dynamic_cast<PreferencesView*>(windows.contentOf(*window));
        return *dynamic_cast<ItemRulesSettingsView*>(root->page());
    }

    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop{sim::DesktopHost::onVirtualLoop(loop, defaults, system), listedApps()};
    qt::QtWindowSystem windows{desktop.screens(), desktop.workspace()};
    sim::SimulatedTextMeasurer text;
    Environment env{services()};
};

Program& program()
{
    static auto* shared = new Program;
    return *shared;
}

void checkListed(benchmark::State& state, ItemRulesSettingsView& page)
{
    const auto rows = page.listBox() ? page.listBox()->shownRows().size() : 0;
    state.counters["rows"] = static_cast<double>(rows);
    if (rows < kListed)
        state.SkipWithError("fewer rows than applications listed");
}

// Making the page: every row built.
void BM_ItemsPageBuild(benchmark::State& state)
{
    auto& p = program();
    for (auto _ : state) {
        ItemRulesSettingsView page(p.env);
        page.resize(680, 560);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.listBox());
    }
}
BENCHMARK(BM_ItemsPageBuild)->Unit(benchmark::kMillisecond);

// One rendering: the listing rules and every row shown again.
void BM_ItemsPageRender(benchmark::State& state)
{
    auto& p = program();
    auto& page = p.page();
    for (auto _ : state) {
        page.render();
        QCoreApplication::processEvents();
    }
    checkListed(state, page);
}
BENCHMARK(BM_ItemsPageRender)->Unit(benchmark::kMillisecond);

// One keystroke that narrows the list from 300 rows to 11, and the one that widens it again.
void BM_ItemsPageKeystroke(benchmark::State& state)
{
    auto& p = program();
    auto& page = p.page();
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
}
BENCHMARK(BM_ItemsPageKeystroke)->Unit(benchmark::kMillisecond);

// Painting the whole window with every row into an image.
void BM_ItemsPagePaint(benchmark::State& state)
{
    auto& p = program();
    QWidget* frame = p.windows.frameOf(*StatusBarController::shared().preferencesWindow());
    for (auto _ : state)
        benchmark::DoNotOptimize(frame->grab());
}
BENCHMARK(BM_ItemsPagePaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
