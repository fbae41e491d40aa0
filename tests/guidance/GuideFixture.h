#pragma once

#include "app/OnboardingStore.h"
#include "guidance/PlacementGuideController.h"
#include "model/StatusItemManager.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "statusbar/StatusBarController.h"
#include "tests/statusbar/CountingCoach.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/WindowFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::testing {

/// The plain machine (own items right of "App A", "App B" and "App C", so all three sit left of the divider) with
/// the bar built and allowed to collapse, onboarding done, and the placement guide. `Windows` is
/// the simulated window system for logic tests or the Qt host for view tests.
template <class Windows> class BasicGuideFixture : public BasicWindowFixture<Windows> {
protected:
    using Base = BasicWindowFixture<Windows>;
    using Base::defaults;
    using Base::desktop;
    using Base::env;
    using Base::log;

    static constexpr std::string_view A = "com.example.A";

    /// `positions` are the stored places of the arrow, the fold separator and the divider.
    /// `adjust`, when given, changes the machine before it is loaded.
    StatusBarController& start(int osMajor = 25, bool nativeEngine = false, bool onboarded = true,
        std::array<double, 3> positions = {1, 2, 3}, const std::function<void(sim::Scenario&)>& adjust = {})
    {
        auto scenario = plainScenario(osMajor);
        // Owner names of one letter match no application; give them real names.
        for (auto& app : scenario.apps) {
            if (app.name.size() == 1)
                app.name = "App " + app.name;
        }
        scenario.menuBarFramework.present = nativeEngine;
        scenario.apps.insert(scenario.apps.end(), extraApps.begin(), extraApps.end());
        if (adjust)
            adjust(scenario);
        desktop.load(scenario);
        env.template install<FirstLaunchCoachSeam>(coach);
        const char* names[] = {"tovalin_toggle", "tovalin_separator", "tovalin_always_hidden_separator"};
        for (int i = 0; i < 3; ++i)
            defaults.set(platform::preferredPositionKey(names[i]), platform::PropertyValue(positions[i]));
        if (onboarded)
            OnboardingStore::finish();
        auto& bar = StatusBarController::shared();
        bar.finishStartup();
        desktop.settle();
        return bar;
    }

    PlacementGuideController& guide() { return PlacementGuideController::shared(); }
    StatusItemManager& inventory() { return StatusItemManager::shared(); }
    const std::optional<PlacementGuideSession>& session() { return guide().session().get(); }

    MenuBarAppItem::Ptr item(std::string_view bundleID)
    {
        for (const auto& i : inventory().items())
            if (i->bundleId() == bundleID)
                return i;
        return nullptr;
    }

    /// Stages the choice and opens its session, as the tier picker does.
    void chooseTier(std::string_view bundleID, ItemCategory category)
    {
        inventory().prepareTierGuide(bundleID, category);
        guide().startApp(bundleID, item(bundleID)->name(), category);
    }

    /// Advances in poll-sized steps until the session reads detected; false after `limit` s.
    bool advanceUntilDetected(double limit = 3)
    {
        for (double t = 0; t < limit; t += 0.1) {
            if (session() && session()->detected)
                return true;
            desktop.advance(0.1);
        }
        return session() && session()->detected;
    }

    int count(std::string_view fragment) { return log.count("menubar", fragment); }

    std::shared_ptr<CountingCoach> coach = std::make_shared<CountingCoach>();
    /// Applications the machine has besides the plain ones (set before `start`).
    std::vector<sim::AppSetup> extraApps;
};

using GuideFixture = BasicGuideFixture<sim::SimulatedWindowSystem>;

} // namespace tovalin::testing
