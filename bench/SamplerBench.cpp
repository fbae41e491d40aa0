#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "platform/Event.h"
#include "statusbar/MenuBarSampler.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/FakeSamplerHost.h"
#include "tests/support/SimulatedProgram.h"

#include <benchmark/benchmark.h>

using namespace tovalin;

namespace {

/// One tick of the five-per-second sampler on an open shelf with the pointer in the menu bar:
/// pointer test over the screens, drag state, three own frames and the gap tracker.
void samplingTick(benchmark::State& state)
{
    testing::SimulatedProgram program(testing::plainScenario());
    auto& desktop = program.desktop;

    testing::FakeSamplerHost bar;
    bar.toggle = testing::makeOwnItem(desktop.statusBar(), 24, "tovalin_toggle");
    bar.fold = testing::makeOwnItem(desktop.statusBar(), 16, "tovalin_separator");
    bar.divider = testing::makeOwnItem(desktop.statusBar(), 16, "tovalin_always_hidden_separator");
    desktop.settle();
    desktop.movePointer(platform::Point{700, 975});
    MenuBarSampler sampler(program.env, bar);
    for (auto _ : state)
        sampler.tick();
    benchmark::DoNotOptimize(bar.presenceNotes);
}
BENCHMARK(samplingTick);

/// The real controller on `program` with the bar folded, past the collapse's verification and
/// every settling timer, so that only the periodic work remains.
StatusBarController& settledFolded(testing::SimulatedProgram& program, benchmark::State& state)
{
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.finishStartup();
    bar.collapseBar(CollapseReason::explicitToggle);
    program.loop.advance(30.0);
    if (bar.isExpanded().get())
        state.SkipWithError("the bar did not fold");
    return bar;
}

/// What the idle program does five times a second: one sampling tick of the real controller with
/// the bar folded and settled, turned by the run loop (the presentation read with the own items'
/// order check, and the fold separator's edge watched; every fifth tick's turn also runs the look
/// at the front application's menus).
void foldedSamplingTick(benchmark::State& state)
{
    testing::SimulatedProgram program(testing::plainScenario());
    settledFolded(program, state);
    for (auto _ : state)
        program.loop.advance(0.2);
}
BENCHMARK(foldedSamplingTick);

/// What the idle program adds once a second while folded with Accessibility trusted: one look at
/// the front application's menus (Files on the default laptop, the system menu and seven titles),
/// which finds their last title where it was.
void foldedFrontMenusWatch(benchmark::State& state)
{
    testing::SimulatedProgram program(testing::firstLaunchScenario());
    auto& bar = settledFolded(program, state);
    bool watching = true;
    for (auto _ : state)
        watching = bar.calibration().watchFrontMenus() != CollapseCalibration::FrontMenusLook::unread && watching;
    if (!watching)
        state.SkipWithError("the menus could not be read");
}
BENCHMARK(foldedFrontMenusWatch);

} // namespace
