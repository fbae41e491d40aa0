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

// Usability is settled before order. An unusable reading is reread on attempts 0 and 1 and given
// up as unread on attempt 2, even when the arrow is marked as pushed off, which would send a
// usable reading to the repair.
TEST(VerificationDecision, AFoldReadingIsJudgedRereadOrSentToTheOrderRepair)
{
    // The default values let a row name only the fields it is about; designated initialisers must
    // keep the order of declaration.
    struct Case {
        const char* name = "";
        // Fields a row leaves out take the defaults of FoldReading itself, so a change to those
        // defaults changes what the rows test.
        FoldReading reading{};
        Outcome outcome = Outcome::judge;
    };
    // Among usable readings, a separator right of the arrow counts only if the order is known;
    // with the order unknown the reading is judged. An arrow pushed off is out of place by itself,
    // but not when the fold separator went with it: that reading is judged.
    const Case cases[] = {
        {.name = "unusable on the first attempt: read again",
            .reading = {.usable = false, .attempt = 0},
            .outcome = Outcome::reread},
        {.name = "unusable on the last reread attempt: read again",
            .reading = {.usable = false, .attempt = 1},
            .outcome = Outcome::reread},
        {.name = "unusable after the rereads: unread",
            .reading = {.usable = false, .attempt = 2},
            .outcome = Outcome::unread},
        {.name = "unusable, whatever the order says",
            .reading = {.usable = false, .orderKnown = true, .arrowPushedOff = true, .attempt = 2},
            .outcome = Outcome::unread},
        {.name = "in order and nothing pushed off: judged",
            .reading = {.usable = true, .orderKnown = true, .separatorLeftOfToggle = true},
            .outcome = Outcome::judge},
        {.name = "order unknown: judged", .reading = {.usable = true, .orderKnown = false}, .outcome = Outcome::judge},
        {.name = "the fold separator right of the arrow: out of place",
            .reading = {.usable = true, .orderKnown = true, .separatorLeftOfToggle = false},
            .outcome = Outcome::arrowOutOfPlace},
        {.name = "the arrow pushed off: out of place",
            .reading = {.usable = true, .arrowPushedOff = true},
            .outcome = Outcome::arrowOutOfPlace},
        {.name = "the arrow pushed off with the fold separator: judged",
            .reading = {.usable = true, .orderKnown = true, .arrowPushedOff = true, .foldPushedOff = true},
            .outcome = Outcome::judge},
    };
    // EXPECT lets the remaining rows run after a failure, and the name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(foldReadingOutcome(c.reading), c.outcome) << c.name;
}

// A fold tail takes precedence. When the verdict rejects it, the one step is to revert the tail:
// no room is forgotten and no upper bound noted, even if the menus gave way. Without a tail, the
// same verdicts lead to recovery or to adopting the gap.
TEST(VerificationDecision, EachVerdictTakesItsSteps)
{
    struct Case {
        const char* name = "";
        VerifiedLayoutReading reading{};
        // These defaults are expectations too: a row that names only its action also checks that
        // the three flags stay false.
        Action action = Action::none;
        // True in the rows that recover and in those for unread and untracked. It stays false
        // where a tail is reverted, a gap adopted, or the verdict is unknown or shifted.
        bool forgetUnjudgedRoom = false;
        // Expected only for menusEvicted rows that recover, not for an ejected separator.
        bool noteBadUpperBound = false;
        // Expected only in the two laidOut rows.
        bool checkUnderfold = false;
    };
    // For menusEvicted without a tail, menus that gave way mean a bad upper bound even at an
    // unchanged length and application. If they did not give way, the gap is adopted only when
    // both are unchanged; one difference is enough for a bad bound. Unknown and shifted verdicts
    // need fresh frames and no pending rebaseline before the fold is looked at. Unread at attempt
    // 1 is read again, while untracked at attempt 2 stops, and both forget the unjudged room.
    const Case cases[] = {
        {.name = "laid out: checked for an underfold, then recovered",
            .reading = {.verdict = Verdict::laidOut, .measurementFresh = true},
            .action = Action::recover,
            .forgetUnjudgedRoom = true,
            .checkUnderfold = true},
        {.name = "laid out with a fold tail: the tail stands",
            .reading = {.verdict = Verdict::laidOut, .foldTail = true, .measurementFresh = true},
            .action = Action::recover,
            .forgetUnjudgedRoom = true,
            .checkUnderfold = true},
        {.name = "ejected with a fold tail: the tail goes first",
            .reading = {.verdict = Verdict::ejected, .foldTail = true, .measurementFresh = true},
            .action = Action::revertFoldTail},
        {.name = "menus gave way with a fold tail: the tail goes first",
            .reading
            = {.verdict = Verdict::menusEvicted, .menusGaveWay = true, .foldTail = true, .measurementFresh = true},
            .action = Action::revertFoldTail},
        {.name = "ejected: recovered",
            .reading = {.verdict = Verdict::ejected, .measurementFresh = true},
            .action = Action::recover,
            .forgetUnjudgedRoom = true},
        {.name = "underfold: recovered",
            .reading = {.verdict = Verdict::underfold, .measurementFresh = true},
            .action = Action::recover,
            .forgetUnjudgedRoom = true},
        {.name = "menus gave way to an own item: a bad upper bound, recovered",
            .reading = {.verdict = Verdict::menusEvicted,
                .menusGaveWay = true,
                .baselineLengthUnchanged = true,
                .baselineFrontUnchanged = true,
                .measurementFresh = true},
            .action = Action::recover,
            .forgetUnjudgedRoom = true,
            .noteBadUpperBound = true},
        {.name = "the gap moved at the same length and application: adopted",
            .reading = {.verdict = Verdict::menusEvicted,
                .baselineLengthUnchanged = true,
                .baselineFrontUnchanged = true,
                .measurementFresh = true},
            .action = Action::adoptGap},
        {.name = "the gap moved at another length: a bad upper bound",
            .reading = {.verdict = Verdict::menusEvicted,
                .baselineLengthUnchanged = false,
                .baselineFrontUnchanged = true,
                .measurementFresh = true},
            .action = Action::recover,
            .forgetUnjudgedRoom = true,
            .noteBadUpperBound = true},
        {.name = "the gap moved for another application: a bad upper bound",
            .reading = {.verdict = Verdict::menusEvicted,
                .baselineLengthUnchanged = true,
                .baselineFrontUnchanged = false,
                .measurementFresh = true},
            .action = Action::recover,
            .forgetUnjudgedRoom = true,
            .noteBadUpperBound = true},
        {.name = "unjudged: the fold is looked at",
            .reading = {.verdict = Verdict::unknown, .measurementFresh = true},
            .action = Action::judgeUnjudgedFold},
        {.name = "shifted: the fold is looked at",
            .reading = {.verdict = Verdict::shifted, .measurementFresh = true},
            .action = Action::judgeUnjudgedFold},
        {.name = "unjudged in the quiet window: nothing",
            .reading = {.verdict = Verdict::unknown, .rebaselinePending = true, .measurementFresh = true},
            .action = Action::none},
        {.name = "unjudged on stale frames: nothing",
            .reading = {.verdict = Verdict::shifted, .measurementFresh = false},
            .action = Action::none},
        {.name = "unread: read again",
            .reading = {.verdict = Verdict::unread, .measurementFresh = true, .attempt = 1},
            .action = Action::reread,
            .forgetUnjudgedRoom = true},
        {.name = "untracked after the rereads: nothing",
            .reading = {.verdict = Verdict::untracked, .measurementFresh = true, .attempt = 2},
            .action = Action::none,
            .forgetUnjudgedRoom = true},
    };
    // Each field is compared by itself, so a failure shows which step differs and not just which
    // row.
    for (const auto& c : cases) {
        const auto steps = stepsForVerdict(c.reading);
        EXPECT_EQ(steps.action, c.action) << c.name;
        EXPECT_EQ(steps.forgetUnjudgedRoom, c.forgetUnjudgedRoom) << c.name;
        EXPECT_EQ(steps.noteBadUpperBound, c.noteBadUpperBound) << c.name;
        EXPECT_EQ(steps.checkUnderfold, c.checkUnderfold) << c.name;
    }
    // These two verdicts are the ones whose fold-tail rows above expect revertFoldTail; the
    // predicate and the steps have to agree.
    EXPECT_TRUE(verdictRejectsFoldTail(Verdict::ejected));
    EXPECT_TRUE(verdictRejectsFoldTail(Verdict::menusEvicted));
    // A tail stands under these verdicts, in line with the laidOut row that has a tail and still
    // recovers.
    for (const auto verdict : {Verdict::laidOut, Verdict::shifted, Verdict::unread, Verdict::underfold})
        EXPECT_FALSE(verdictRejectsFoldTail(verdict)) << description(verdict);
}
