#pragma once

#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "statusbar/StatusBarController.h"
#include "tests/statusbar/CountingCoach.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/WindowFixture.h"

#include <string>

namespace tovalin::testing {

/// The plain machine with the program's bar built on it, onboarding done; the simulated windows
/// show its notices.
class BarFixture : public WindowFixture {
protected:
    StatusBarController& start(int osMajor = 27, bool nativeEngine = false)
    {
        auto scenario = plainScenario(osMajor);
        scenario.menuBarFramework.present = nativeEngine;
        desktop.load(scenario);
        OnboardingStore::finish();
        auto& bar = StatusBarController::shared();
        desktop.settle();
        return bar;
    }

    /// Stores the own items' positions right of every other application's item, so folding has
    /// something to hide. Call before `start`.
    void placeOwnItemsRightOfOthers() { testing::placeOwnItemsRightOfOthers(defaults); }

    /// Lays out `presentation` the way the expand and collapse operations do.
    void show(StatusBarController& bar, MenuBarPresentation presentation)
    {
        bar.setStartupCollapseAllowed(true);
        bar.setExpandedRequest(
            presentation != MenuBarPresentation::collapsed, presentation == MenuBarPresentation::deepExpanded);
        bar.applyVisibilityNow();
        desktop.settle();
    }

    /// The rendered bar from the first own item on.
    std::string ownBar()
    {
        desktop.settle();
        return desktop.menuBarText();
    }
};

} // namespace tovalin::testing
