/*
 * Checks what a requested collapse may do once earlier attempts have failed. A search together
 * with a step or a bad upper bound spends the budget; decideCollapseBudget then offers a length
 * one step under the bound. If that would hide nothing, it starts afresh for a user past the
 * cooldown and otherwise stays expanded. The timed rules take the current time as an argument, so
 * no clock is involved. Reason strings separate collapses the user drove from automatic ones.
 */
#include "calibration/CollapseBudgetPolicy.h"
#include "calibration/CollapseReason.h"
#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/OwnItemOrderPolicy.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;

TEST(CollapseReasons, WhichReopenTheRepairOfferAndWhichTheUserDrove)
{
    struct Case {
        std::string_view reason;
        bool reopensRepair;
        bool userDriven;
    };
    // The two flags are independent: cancelling the guide is the user's doing yet does not reopen
    // the repair offer, while an idle collapse reopens it without the user. An unknown or empty
    // reason falls to the default, which reopens the offer and does not count as the user.
    const Case cases[] = {
        {CollapseReason::startup, false, false},
        {CollapseReason::explicitToggle, true, true},
        {CollapseReason::menu, true, true},
        {CollapseReason::appIntent, true, true},
        {CollapseReason::shelfTimeout, true, false},
        {CollapseReason::idle, true, false},
        {CollapseReason::frontmost, true, false},
        {CollapseReason::iconShelf, true, false},
        {CollapseReason::iconShelfDiscovery, true, false},
        {CollapseReason::guideCancel, false, true},
        {CollapseReason::guideFinished, false, true},
        {CollapseReason::onboarding, false, false},
        {CollapseReason::cliffRetry, false, false},
        // Beyond the thirteen: the repair's own collapse, an unknown reason, and the exact match.
        {"order-repaired", false, false},
        {"something-new", true, false},
        {"Explicit", true, false},
        {"", true, false},
    };
    // Collects the reasons that have a row, so the loop over CollapseReason::all fails when a
    // reason is added without deciding both flags here.
    std::set<std::string_view> covered;
    for (const auto& c : cases) {
        EXPECT_EQ(collapseAttemptReopensRepair(c.reason), c.reopensRepair) << c.reason;
        EXPECT_EQ(collapseResetsMenusNotice(c.reason), c.userDriven) << c.reason;
        covered.insert(c.reason);
    }
    for (const auto reason : CollapseReason::all)
        EXPECT_TRUE(covered.contains(reason)) << reason;
}

TEST(CollapseBudget, SpentOnceASearchCameWithAStepOrABadBound)
{
    EXPECT_FALSE(collapseBudgetIsSpent(false, false, false));
    // The middle argument is the search. Without it, even a step and a bad bound together leave
    // the budget unspent.
    EXPECT_FALSE(collapseBudgetIsSpent(true, false, true));
    EXPECT_FALSE(collapseBudgetIsSpent(false, true, false));
    EXPECT_TRUE(collapseBudgetIsSpent(true, true, false));
    EXPECT_TRUE(collapseBudgetIsSpent(false, true, true));
}

TEST(CollapseBudget, LengthAfterBadUpperBound)
{
    struct Case {
        const char* name;
        double current;
        std::optional<double> bad, knownGoodMax, expected;
    };
    // The result is the smallest of the present length, the bound less 16, and a known-good
    // maximum that hides something. A bound of 80 gives 64, and a maximum of 50 lowers that to 50.
    // A bound of 40 gives 24 although that hides nothing, so a caller has to check the result
    // before using it.
    const Case cases[] = {
        {"no bad bound", 120, std::nullopt, 100, std::nullopt},
        {"one step below the bound", 120, 80, std::nullopt, 64},
        {"never longer than now", 50, 80, std::nullopt, 50},
        {"bound of 40 leaves nothing that hides", 120, 40, std::nullopt, 24},
        {"known-good maximum caps", 120, 80, 50, 50},
        {"known-good maximum above the candidate", 120, 80, 70, 64},
        {"known-good maximum of 32 does not count", 120, 80, 32, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lengthAfterBadUpperBound(c.current, c.bad, c.knownGoodMax, menuEvictionStep), c.expected) << c.name;
}

TEST(CollapseBudget, NotedBadUpperBoundOnlyFallsAndIgnoresLengthsThatHideNothing)
{
    EXPECT_EQ(notedBadUpperBound(std::nullopt, 80), 80);
    EXPECT_EQ(notedBadUpperBound(100, 80), 80);
    // A later failure at a longer length does not raise the bound: 80 after 60 stays 60. Lengths
    // of 32 or less neither start a bound nor lower one.
    EXPECT_EQ(notedBadUpperBound(60, 80), 60);
    EXPECT_EQ(notedBadUpperBound(std::nullopt, 32), std::nullopt);
    EXPECT_EQ(notedBadUpperBound(60, 20), 60);
    EXPECT_EQ(notedBadUpperBound(std::nullopt, 32.5), 32.5);
}

TEST(CollapseBudget, RetryAndNoticeIntervalsCountFromTheLaterTime)
{
    const double cooldown = collapseRetryCooldown;
    struct Case {
        std::optional<double> recordedAt, lastRetryAt;
        double now;
        bool retry;
    };
    // The cooldown of 600 runs from the later of the two times and ends exactly on the mark: from
    // 1000, 1600 is enough and 1599.9 is not. With 1000 and 1200, 1700 is refused because 500 have
    // passed since the later one. With neither time there is nothing to retry.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 10'000, false},
        {1000, std::nullopt, 1600, true},
        {1000, std::nullopt, 1599.9, false},
        {std::nullopt, 1000, 1600, true},
        {1000, 1200, 1700, false},
        {1200, 1000, 1800, true},
        {1000, 1200, 1800, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shouldRetryCollapsedLength(c.recordedAt, c.lastRetryAt, c.now, cooldown), c.retry)
            << c.recordedAt.value_or(-1) << " " << c.lastRetryAt.value_or(-1) << " " << c.now;

    const double interval = collapseStayExpandedNoticeInterval;
    // A notice not shown before is due at once; after one at 100, the next is due at exactly 160.
    EXPECT_TRUE(shouldRepeatStayExpandedNotice(std::nullopt, 5, interval));
    EXPECT_FALSE(shouldRepeatStayExpandedNotice(100, 159, interval));
    EXPECT_TRUE(shouldRepeatStayExpandedNotice(100, 160, interval));
}

TEST(CollapseBudget, DecisionForACollapseAskedForNow)
{
    using Step = CollapseBudgetStep;
    // A budget spent by a search and a bad bound of 200, recorded at 1000; the collapse is asked
    // for at 1700, past the cooldown.
    auto spent = [] {
        CollapseBudgetFacts f;
        f.didSearch = true;
        f.badUpperBound = 200;
        f.badUpperBoundRecordedAt = 1000;
        f.currentLength = 300;
        f.now = 1700;
        return f;
    };
    // Starts from fresh facts for each row, so a change in one row cannot leak into the next.
    auto with = [&](const std::function<void(CollapseBudgetFacts&)>& change) {
        auto f = spent();
        change(f);
        return f;
    };
    struct Case {
        const char* name;
        CollapseBudgetFacts facts;
        Step step;
        std::optional<double> candidate;
    };
    // startAfresh and keepExpanded still report the candidate they turned down, such as 40 − 16 =
    // 24. For the cooldown, 1700 − 1000 = 700 passes and 1599 − 1000 = 599 does not; a retry at
    // 1200 leaves 500, again too few.
    const Case cases[] = {
        {"nothing spent", CollapseBudgetFacts{}, Step::collapse, std::nullopt},
        {"a search alone spends nothing", with([](CollapseBudgetFacts& f) { f.badUpperBound.reset(); }), Step::collapse,
            std::nullopt},
        {"the native engine spends no lengths", with([](CollapseBudgetFacts& f) { f.nativeEngine = true; }),
            Step::collapse, std::nullopt},
        {"spent by a step and a search, no bad bound", with([](CollapseBudgetFacts& f) {
             // A step and a search do spend the budget, but without a bad bound there is no length
             // to step below, so the collapse goes ahead.
             f.badUpperBound.reset();
             f.didStep = true;
         }),
            Step::collapse, std::nullopt},
        {"one step below the bound", spent(), Step::stepBelowBadBound, 184},
        {"a known-good maximum below the step", with([](CollapseBudgetFacts& f) { f.knownGoodMax = 150; }),
            Step::stepBelowBadBound, 150},
        {"the step would hide nothing, the user past the cooldown", with([](CollapseBudgetFacts& f) {
             f.badUpperBound = 40;
             f.userDriven = true;
         }),
            Step::startAfresh, 24},
        {"the step would hide nothing, not the user", with([](CollapseBudgetFacts& f) { f.badUpperBound = 40; }),
            Step::keepExpanded, 24},
        {"the step would hide nothing, the user within the cooldown", with([](CollapseBudgetFacts& f) {
             f.badUpperBound = 40;
             f.userDriven = true;
             f.now = 1599;
         }),
            Step::keepExpanded, 24},
        {"a later retry restarts the cooldown", with([](CollapseBudgetFacts& f) {
             f.badUpperBound = 40;
             f.userDriven = true;
             f.lastRetryAt = 1200;
         }),
            Step::keepExpanded, 24},
        {"exactly 32 hides nothing", with([](CollapseBudgetFacts& f) { f.badUpperBound = 48; }), Step::keepExpanded,
            32},
    };
    for (const auto& c : cases) {
        const auto decision = decideCollapseBudget(c.facts);
        EXPECT_EQ(decision.step, c.step) << c.name;
        EXPECT_EQ(decision.candidate, c.candidate) << c.name;
    }
}

TEST(CollapseBudget, KeptExpandedNoticeOnlyWhileOpenNotForTheFrontApplicationAndNotTooOften)
{
    const double interval = collapseStayExpandedNoticeInterval;
    EXPECT_TRUE(shouldShowKeptExpandedNotice(true, CollapseReason::explicitToggle, std::nullopt, 5, interval));
    EXPECT_FALSE(shouldShowKeptExpandedNotice(false, CollapseReason::explicitToggle, std::nullopt, 5, interval));
    // Refused although no notice was shown before, so for this reason the interval does not come
    // into it.
    EXPECT_FALSE(shouldShowKeptExpandedNotice(true, CollapseReason::frontmost, std::nullopt, 5, interval));
    EXPECT_FALSE(shouldShowKeptExpandedNotice(true, CollapseReason::idle, 100, 159, interval));
    EXPECT_TRUE(shouldShowKeptExpandedNotice(true, CollapseReason::idle, 100, 160, interval));
}
