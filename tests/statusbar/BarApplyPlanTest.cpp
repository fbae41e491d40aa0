/*
 * Hands planBarApply one reading of the bar at a time and checks the plan it returns. Without the
 * native engine the plan has no engine step and folds by stretching the fold separator to the
 * collapsed length. With the engine, a step and an allow-list do the folding, and the separator
 * has no length unless a placement needs it seen.
 */
#include "statusbar/BarApplyPlan.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using P = MenuBarPresentation;
using Sizing = PublicCollapseSizing;
using Step = NativeEngineStep;

namespace {

// Passed in as the length of an expanded separator; among these cases only a placement under the
// engine gives it back.
constexpr double kExpanded = 16;

bool contains(const std::vector<std::string>& list, std::string_view id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

TEST(BarApplyPlan, TheEngineStepTheCollapsedLengthAndThePlacementSeparatorsFollowTheReading)
{
    struct Case {
        const char* name;
        bool native;
        P presentation;
        Sizing sizing;
        bool placementShown;
        std::optional<std::string> externalMenu;
        Step step;
        // Planned under the engine as well, though the fold separator does not take it there:
        // those rows expect 3024 beside a fold length of 0 or 16.
        double collapsedLength;
        /// The fold separator's planned length and whether the allow-list holds the shelf's
        /// application.
        double foldLength;
        bool allowsExternal = false;
    };
    const std::string mail = "com.example.mail";
    const Case cases[] = {
        {"folded on the calibrated spacers: the calibration's length", false, P::collapsed, Sizing::statusRegion, false,
            std::nullopt, Step::none, 700, 700},
        {"folded on the legacy spacers: twice the widest screen", false, P::collapsed, Sizing::legacy, false,
            std::nullopt, Step::none, 3024, 3024},
        {"a placement changes nothing on the spacers", false, P::collapsed, Sizing::statusRegion, true, std::nullopt,
            Step::none, 700, 700},
        {"everything shown by the engine", true, P::deepExpanded, Sizing::legacy, false, std::nullopt,
            Step::showEverything, 3024, 0},
        {"folded by the engine, the shelf's application let through", true, P::collapsed, Sizing::legacy, false, mail,
            Step::allowOnly, 3024, 0, true},
        {"a placement shows the engine's separators", true, P::collapsed, Sizing::legacy, true, std::nullopt,
            Step::allowOnly, 3024, kExpanded},
    };
    for (const auto& c : cases) {
        // Built afresh for each case, so nothing carries over. Both measures are filled in for
        // every row and the sizing picks one: the calibrated 700, or twice the widest screen, 2 ×
        // 1512 = 3024.
        BarApplyReading reading;
        reading.nativeEngine = c.native;
        reading.presentation = c.presentation;
        reading.sizing = c.sizing;
        reading.placementShown = c.placementShown;
        reading.externalMenuBundleID = c.externalMenu;
        reading.calibratedCollapseLength = 700;
        reading.widestScreenWidth = 1512;
        const auto plan = planBarApply(reading, kExpanded);
        EXPECT_EQ(plan.nativeStep, c.step) << c.name;
        EXPECT_EQ(plan.collapsedLength, c.collapsedLength) << c.name;
        EXPECT_EQ(plan.separators.normalSeparatorLength, c.foldLength) << c.name;
        // Checked in every row, so the application must also be absent wherever no external menu
        // names it.
        EXPECT_EQ(contains(plan.allowed, mail), c.allowsExternal) << c.name;
    }
}
