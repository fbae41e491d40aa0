/*
 * Checks the decisions that follow a judged collapse: hold, shorten the fold, search for a length,
 * or give up with a notice. Each decision comes from the verdict, the current length, the
 * session's phase and the step and search already spent for a key, and it carries the next phase
 * together with the action. The tables build a fresh session per row, so no row depends on
 * another. The last test covers how opening a session carries the spent budget over and clears the
 * rest.
 */
#include "calibration/CollapseRecoveryPolicy.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tovalin::MenuBarVisibilityPolicy;
using Verdict = SeparatorLayoutVerdict;
using Phase = CollapseRecoveryPhase;
using Kind = CollapseRecoveryAction::Kind;

namespace {

// The inputs of one decision and the expected result. `phase` is where the session stands now,
// while `didStep` and `didSearch` are what the key has already spent; the two can disagree, as
// when an earlier session used up the budget and a new one is observing again.
struct RecoveryCase {
    const char* name;
    Verdict verdict;
    double length;
    Phase phase;
    std::optional<double> knownGood;
    bool didStep;
    bool didSearch;
    CollapseRecoveryDecision expected;
};

// Screen name, a tab, then the application's identifier: the budget is kept per pair, so the same
// application on another screen has a key of its own.
constexpr const char* kKey = "Built-in\tcom.example.mail";

/// A session in `phase` that spent a step and a search at `kKey` as told, and both at another key.
tovalin::CollapseRecoverySession session(Phase phase, bool didStep, bool didSearch)
{
    tovalin::CollapseRecoverySession s;
    s.collapseRecoveryPhase = phase;
    // Marks under a foreign key are present in every session, so a policy that looked for any mark
    // instead of this key's would fail the rows that still expect a step or a search.
    s.budget.didStep = {"Built-in\tcom.example.other"};
    s.budget.didSearch = {"Built-in\tcom.example.other"};
    if (didStep)
        s.budget.didStep.insert(kKey);
    if (didSearch)
        s.budget.didSearch.insert(kKey);
    return s;
}

} // namespace

TEST(CollapseRecovery, OneStepOneSearchThenANotice)
{
    // Evicted menus go through step, search and notice. The step is 120 - 16 = 104 and must land
    // above 32: 48.5 gives 32.5 and passes, 48 gives 32 and does not. A known-good length can then
    // take the place of the step, or later of the search, if it is more than 1 below the current
    // one, so 40 serves for 48 but 47 does not. An ejection skips the step and starts at the
    // search. An underfold gets one search and afterwards holds, with no notice. Actions that set
    // no length carry 0.
    const RecoveryCase cases[] = {
        {"good layouts hold in any phase", Verdict::laidOut, 120, Phase::capped, 40, true, true,
            {Phase::capped, {Kind::hold, 0}}},
        {"unjudged layouts hold", Verdict::shifted, 120, Phase::stepped, std::nullopt, false, false,
            {Phase::stepped, {Kind::hold, 0}}},
        {"evicted menus step 16 pt down", Verdict::menusEvicted, 120, Phase::observing, std::nullopt, false, false,
            {Phase::stepped, {Kind::stepDown, 104}}},
        {"a step lands just above 32", Verdict::menusEvicted, 48.5, Phase::observing, std::nullopt, false, false,
            {Phase::stepped, {Kind::stepDown, 32.5}}},
        {"no step to 32: the known-good length instead", Verdict::menusEvicted, 48, Phase::observing, 40, false, false,
            {Phase::stepped, {Kind::applyKnownGood, 40}}},
        {"a known-good length not 1 pt below is unusable", Verdict::menusEvicted, 48, Phase::observing, 47, false,
            false, {Phase::searched, {Kind::search, 0}}},
        {"below the lower bound the step is the bound, which hides nothing", Verdict::menusEvicted, 40,
            Phase::observing, std::nullopt, false, false, {Phase::searched, {Kind::search, 0}}},
        {"after the step: the search", Verdict::menusEvicted, 104, Phase::stepped, std::nullopt, true, false,
            {Phase::searched, {Kind::search, 0}}},
        {"after the step: a usable known-good length stands in for the search", Verdict::menusEvicted, 104,
            Phase::stepped, 80, true, false, {Phase::searched, {Kind::applyKnownGood, 80}}},
        {"evicted after the search: the menus notice", Verdict::menusEvicted, 90, Phase::searched, std::nullopt, true,
            true, {Phase::capped, {Kind::noticeMenus, 0}}},
        {"ejected: search first", Verdict::ejected, 700, Phase::observing, std::nullopt, true, false,
            {Phase::searched, {Kind::search, 0}}},
        {"ejected with step and search spent: the ejected notice", Verdict::ejected, 700, Phase::observing,
            std::nullopt, true, true, {Phase::capped, {Kind::noticeEjected, 0}}},
        {"ejected again after a search: the ejected notice", Verdict::ejected, 700, Phase::searched, std::nullopt,
            false, true, {Phase::capped, {Kind::noticeEjected, 0}}},
        {"evicted while capped repeats the notice", Verdict::menusEvicted, 90, Phase::capped, std::nullopt, false,
            false, {Phase::capped, {Kind::noticeMenus, 0}}},
        {"a search spent in an earlier session: the notice", Verdict::menusEvicted, 104, Phase::observing, std::nullopt,
            true, true, {Phase::capped, {Kind::noticeMenus, 0}}},
        {"underfold searches once", Verdict::underfold, 500, Phase::stepped, std::nullopt, true, false,
            {Phase::searched, {Kind::search, 0}}},
        {"a second underfold holds", Verdict::underfold, 500, Phase::searched, std::nullopt, true, true,
            {Phase::searched, {Kind::hold, 0}}},
        {"underfold with a search already spent holds", Verdict::underfold, 500, Phase::observing, std::nullopt, false,
            true, {Phase::observing, {Kind::hold, 0}}},
    };
    for (const auto& c : cases) {
        // The last two arguments are the lower bound of 32 and the step of 16. The session is a
        // temporary, so the returned decision is the whole result under test.
        EXPECT_EQ(nextCollapseRecovery(
                      c.verdict, c.length, session(c.phase, c.didStep, c.didSearch), kKey, c.knownGood, 32, 16),
            c.expected)
            << c.name;
    }
}

TEST(CollapseRecovery, TheStepReachesTheRoomOfMenusWhoseEndWasRead)
{
    // `menusRoom` is the length that fits beside the menus when their end is known. The target is
    // the smaller of that and the ordinary step from 718, which is 702: room for 302 gives 302,
    // room for 710 still gives 702. Room for 20 is under the lower bound of 32 and, with no
    // known-good length, leads to the search.
    struct Case {
        const char* name;
        double length;
        std::optional<double> menusRoom;
        CollapseRecoveryDecision expected;
    };
    const Case cases[] = {
        {"room far below the step", 718, 302, {Phase::stepped, {Kind::stepDown, 302}}},
        {"room within the step: 16 pt", 718, 710, {Phase::stepped, {Kind::stepDown, 702}}},
        {"no length beside the menus hides anything: the search", 718, 20, {Phase::searched, {Kind::search, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextCollapseRecovery(Verdict::menusEvicted, c.length, session(Phase::observing, false, false), kKey,
                      std::nullopt, 32, 16, c.menusRoom),
            c.expected)
            << c.name;
    }
    // The room is the distance between the two edges less the gap: 1210 - 900 - 8 = 302. The
    // second case comes to 302.4 and must still be a whole 302.
    EXPECT_EQ(foldLengthBesideMenus(1210, 900, 8), 302);
    EXPECT_EQ(foldLengthBesideMenus(1210, 899.6, 8), 302);
}

TEST(CollapseRecovery, LengthToRestoreAppMenusMustHideSomethingAndLieBelow)
{
    // The candidate has to be above 32 and more than 1 below the current length. 32.5 is 1.5 under
    // 34 and passes; 33 is exactly 1 under and fails; 32 fails however long the current fold is.
    EXPECT_EQ(lengthToRestoreAppMenus(32.5, 34), 32.5);
    EXPECT_EQ(lengthToRestoreAppMenus(33, 34), std::nullopt);
    EXPECT_EQ(lengthToRestoreAppMenus(32, 100), std::nullopt);
    EXPECT_EQ(lengthToRestoreAppMenus(std::nullopt, 100), std::nullopt);
}

TEST(CollapseRecovery, ASessionOpensCappedOnlyOnASpentBudgetAndKeepsNothingOfTheLastOne)
{
    // `stepLeft` is compared with didStep after opening, so true means that the step is still
    // marked as spent, not that one is available.
    struct Case {
        const char* name;
        bool didStep;
        bool badBound;
        bool allowOneStep;
        Phase expected;
        bool stepLeft;
    };
    // The search is spent in all four rows, and that alone does not cap the session. It takes a
    // spent step or a recorded bad bound as well. Allowing one step removes the step's mark and
    // opens in observing although the search stays spent.
    const Case cases[] = {
        {"nothing spent", false, false, false, Phase::observing, false},
        {"step and search spent", true, false, false, Phase::capped, true},
        {"a search and a bad bound spend it too", false, true, false, Phase::capped, false},
        {"one step allowed: the step is given back", true, false, true, Phase::observing, false},
    };
    for (const auto& c : cases) {
        auto s = session(Phase::searched, c.didStep, true);
        if (c.badBound)
            s.budget.badUpperBoundByApp[kKey] = 80;
        // These four fields are filled with leftovers of a previous session so that the check
        // after opening proves they were cleared, not merely never set.
        s.collapseDidStepDown = true;
        s.collapseRecoverySearch = true;
        s.collapseRecoveryTrigger = tovalin::RecoveryTrigger{"Built-in", "com.example.mail"};
        s.foldHeldWithoutRoom = kKey;
        s.open(kKey, c.allowOneStep);
        EXPECT_EQ(s.collapseRecoveryPhase, c.expected) << c.name;
        EXPECT_EQ(s.didStep(kKey), c.stepLeft) << c.name;
        // The search's mark must outlive the opening even where the step is given back; otherwise
        // each new session could search again for the same application.
        EXPECT_TRUE(s.didSearch(kKey)) << c.name;
        EXPECT_FALSE(
            s.collapseDidStepDown || s.collapseRecoverySearch || s.collapseRecoveryTrigger || s.foldHeldWithoutRoom)
            << c.name;
        EXPECT_TRUE(s.didStep("Built-in\tcom.example.other")) << "another application's budget stays";
    }
}
