/*
 * Reads the fold separator on a simulated desktop and checks the layout verdict that each state of
 * the menu bar leads to. The fixture brings the bar to rest at a known length, and each test first
 * takes a reading at 16 pt as its baseline. A test then changes the desktop, by resizing an item
 * or setting an option, and takes a second reading. The two readings go together into the policy's
 * input, so the baseline has to be read before the change: taken after it, there would be no
 * difference to judge.
 */
#include "app/OnboardingStore.h"
#include "calibration/SeparatorLayoutPolicy.h"
#include "calibration/SeparatorMeasurement.h"
#include "platform/StatusBar.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tovalin;
using namespace tovalin::testing;
using Verdict = MenuBarVisibilityPolicy::SeparatorLayoutVerdict;

namespace {

/// The program's bar on a 1512 pt screen (item length cap 740) with the front application's
/// menus ending at 800, own items right of every other item and the shelf shown, so the fold
/// separator stands at 16 pt as a probe's baseline finds it.
class SeparatorReadingOnTheDesktop : public DesktopFixture {
protected:
    // The order matters: the menu width goes in before the scenario is loaded, the stored
    // positions and the finished onboarding before the bar starts up, and the desktop settles
    // last, so a test's first reading starts from a bar at rest.
    void SetUp() override
    {
        auto scenario = plainScenario();
        scenario.apps[1].menusWidth = 800;
        desktop.load(scenario);
        placeOwnItemsRightOfOthers(defaults);
        OnboardingStore::finish();
        bar = &StatusBarController::shared();
        bar->finishStartup();
        bar->expandBar(false, true);
        desktop.settle();
    }

    platform::StatusItem& fold() { return *StatusBarControllerTestSeam(*bar).separatorStatusItem(); }

    /// One reading of the fold separator as the calibration takes it, 0.2 s after its length was set.
    std::optional<SeparatorMeasurement> read(double length)
    {
        fold().setLength(length);
        // The wait decides some verdicts: frames that lag by 0.5 s still show the old length after
        // 0.2 s, while frames without that lag have followed.
        desktop.advance(0.2);
        // The arrow may have no window. Its frame is then passed as absent rather than as an empty
        // rectangle.
        const auto* arrowWindow = bar->statusItem()->button()->window();
        return measureSeparator(fold(), length, bar->arrowButtonScreenRect(),
            arrowWindow ? std::optional(arrowWindow->frame()) : std::nullopt);
    }

    /// The probe's verdict against the 16 pt baseline, judged as the cliff search judges it.
    Verdict judge(const SeparatorMeasurement& baseline, const SeparatorMeasurement& probe, double length)
    {
        MenuBarVisibilityPolicy::SeparatorLayoutReading r;
        r.baselineArrowFacingEdge = baseline.arrowFacingEdge;
        r.probedArrowFacingEdge = probe.arrowFacingEdge;
        // Both widths come from the one chosen width, so a verdict here cannot rest on the window
        // and the button disagreeing.
        r.windowWidth = probe.chosenWidth;
        r.buttonWidth = probe.chosenWidth;
        r.requestedLength = length;
        r.pinTolerance = 24;
        r.baselineLeadingEdge = baseline.leadingEdge;
        r.probedLeadingEdge = probe.leadingEdge;
        // Fixed at 16, so the baseline passed in must come from read(16).
        r.baselineLength = 16;
        r.baselineToggleAnchor = baseline.toggleAnchor;
        r.probedToggleAnchor = probe.toggleAnchor;
        return MenuBarVisibilityPolicy::classifySeparatorLayout(r);
    }

    // Set by SetUp and not owned: it points at the shared controller.
    StatusBarController* bar = nullptr;
};

} // namespace

namespace {

struct VerdictCase {
    const char* name;
    double length;
    // Runs between the baseline and the probe, so its effect shows in the probe alone.
    std::function<void(sim::SimulatedDesktop&)> cause;
    Verdict expected;
};

class EachVerdictOnTheDesktop : public SeparatorReadingOnTheDesktop,
                                public ::testing::WithParamInterface<VerdictCase> { };

} // namespace

TEST_P(EachVerdictOnTheDesktop, FromARealReadingUnderTheOptionThatCausesIt)
{
    const auto& c = GetParam();
    const auto baseline = read(16);
    // The baseline must be usable, but the probe need only exist, because some cases expect a
    // reading that cannot be judged.
    ASSERT_TRUE(baseline && baseline->usable);
    c.cause(desktop);
    const auto probe = read(c.length);
    ASSERT_TRUE(probe);
    EXPECT_EQ(judge(*baseline, *probe, c.length), c.expected) << sampleText(*probe);
}

// The lengths pick the verdict: 748 is 8 over the cap of 740. 600 is under it, but right of the
// menus there are only 1512 - 800 = 712 pt, which leaves 112 for all the other items. In the last
// row, 80 less the shortfall of 36 is 44, more than the baseline's 16 but short of the request, so
// the growth is seen yet incomplete.
INSTANTIATE_TEST_SUITE_P(Verdicts, EachVerdictOnTheDesktop,
    ::testing::Values(VerdictCase{"grownInPlace", 200, [](sim::SimulatedDesktop&) {}, Verdict::laidOut},
        VerdictCase{"longerThanTheLengthCap", 748, [](sim::SimulatedDesktop&) {}, Verdict::ejected},
        VerdictCase{"crossingTheMenusWhichGiveWay", 600, [](sim::SimulatedDesktop&) {}, Verdict::menusEvicted},
        VerdictCase{"theClockGrowsAndTheWholeGroupShifts", 200,
            [](sim::SimulatedDesktop& d) {
                // A failed assertion here leaves only the lambda; the test body still goes on to
                // take the probe.
                ASSERT_TRUE(d.resizeItem("Clock", 160));
                // The shelf follows the shift with a layout of its own and checks it before the probe.
                d.advance(1);
            },
            Verdict::shifted},
        VerdictCase{"framesLagTheLengthChange", 200,
            [](sim::SimulatedDesktop& d) {
                // Window and button both lag, so neither source can supply the new frame within
                // the 0.2 s wait.
                d.options().layoutLatency = 0.5;
                d.options().buttonLatency = 0.5;
            },
            Verdict::unread},
        VerdictCase{"framesNeverUpdate", 200,
            [](sim::SimulatedDesktop& d) {
                // Only the separator's frames are frozen. Unlike the lag above, no longer wait
                // would bring the new ones.
                d.options().staleWindowItems.insert("tovalin_separator");
                d.options().staleButtonItems.insert("tovalin_separator");
            },
            Verdict::unread},
        VerdictCase{"aGrowthTheBarNeverFinishes", 80,
            [](sim::SimulatedDesktop& d) { d.options().lengthShortfall["tovalin_separator"] = 36; },
            Verdict::untracked}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST_F(SeparatorReadingOnTheDesktop, ASeparatorInTheArrowsHostCannotBeOrdered)
{
    const auto own = read(16);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->orderKnown);
    EXPECT_TRUE(own->separatorLeftOfToggle);

    // With the button host shared, the order has to come from the windows, which the source check
    // below confirms.
    desktop.options().sharedButtonHosts["tovalin_separator"] = "tovalin_toggle";
    const auto buttonShared = read(16);
    ASSERT_TRUE(buttonShared);
    EXPECT_TRUE(buttonShared->orderKnown) << "the windows still tell: " << sampleText(*buttonShared);
    EXPECT_EQ(buttonShared->source, MeasurementSource::window);

    // The button option stays set, so now neither the button nor the window can tell the separator
    // from the arrow.
    desktop.options().sharedWindowHosts["tovalin_separator"] = "tovalin_toggle";
    const auto shared = read(16);
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->sharedHost) << sampleText(*shared);
    EXPECT_FALSE(shared->orderKnown);
    EXPECT_FALSE(shared->usable);
    // Judged at the baseline's own length, so the verdict owes nothing to a length change.
    EXPECT_EQ(judge(*own, *shared, 16), Verdict::unread);
}
