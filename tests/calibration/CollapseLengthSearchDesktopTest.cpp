// The cliff search on the simulated desktop, on the virtual clock: the default laptop's first
// start and the next one.

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthCache.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// One run of the program on the default laptop over settings that outlive it, onboarding done,
/// so the start-up collapse folds the bar.
struct ProgramRun {
    explicit ProgramRun(platform::MemoryUserDefaults& settings)
        : defaults(settings)
    {
        desktop.attachNotificationCenter(&env.notifications());
        installImplementations(env);
        OnboardingStore::finish();
        bar = &StatusBarController::shared();
        bar->finishStartup();
    }
    ~ProgramRun() { desktop.attachNotificationCenter(nullptr); }

    PlatformServices services()
    {
        PlatformServices s{&loop, &loop, &defaults, &log, &system};
        desktop.provideServices(s);
        return s;
    }

    int count(std::string_view category, std::string_view fragment) const
    {
        const auto lines = log.lines(category);
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
    }

    platform::UserDefaults& defaults;
    sim::VirtualRunLoop loop;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop{sim::DesktopHost::onVirtualLoop(loop, defaults, system), firstLaunchScenario()};
    Environment env{services()};
    StatusBarController* bar = nullptr;
};

/// ⌈log2((U − 32) / 8)⌉: the probes bisection needs from the lower bound to the upper bound U.
int bisectionBound(double upper)
{
    return static_cast<int>(std::ceil(std::log2((upper - MenuBarVisibilityPolicy::collapseSearchLowerBound) / 8)));
}

} // namespace

TEST(CollapseLengthSearchOnTheDefaultLaptop, AFirstStartSearchesOnceAndTheNextStartReusesWhatItFound)
{
    platform::MemoryUserDefaults settings;
    double settled = 0;
    {
        ProgramRun first(settings);
        const double width = 1512;
        const double upper = MenuBarVisibilityPolicy::collapseSearchUpperBound(width);
        // The simulated bar ejects an item longer than its cap: that is the true cliff.
        const double cliff = std::floor(width / 2) - first.desktop.options().lengthCapOffset;
        first.loop.advance(5);

        EXPECT_EQ(first.count("menubar", "search begin"), 1);
        EXPECT_EQ(first.count("state", "cliff probe="), bisectionBound(upper)) << "no probe wasted";
        EXPECT_EQ(first.count("menubar", "retry="), 0);
        const auto record = first.bar->calibration().cliffRecordForThisArrangement();
        ASSERT_TRUE(record);
        settled = record->length;
        const double target = std::min(cliff, upper);
        EXPECT_LE(settled, target);
        EXPECT_GT(settled, target - 8);
        // A cliff far below the bound would be stored but never trusted by the length choice:
        // the simulated laptop has to keep its cliff where a real one is.
        EXPECT_GE(settled, upper - MenuBarVisibilityPolicy::screenCliffMenuMargin);
        EXPECT_EQ(first.bar->separatorStatusItem()->length(), settled) << "the collapse folds at the found length";
        EXPECT_EQ(first.count("state", "cliff settled="), 1);
        EXPECT_GT(record->pinnedGap, 0);
    }
    ProgramRun second(settings);
    second.loop.advance(5);
    EXPECT_EQ(second.count("menubar", "search begin"), 0);
    EXPECT_EQ(second.bar->separatorStatusItem()->length(), settled);
}
