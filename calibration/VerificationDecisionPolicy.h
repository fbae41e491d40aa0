#pragma once

#include "calibration/SeparatorLayoutPolicy.h"

namespace tovalin::MenuBarVisibilityPolicy {

/// What a verification run read of the fold separator before judging the layout.
struct FoldReading {
    /// The reading has frames to judge.
    bool usable = false;
    /// The own items' order was read, and the fold separator stands left of the arrow in it.
    bool orderKnown = false;
    bool separatorLeftOfToggle = false;
    /// The arrow, or the fold separator, was pushed off the bar.
    bool arrowPushedOff = false;
    bool foldPushedOff = false;
    /// The run's attempt (0 for the first).
    int attempt = 0;
};

/// What the run does with its reading of the fold separator.
enum class FoldReadingOutcome {
    /// Judge the layout.
    judge,
    /// Unusable: read again in a new run.
    reread,
    /// Unusable after the last reread: logged, nothing judged.
    unread,
    /// Left of the fold separator the arrow is pushed off with the folded items, which leaves the
    /// user nothing to click: the order is wrong, whatever the references make of the layout.
    arrowOutOfPlace,
};
FoldReadingOutcome foldReadingOutcome(const FoldReading& reading);

/// What a verification run knows once the layout's verdict stands.
struct VerifiedLayoutReading {
    SeparatorLayoutVerdict verdict = SeparatorLayoutVerdict::unknown;
    /// An own item stands where the menus were, or the fold stands apart from its neighbours by as
    /// much as menus give way.
    bool menusGaveWay = false;
    /// The application has a fold tail on the arrow's screen.
    bool foldTail = false;
    /// The screen's gap baseline was taken at this length, and for this application.
    bool baselineLengthUnchanged = false;
    bool baselineFrontUnchanged = false;
    /// The quiet window after a launch or quit waits for its rebaseline.
    bool rebaselinePending = false;
    /// The frames read match the length laid out.
    bool measurementFresh = false;
    int attempt = 0;
};

/// The steps a verdict takes, in this order.
struct VerifiedLayoutSteps {
    enum class Action {
        /// Nothing more this run.
        none,
        /// A fold tail that made things worse is dropped and the bar laid out again; that apply
        /// verifies the result.
        revertFoldTail,
        /// Neither the length nor the application changed: the bar settled into another gap.
        adoptGap,
        /// Unread or untracked: read again in a new run.
        reread,
        /// Neither reference judges the layout, but whether the fold reaches the menus needs none:
        /// a fold left short earns a search (or at the bound a fold tail); otherwise a fold tail
        /// may grow from it.
        judgeUnjudgedFold,
        /// The recovery decides on the verdict.
        recover,
    };
    Action action = Action::none;
    /// The verdict judged the layout: the room the placeholder was fitted to on an unjudged one
    /// no longer holds.
    bool forgetUnjudgedRoom = false;
    /// Menus gave way at this length: it bounds the application's length from above.
    bool noteBadUpperBound = false;
    /// Laid out, the fold may still stop short of the menus: checked before the recovery.
    bool checkUnderfold = false;
};
VerifiedLayoutSteps stepsForVerdict(const VerifiedLayoutReading& reading);

/// A verdict that drops the application's fold tail for good: it ejected the separator, or made
/// the menus give way.
bool verdictRejectsFoldTail(SeparatorLayoutVerdict verdict);

} // namespace tovalin::MenuBarVisibilityPolicy
