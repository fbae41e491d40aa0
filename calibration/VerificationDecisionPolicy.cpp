/*
 * Turns plain readings into decisions and keeps no state of its own. foldReadingOutcome settles
 * whether the fold separator's reading can be judged at all; stepsForVerdict maps a layout verdict
 * to one action plus flags for the caller to carry out. In both, the checks stand in order of
 * priority, and the first that applies returns.
 */
#include "calibration/VerificationDecisionPolicy.h"

#include "calibration/CollapseVerificationPolicy.h"

namespace tovalin::MenuBarVisibilityPolicy {

FoldReadingOutcome foldReadingOutcome(const FoldReading& reading)
{
    // Checked before the order flags, which are not consulted for an unusable reading. Attempts
    // count from 0 and the bound is inclusive, so the attempt equal to it still earns a reread.
    if (!reading.usable)
        return reading.attempt <= collapseVerifyLastRereadAttempt ? FoldReadingOutcome::reread
                                                                  : FoldReadingOutcome::unread;
    // An unknown order is not taken as a wrong one. When the fold separator was pushed off too,
    // the reading goes on to be judged instead.
    const bool arrowOutOfPlace = (reading.orderKnown && !reading.separatorLeftOfToggle) || reading.arrowPushedOff;
    if (arrowOutOfPlace && !reading.foldPushedOff)
        return FoldReadingOutcome::arrowOutOfPlace;
    return FoldReadingOutcome::judge;
}

bool verdictRejectsFoldTail(SeparatorLayoutVerdict verdict)
{
    return verdict == SeparatorLayoutVerdict::ejected || verdict == SeparatorLayoutVerdict::menusEvicted;
}

VerifiedLayoutSteps stepsForVerdict(const VerifiedLayoutReading& reading)
{
    using Verdict = SeparatorLayoutVerdict;
    using Action = VerifiedLayoutSteps::Action;
    VerifiedLayoutSteps steps;
    const auto verdict = reading.verdict;
    // Ahead of the gap check, so evicted menus with a fold tail present drop the tail rather than
    // adopt a gap. The early return leaves all three flags false.
    if (reading.foldTail && verdictRejectsFoldTail(verdict)) {
        steps.action = Action::revertFoldTail;
        return steps;
    }
    if (verdict == Verdict::menusEvicted && !reading.menusGaveWay
        && !gapChangeIsLayoutB(verdict, reading.baselineLengthUnchanged, reading.baselineFrontUnchanged)) {
        steps.action = Action::adoptGap;
        return steps;
    }
    // Shifted and unknown are the two verdicts that keep the room. Unread and untracked clear it
    // as well, even when no reread is left.
    steps.forgetUnjudgedRoom = verdict != Verdict::shifted && verdict != Verdict::unknown;
    switch (verdict) {
    case Verdict::shifted:
    case Verdict::unknown:
        // A launch or quit re-lays the bar while the quiet window is open; the apply it brings fits
        // the placeholder, and the lengths measured before still suit the application's return.
        if (!reading.rebaselinePending && reading.measurementFresh)
            steps.action = Action::judgeUnjudgedFold;
        break;
    case Verdict::unread:
    case Verdict::untracked:
        if (reading.attempt <= collapseVerifyLastRereadAttempt)
            steps.action = Action::reread;
        break;
    case Verdict::menusEvicted:
        steps.noteBadUpperBound = true;
        steps.action = Action::recover;
        break;
    case Verdict::ejected:
    case Verdict::underfold:
        steps.action = Action::recover;
        break;
    case Verdict::laidOut:
        steps.checkUnderfold = true;
        steps.action = Action::recover;
        break;
    }
    return steps;
}

} // namespace tovalin::MenuBarVisibilityPolicy
