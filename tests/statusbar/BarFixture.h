#pragma once

#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "statusbar/StatusBarController.h"
#include "tests/statusbar/CountingCoach.h"
#include "tests/support/BorrowingShelf.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tovalin::testing {

/// Brings the bar into `presentation` through the operations a user reaches: start-up finished
/// (which allows folding), then a collapse or an expansion.
inline void requestPresentation(StatusBarController& bar, MenuBarPresentation presentation)
{
    if (!StatusBarControllerTestSeam(bar).startupCollapseAllowed())
        bar.finishStartup();
    if (presentation == MenuBarPresentation::collapsed)
        bar.collapseBar(CollapseReason::explicitToggle);
    else
        bar.expandBar(presentation == MenuBarPresentation::deepExpanded, true);
}

/// Drags the divider right of the arrow so that the own order reads wrong and stays wrong: a first
/// break is mended by the repair a refused collapse offers, which also spends the launch's
/// automatic repair, so a second break within 600 s meets neither. Leaves the bar fully open.
inline void breakOwnOrderPastItsRepairs(StatusBarController& bar, sim::SimulatedDesktop& desktop)
{
    if (!StatusBarControllerTestSeam(bar).startupCollapseAllowed())
        bar.finishStartup();
    for (int round = 0; round < 2; ++round) {
        bar.expandBar(true, true);
        // Checks already scheduled (start-up, collapses) read the order while it is still right.
        desktop.advance(1);
        ASSERT_TRUE(desktop.commandDrag("tovalin_always_hidden_separator", "tovalin_toggle"));
        desktop.advance(2);
        ASSERT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), false) << desktop.menuBarText();
        if (round == 0) {
            bar.collapseBar(CollapseReason::explicitToggle);
            desktop.advance(1);
            ASSERT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), true)
                << "the offered repair " << desktop.menuBarText();
        }
    }
}

/// The plain machine with the program's bar built on it, onboarding done; the simulated windows
/// show its notices, and the Icon Shelf is a double that only borrows and returns the bar.
class BarFixture : public WindowFixture {
protected:
    // The shelf's panel is not the bar's business here.
    BarFixture() { env.install<IconShelfSeam>(std::make_shared<BorrowingShelf>()); }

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

    void show(StatusBarController& bar, MenuBarPresentation presentation)
    {
        requestPresentation(bar, presentation);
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
