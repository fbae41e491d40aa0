#pragma once

#include "app/OnboardingStore.h"
#include "platform/PropertyValue.h"
#include "program/AppDelegate.h"
#include "tests/support/SimulatedProgram.h"

namespace tovalin::testing {

/// One run of the whole program on the default laptop, launched as its delegate launches it, over
/// the settings an earlier run left, onboarding done. Runs one after another over the settings
/// each left are restarts: the bar is built only at `launch`, so what watches the desktop can be
/// in place before the first layout.
struct ProgramLife {
    explicit ProgramLife(const platform::PropertyValue::Dictionary& settings)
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

    SimulatedProgram program{sim::defaultScenario()};
    AppDelegate delegate{program.env};
};

} // namespace tovalin::testing
