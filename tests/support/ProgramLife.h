#pragma once

#include "app/OnboardingStore.h"
#include "platform/PropertyValue.h"
#include "program/AppDelegate.h"
#include "tests/support/SimulatedProgram.h"

#include <filesystem>
#include <functional>
#include <utility>

namespace tovalin::testing {

/// One run of the whole program (on the default laptop unless a scenario is given), launched as its
/// delegate launches it, over the settings an earlier run left, onboarding done. Runs one after another over the
/// settings each left are restarts: the bar is built only at `launch`, so what watches the desktop can be in place
/// before the first layout. With `keptPositions`, other applications' items stand where the run before left
/// them (see BasicSimulatedProgram).
struct ProgramLife {
    explicit ProgramLife(const platform::PropertyValue::Dictionary& settings,
        sim::Scenario scenario = sim::defaultScenario(), std::filesystem::path keptPositions = {})
        : program(std::move(scenario), std::move(keptPositions))
    {
        for (const auto& [key, value] : settings)
            program.defaults.set(key, value);
        program.desktop.attachWindowSystem(&program.windows);
        OnboardingStore::finish();
    }
    ~ProgramLife()
    {
        delegate.applicationWillTerminate();
        program.desktop.attachWindowSystem(nullptr);
    }
    ProgramLife(const ProgramLife&) = delete;
    ProgramLife& operator=(const ProgramLife&) = delete;

    /// Launches the program and lets its start-up run.
    void launch()
    {
        delegate.applicationDidFinishLaunching();
        program.loop.advance(4);
        program.desktop.settle();
    }

    /// What the run leaves for the next one.
    platform::PropertyValue::Dictionary settings() const { return program.defaults.dictionaryRepresentation(); }

    SimulatedProgram program;
    AppDelegate delegate{program.env};
};

/// A first run on `scenario`: launched, it searches and folds; `folded` is shown it half a minute
/// on, before it quits. What it leaves for the next run.
inline platform::PropertyValue::Dictionary firstRunSettings(
    sim::Scenario scenario, const std::function<void(ProgramLife&)>& folded)
{
    ProgramLife first({}, std::move(scenario));
    first.launch();
    first.program.loop.advance(30);
    folded(first);
    return first.settings();
}

} // namespace tovalin::testing
