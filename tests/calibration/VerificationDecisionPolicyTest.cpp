// What a verification run does with what it read: whether a reading of the fold separator can be
// judged, and the steps each verdict takes, one reading per row.

#include "calibration/VerificationDecisionPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin::MenuBarVisibilityPolicy;

namespace {

using Verdict = SeparatorLayoutVerdict;
using Outcome = FoldReadingOutcome;
using Action = VerifiedLayoutSteps::Action;

} // namespace

TEST(VerificationDecision, AFoldReadingIsJudgedRereadOrSentToTheOrderRepair)
{
    struct Case {
        const char* name;
        FoldReading reading;
        Outcome outcome;
    };
    const Case cases[] = {
        {"unusable on the first attempt: read again", {false, false, false, false, false, 0}, Outcome::reread},
        {"unusable on the last reread attempt: read again", {false, false, false, false, false, 1}, Outcome::reread},
        {"unusable after the rereads: unread", {false, false, false, false, false, 2}, Outcome::unread},
        {"unusable, whatever the order says", {false, true, false, true, false, 2}, Outcome::unread},
        {"in order and nothing pushed off: judged", {true, true, true, false, false, 0}, Outcome::judge},
        {"order unknown: judged", {true, false, false, false, false, 0}, Outcome::judge},
        {"the fold separator right of the arrow: out of place", {true, true, false, false, false, 0},
            Outcome::arrowOutOfPlace},
        {"the arrow pushed off: out of place", {true, false, false, true, false, 0}, Outcome::arrowOutOfPlace},
        {"the arrow pushed off with the fold separator: judged", {true, true, false, true, true, 0}, Outcome::judge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldReadingOutcome(c.reading), c.outcome) << c.name;
}

TEST(VerificationDecision, EachVerdictTakesItsSteps)
{
    struct Case {
        const char* name;
        VerifiedLayoutReading reading;
        Action action;
        bool forgetUnjudgedRoom;
        bool noteBadUpperBound;
        bool checkUnderfold;
    };
    // verdict, menusGaveWay, foldTail, baselineLengthUnchanged, baselineFrontUnchanged,
    // rebaselinePending, measurementFresh, attempt
    const Case cases[] = {
        {"laid out: checked for an underfold, then recovered",
            {Verdict::laidOut, false, false, false, false, false, true, 0}, Action::recover, true, false, true},
        {"laid out with a fold tail: the tail stands", {Verdict::laidOut, false, true, false, false, false, true, 0},
            Action::recover, true, false, true},
        {"ejected with a fold tail: the tail goes first", {Verdict::ejected, false, true, false, false, false, true, 0},
            Action::revertFoldTail, false, false, false},
        {"menus gave way with a fold tail: the tail goes first",
            {Verdict::menusEvicted, true, true, false, false, false, true, 0}, Action::revertFoldTail, false, false,
            false},
        {"ejected: recovered", {Verdict::ejected, false, false, false, false, false, true, 0}, Action::recover, true,
            false, false},
        {"underfold: recovered", {Verdict::underfold, false, false, false, false, false, true, 0}, Action::recover,
            true, false, false},
        {"menus gave way to an own item: a bad upper bound, recovered",
            {Verdict::menusEvicted, true, false, true, true, false, true, 0}, Action::recover, true, true, false},
        {"the gap moved at the same length and application: adopted",
            {Verdict::menusEvicted, false, false, true, true, false, true, 0}, Action::adoptGap, false, false, false},
        {"the gap moved at another length: a bad upper bound",
            {Verdict::menusEvicted, false, false, false, true, false, true, 0}, Action::recover, true, true, false},
        {"the gap moved for another application: a bad upper bound",
            {Verdict::menusEvicted, false, false, true, false, false, true, 0}, Action::recover, true, true, false},
        {"unjudged: the fold is looked at", {Verdict::unknown, false, false, false, false, false, true, 0},
            Action::judgeUnjudgedFold, false, false, false},
        {"shifted: the fold is looked at", {Verdict::shifted, false, false, false, false, false, true, 0},
            Action::judgeUnjudgedFold, false, false, false},
        {"unjudged in the quiet window: nothing", {Verdict::unknown, false, false, false, false, true, true, 0},
            Action::none, false, false, false},
        {"unjudged on stale frames: nothing", {Verdict::shifted, false, false, false, false, false, false, 0},
            Action::none, false, false, false},
        {"unread: read again", {Verdict::unread, false, false, false, false, false, true, 1}, Action::reread, true,
            false, false},
        {"untracked after the rereads: nothing", {Verdict::untracked, false, false, false, false, false, true, 2},
            Action::none, true, false, false},
    };
    for (const auto& c : cases) {
        const auto steps = stepsForVerdict(c.reading);
        EXPECT_EQ(steps.action, c.action) << c.name;
        EXPECT_EQ(steps.forgetUnjudgedRoom, c.forgetUnjudgedRoom) << c.name;
        EXPECT_EQ(steps.noteBadUpperBound, c.noteBadUpperBound) << c.name;
        EXPECT_EQ(steps.checkUnderfold, c.checkUnderfold) << c.name;
    }
    EXPECT_TRUE(verdictRejectsFoldTail(Verdict::ejected));
    EXPECT_TRUE(verdictRejectsFoldTail(Verdict::menusEvicted));
    for (const auto verdict : {Verdict::laidOut, Verdict::shifted, Verdict::unread, Verdict::underfold})
        EXPECT_FALSE(verdictRejectsFoldTail(verdict)) << description(verdict);
}
