#pragma once

#include "app/OnboardingStore.h"
#include "iconshelf/MenuBarAccessController.h"
#include "platform/sim/SimulatedWindow.h"
#include "program/AppDelegate.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/WindowFixture.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tovalin::testing {

/// The program started on the default notched laptop with onboarding done (the bar folded), its
/// windows on the simulated window server (hosted by Qt when `Base` is the Qt fixture), and the
/// Icon Shelf reached as the program reaches it.
template <class Base> class BasicShelfFixture : public Base {
protected:
    using Base::defaults;
    using Base::desktop;
    using Base::env;
    using Base::log;
    using Base::loop;
    using Base::windows;

    BasicShelfFixture() { desktop.attachWindowSystem(&simulatedWindows()); }
    ~BasicShelfFixture() override { desktop.attachWindowSystem(nullptr); }

    sim::SimulatedWindowSystem& simulatedWindows()
    {
        if constexpr (std::is_same_v<decltype(windows), sim::SimulatedWindowSystem>)
            return windows;
        else
            return windows.simulated();
    }

    /// Call first; `adjust` changes the default machine before the program starts. Items the
    /// bar does not show can be read (just off the screen's left edge) unless `adjust` says not.
    void launch(const std::function<void(sim::Scenario&)>& adjust = {})
    {
        auto scenario = sim::defaultScenario();
        scenario.options.hiddenItemsReading = sim::HiddenItemsReading::offscreenLeft;
        if (adjust)
            adjust(scenario);
        desktop.load(scenario);
        OnboardingStore::finish();
        delegate.applicationDidFinishLaunching();
        loop.advance(4);
        desktop.settle();
    }

    MenuBarAccessController& shelf() { return MenuBarAccessController::shared(); }
    MenuBarAccessModel& model() { return shelf().model(); }

    /// Opens the shelf with a click on the arrow (the notch routes it to the shelf) and lets
    /// its scan finish.
    void clickArrow()
    {
        ASSERT_TRUE(desktop.click("tovalin_toggle"));
        settle();
    }
    void settle(double seconds = 1.0)
    {
        loop.advance(seconds);
        desktop.settle();
    }
    void press(std::string_view chord)
    {
        ASSERT_TRUE(desktop.pressKeyChord(chord)) << chord;
        loop.runUntilIdle();
    }

    std::vector<std::string> shownNames()
    {
        std::vector<std::string> out;
        for (const auto* item : model().filtered())
            out.push_back(item->entry.appName);
        return out;
    }
    int count(std::string_view category, std::string_view fragment)
    {
        const auto lines = log.lines(category);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }
    std::shared_ptr<sim::SimulatedWindow> panel()
    {
        return std::dynamic_pointer_cast<sim::SimulatedWindow>(shelf().panel());
    }

    AppDelegate delegate{env};
};

using ShelfControllerFixture = BasicShelfFixture<WindowFixture>;

} // namespace tovalin::testing
