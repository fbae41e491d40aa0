// The cliff search's pure rules: the interval and its bisection, the bounds it starts from, the
// cliff it leaves behind, why it waits, and when a collapsed apply starts one.

#include "calibration/CollapseLengthSearch.h"
#include "calibration/CollapseLengthCache.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using Verdict = SeparatorLayoutVerdict;

namespace {

// Sets the two ends and leaves the hit flags and the precision at their defaults. The tests lean
// on that: untouched flags are expected to stay false, and whole searches are compared with what
// startingSearch returns.
CollapseLengthSearch interval(double low, double high)
{
    CollapseLengthSearch search;
    search.low = low;
    search.high = high;
    return search;
}

// One step of the search: the interval before, the verdict and the length it was given for, then
// the ends and flags expected after. The rows fill it by position, so the order of the fields
// matters, and two neighbouring doubles swapped would still compile. `name` becomes part of the
// test's name, so it must be unique and hold no spaces or punctuation.
struct AdvanceCase {
    const char* name;
    CollapseLengthSearch before;
    Verdict verdict;
    double probe;
    double low;
    double high;
    bool hitMenus;
    bool hitEjection;
};

class IntervalAdvance : public ::testing::TestWithParam<AdvanceCase> { };

} // namespace

TEST_P(IntervalAdvance, MovesTheRightEndAndNotesWhatWasHit)
{
    const auto& c = GetParam();
    // advancing returns a new search and leaves the shared parameter as it was; the precision has
    // to come through the step unchanged, since it decides when the bisection stops.
    const auto next = c.before.advancing(c.verdict, c.probe);
    EXPECT_EQ(next.low, c.low);
    EXPECT_EQ(next.high, c.high);
    EXPECT_EQ(next.hitMenus, c.hitMenus);
    EXPECT_EQ(next.hitEjection, c.hitEjection);
    EXPECT_EQ(next.precision, 8);
}

// A length that was laid out becomes the new low, and one that was ejected or evicted the menus
// becomes the new high, with the flag for what it hit. The rows with probes outside the interval
// guard low <= high: an ejection at 100 under a low of 200 gives 200 to 200, not 200 to 100, and a
// good 400 over a high of 300 lifts both ends to 400. Either way the interval closes instead of
// turning inside out.
INSTANTIATE_TEST_SUITE_P(Verdicts, IntervalAdvance,
    ::testing::Values(AdvanceCase{"laidOutRaisesLow", interval(32, 832), Verdict::laidOut, 432, 432, 832, false, false},
        AdvanceCase{"shiftedCountsAsLaidOut", interval(32, 832), Verdict::shifted, 432, 432, 832, false, false},
        AdvanceCase{"underfoldCountsAsLaidOut", interval(32, 832), Verdict::underfold, 432, 432, 832, false, false},
        AdvanceCase{"ejectedLowersHigh", interval(32, 832), Verdict::ejected, 432, 32, 432, false, true},
        AdvanceCase{"menusLowerHigh", interval(32, 832), Verdict::menusEvicted, 432, 32, 432, true, false},
        AdvanceCase{"unreadChangesNothing", interval(32, 832), Verdict::unread, 432, 32, 832, false, false},
        AdvanceCase{"untrackedChangesNothing", interval(32, 832), Verdict::untracked, 432, 32, 832, false, false},
        AdvanceCase{
            "anEjectionBelowLowKeepsHighAtLow", interval(200, 480), Verdict::ejected, 100, 200, 200, false, true},
        AdvanceCase{
            "menusBelowLowKeepHighAtLow", interval(200, 480), Verdict::menusEvicted, 100, 200, 200, true, false},
        AdvanceCase{
            "aLaidOutProbeAboveHighLiftsHigh", interval(32, 300), Verdict::laidOut, 400, 400, 400, false, false}),
    [](const ::testing::TestParamInfo<AdvanceCase>& info) { return std::string(info.param.name); });

TEST(CollapseLengthSearchInterval, BisectsUntilEightPointsRemain)
{
    // Each probe is the middle of what is left: (32 + 832) / 2 = 432, then (32 + 432) / 2 = 232
    // after the ejection, then (232 + 432) / 2 = 332 after the good layout.
    auto search = interval(32, 832);
    EXPECT_EQ(search.nextProbe(), 432);
    search = search.advancing(Verdict::ejected, 432);
    EXPECT_EQ(search.nextProbe(), 232);
    search = search.advancing(Verdict::laidOut, 232);
    EXPECT_EQ(search.nextProbe(), 332);

    // A width of 9 is still above the precision of 8 and one of 8 is not, so the comparison
    // includes the limit. The middle of 100 and 109 is 104.5 and the probe is 104, a whole length.
    // A finished search has no next probe, so callers must handle the empty result.
    EXPECT_FALSE(interval(100, 109).isFinished());
    EXPECT_EQ(interval(100, 109).nextProbe(), 104);
    EXPECT_TRUE(interval(100, 108).isFinished());
    EXPECT_EQ(interval(100, 108).nextProbe(), std::nullopt);
}

TEST(CollapseLengthSearchBounds, StartFromTheFloorAndTheScreensUpperBound)
{
    // The upper bounds fit half the screen's width less 32: 1728 / 2 - 32 = 832 and 1024 / 2 - 32
    // = 480. A width of 120 would give 28, below the floor of 32, and gets 33 so that the interval
    // is not inverted. The optional second argument raises the low end when it lies above 32; 700
    // over a bound of 480 is brought down to 480, which leaves nothing to bisect.
    EXPECT_EQ(startingSearch(1728, std::nullopt), interval(32, 832));
    EXPECT_EQ(startingSearch(1024, std::nullopt), interval(32, 480));
    EXPECT_EQ(startingSearch(120, std::nullopt), interval(32, 33));
    EXPECT_EQ(startingSearch(1024, 200), interval(200, 480));
    EXPECT_EQ(startingSearch(1024, 30), interval(32, 480)) << "a floor that hides nothing is no floor";
    const auto aboveBound = startingSearch(1024, 700);
    EXPECT_EQ(aboveBound, interval(480, 480));
    EXPECT_TRUE(aboveBound.isFinished()) << "the search settles right after its baseline";

    // The length used without a measurement is 600, or the screen's upper bound where that is
    // smaller: 832 allows 600, while 480 does not.
    EXPECT_EQ(collapseUnmeasuredLength(1728), 600);
    EXPECT_EQ(collapseUnmeasuredLength(1024), 480);
}

TEST(CollapseLengthSearchBounds, TheProbeCeilingKeepsTheLeadingEdgeOnScreenWhenPlausible)
{
    // The arguments are the screen's width, an edge and the screen's left end. The ceiling is the
    // edge's distance from that left end less 8: 300 - 0 - 8 = 292, and -1500 + 1920 - 8 = 412. It
    // applies from 41 up to the upper bound of 832; outside that range the upper bound is used, so
    // 49 gives 41 but 45 gives 832.
    EXPECT_EQ(collapseProbeCeiling(1728, 1400, 0), 832) << "not below the upper bound";
    EXPECT_EQ(collapseProbeCeiling(1728, 300, 0), 292);
    EXPECT_EQ(collapseProbeCeiling(1728, 45, 0), 832) << "37 is below 41: the reading is implausible";
    EXPECT_EQ(collapseProbeCeiling(1728, 49, 0), 41);
    EXPECT_EQ(collapseProbeCeiling(1920, -1500, -1920), 412) << "a screen left of the primary";
}

TEST(CollapseLengthSearchOutcome, TheCliffLeftBehindDependsOnWhatTheSearchHit)
{
    // The arguments are the earlier cliff, the settled length, and whether menus and an ejection
    // were hit. An ejection wins over the menus and may lower the record, here from 700 to 500.
    // With neither hit, the larger of the two lengths stays, so a search that met no limit cannot
    // shorten a known cliff.
    EXPECT_EQ(screenCliffAfterSearch(700, 500, false, true), 500) << "an ejection stores exactly the settled length";
    EXPECT_EQ(screenCliffAfterSearch(700, 500, true, true), 500);
    EXPECT_EQ(screenCliffAfterSearch(700, 500, true, false), 700) << "the menus alone keep the earlier cliff";
    EXPECT_EQ(screenCliffAfterSearch(std::nullopt, 500, true, false), std::nullopt);
    EXPECT_EQ(screenCliffAfterSearch(700, 500, false, false), 700);
    EXPECT_EQ(screenCliffAfterSearch(400, 500, false, false), 500);
    EXPECT_EQ(screenCliffAfterSearch(std::nullopt, 500, false, false), 500);

    // The interval is 6 wide, within the precision of 8, so this is a search that has finished. An
    // ejection or an earlier cliff each turns the answer to false.
    auto menusOnly = interval(663, 669);
    menusOnly.hitMenus = true;
    EXPECT_TRUE(cliffSearchEndedOnMenusAlone(menusOnly, std::nullopt));
    EXPECT_FALSE(cliffSearchEndedOnMenusAlone(menusOnly, 700.0)) << "an earlier record is kept and used";
    menusOnly.hitEjection = true;
    EXPECT_FALSE(cliffSearchEndedOnMenusAlone(menusOnly, std::nullopt));

    // A baseline that failed for its order gets 16, below the 32 a search starts from. The other
    // two reasons get the unmeasured length for the screen's width, 600 or 480.
    EXPECT_EQ(cliffFallbackLength("baseline-order", 1728), 16);
    EXPECT_EQ(cliffFallbackLength("baseline-stale", 1728), 600);
    EXPECT_EQ(cliffFallbackLength("probe-unread", 1024), 480);

    // The count of give-ups must be below the limit: 2 of 3 still owes a search, 3 of 3 does not.
    // The first flag rules the search out even at a count of 0. Below, a true second argument
    // resets the count and a false one leaves it at 2 without adding to it.
    EXPECT_TRUE(cliffSearchOwedAfterInterruption(false, 2, 3));
    EXPECT_FALSE(cliffSearchOwedAfterInterruption(false, 3, 3));
    EXPECT_FALSE(cliffSearchOwedAfterInterruption(true, 0, 3));
    EXPECT_EQ(cliffGiveUpsAfterSearch(2, true), 0);
    EXPECT_EQ(cliffGiveUpsAfterSearch(2, false), 2);
}

TEST(CollapseLengthSearchWaits, TheFirstBlockingReasonWins)
{
    // Each line clears the reason that won before and leaves the later ones set, which proves the
    // order and not just the names.
    EXPECT_EQ(calibrationBlockedReason(true, true, true), "placement");
    EXPECT_EQ(calibrationBlockedReason(false, true, true), "command");
    EXPECT_EQ(calibrationBlockedReason(false, false, true), "drag");
    EXPECT_EQ(calibrationBlockedReason(false, false, false), std::nullopt);
}

TEST(CollapseLengthSearchReadings, ABaselineFailsForTheFirstReasonThatApplies)
{
    SeparatorMeasurement good;
    good.usable = true;
    good.orderKnown = true;
    good.separatorLeftOfToggle = true;
    EXPECT_EQ(cliffBaselineFailure(good), std::nullopt);
    EXPECT_EQ(cliffBaselineFailure(std::nullopt), "no-window");

    // Every copy below keeps the defects of the one before and adds another, so each expected
    // reason must outrank those already present: shared host, then unknown order, wrong order and
    // staleness.
    auto stale = good;
    stale.usable = false;
    EXPECT_EQ(cliffBaselineFailure(stale), "stale");
    auto rightOfArrow = stale;
    rightOfArrow.separatorLeftOfToggle = false;
    EXPECT_EQ(cliffBaselineFailure(rightOfArrow), "order");
    auto unordered = rightOfArrow;
    unordered.orderKnown = false;
    EXPECT_EQ(cliffBaselineFailure(unordered), "not-ready");
    auto shared = unordered;
    shared.sharedHost = true;
    EXPECT_EQ(cliffBaselineFailure(shared), "shared-host");
    // A probe is held to less than a baseline. A stale one may pass because an unread verdict
    // moves neither end of the interval.
    EXPECT_EQ(cliffProbeReadingFailure(shared), "shared-host");
    EXPECT_EQ(cliffProbeReadingFailure(stale), std::nullopt) << "a stale probe is judged: its verdict is unread";
}

TEST(CollapseLengthSearchReadings, OnlyAGapClosedBesideAnArrowThatStayedMovesTheBaseline)
{
    // Baseline: the fold's edge at 1227, the arrow at 1265.
    struct Case {
        // The gap between edge and arrow is 38 at the baseline. It counts as closed once the edge
        // has moved more than 8 towards an arrow that stayed: 1236 is 9 nearer, 1235 exactly 8.
        double edge;
        std::optional<double> toggle;
        bool closed;
    };
    const Case cases[] = {
        {1257, 1265, true}, // a 22-pt item between them quit
        {1236, 1265, true}, // just past the slack
        {1235, 1265, false}, // within the slack
        {1227, 1265, false}, // laid out
        {1200, 1265, false}, // moved away from the arrow: the menus or an ejection
        {1257, 1295, false}, // moved with the arrow: the whole group shifted
        {1257, std::nullopt, false}, // no arrow to tell by
    };
    for (const auto& c : cases) {
        SeparatorMeasurement reading;
        reading.arrowFacingEdge = c.edge;
        reading.toggleAnchor = c.toggle;
        EXPECT_EQ(cliffProbeGapClosedFromWithin(1227, 1265, reading), c.closed) << c.edge;
    }
    // The same reading as the first row, which counted as closed; without the arrow's baseline
    // position there is nothing to show that it stayed.
    SeparatorMeasurement reading;
    reading.arrowFacingEdge = 1257;
    reading.toggleAnchor = 1265;
    EXPECT_FALSE(cliffProbeGapClosedFromWithin(1227, std::nullopt, reading));
}

namespace {

struct StartCase {
    const char* name;
    CollapsedApplyFacts facts;
    bool starts;
};

// Default facts, under which a search does start. The rows that change a single fact are measured
// against this, so a changed default would alter what they prove.
CollapsedApplyFacts nothingKnown()
{
    return {};
}

// Applies one change to fresh facts, so each row differs from the starting case in one field and a
// failure points at that field. It is a template because the rows pass generic lambdas.
template <typename Change> CollapsedApplyFacts with(Change change)
{
    auto facts = nothingKnown();
    change(facts);
    return facts;
}

class SearchAfterCollapsedApply : public ::testing::TestWithParam<StartCase> { };

} // namespace

TEST_P(SearchAfterCollapsedApply, StartsOnlyWhenNothingIsKnownAndNothingIsUnderWay)
{
    EXPECT_EQ(startsCliffSearchAfterCollapsedApply(GetParam().facts), GetParam().starts);
}

// Two give-ups still allow a search and three do not, the same limit as for an interrupted one. A
// recovery that has only stepped down leaves the search open, while one that has searched or is
// capped closes it.
INSTANTIATE_TEST_SUITE_P(Facts, SearchAfterCollapsedApply,
    ::testing::Values(StartCase{"nothingKnown", nothingKnown(), true},
        StartCase{"aRecord", with([](auto& f) { f.cliffRecordExists = true; }), false},
        StartCase{"aKnownGoodMinimum", with([](auto& f) { f.knownGoodMinExists = true; }), false},
        StartCase{"aTrialLength", with([](auto& f) { f.probeLengthPending = true; }), false},
        StartCase{"aSearchRunning", with([](auto& f) { f.searchRunning = true; }), false},
        StartCase{"twoGiveUps", with([](auto& f) { f.giveUps = 2; }), true},
        StartCase{"threeGiveUps", with([](auto& f) { f.giveUps = 3; }), false},
        StartCase{"recoverySearched", with([](auto& f) { f.recoveryPhase = CollapseRecoveryPhase::searched; }), false},
        StartCase{"recoveryCapped", with([](auto& f) { f.recoveryPhase = CollapseRecoveryPhase::capped; }), false},
        StartCase{"recoveryStepped", with([](auto& f) { f.recoveryPhase = CollapseRecoveryPhase::stepped; }), true},
        StartCase{
            "theFrontApplicationsMenusEndedItsSearch", with([](auto& f) { f.frontSearchEndedOnMenus = true; }), false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });
