/*
 * Decides what a click on the arrow does from plain values, without touching the bar or keeping
 * state. commandClickRevealsHidden compares a release with its press, and its answer comes back in
 * as the commandClickQualifies fact. decideArrowClick settles the step and, for a release that
 * acts, merges the modifiers into one reveal flag, which arrowAction combines with the notch.
 */
#include "statusbar/ArrowClickPolicy.h"

namespace tovalin::MenuBarVisibilityPolicy {

std::string_view text(ArrowAction action)
{
    switch (action) {
    case ArrowAction::openShelf:
        return "openShelf";
    case ArrowAction::openShelfAll:
        return "openShelfAll";
    case ArrowAction::expandFolded:
        return "expandFolded";
    case ArrowAction::expandAll:
        return "expandAll";
    }
    return "expandFolded";
}

bool pointsDiffer(double x1, double y1, double x2, double y2, double tolerance)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // Comparing squares avoids a root, and the strict test counts a move of exactly the tolerance
    // as still: with 3, a move of (0, 3) gives 9 < 9, false, while (3, 1) gives 9 < 10, true.
    return tolerance * tolerance < dx * dx + dy * dy;
}

bool commandClickRevealsHidden(bool command, bool guideOrManualOpen, std::optional<double> downX,
    std::optional<double> downY, double upX, double upY, std::optional<double> downFrameX,
    std::optional<double> downFrameY, std::optional<double> upFrameX, std::optional<double> upFrameY,
    std::optional<double> pressAge, double tolerance, double maxPressAge)
{
    if (!command || guideOrManualOpen || !downX || !downY)
        return false;
    // An age of 0 passes and one equal to maxPressAge does not; the negated range also turns away
    // a NaN age.
    if (!pressAge || !(*pressAge >= 0 && *pressAge < maxPressAge))
        return false;
    if (pointsDiffer(*downX, *downY, upX, upY, tolerance))
        return false;
    // The system moves the arrow itself during a ⌘-drag that reorders items; its frame tells.
    if (!downFrameX || !downFrameY || !upFrameX || !upFrameY)
        return true;
    return !pointsDiffer(*downFrameX, *downFrameY, *upFrameX, *upFrameY, tolerance);
}

ArrowClickAction arrowClickAction(bool /*option*/, bool command)
{
    return command ? ArrowClickAction::revealHidden : ArrowClickAction::toggleFoldedIcons;
}

ArrowAction arrowAction(bool notch, bool reveal)
{
    if (notch)
        return reveal ? ArrowAction::openShelfAll : ArrowAction::openShelf;
    return reveal ? ArrowAction::expandAll : ArrowAction::expandFolded;
}

ArrowClickDecision decideArrowClick(const ArrowClickFacts& facts)
{
    ArrowClickDecision decision;
    switch (facts.event) {
    case ArrowClickEvent::rightMouseUp:
        decision.step = ArrowClickStep::showContextMenu;
        return decision;
    case ArrowClickEvent::leftMouseDown:
        decision.step = ArrowClickStep::recordPress;
        return decision;
    case ArrowClickEvent::release:
        break;
    }
    if (!facts.onboarded) {
        decision.step = ArrowClickStep::awaitOnboarding;
        return decision;
    }
    if (facts.command && !facts.commandClickQualifies) {
        decision.step = ArrowClickStep::ignoreCommandDrag;
        return decision;
    }
    // Option is ignored during placement, so such a click still acts, but as a plain one: without
    // a notch it gives expandFolded.
    decision.optionReveal = facts.option && !facts.guideOrManualOpen;
    decision.commandReveal = facts.command;
    // arrowClickAction ignores its first argument, so an Option click reveals only because
    // optionReveal is merged into the second.
    const bool reveal = arrowClickAction(facts.option, decision.optionReveal || decision.commandReveal)
        == ArrowClickAction::revealHidden;
    decision.action = arrowAction(facts.notch, reveal);
    return decision;
}

} // namespace tovalin::MenuBarVisibilityPolicy
