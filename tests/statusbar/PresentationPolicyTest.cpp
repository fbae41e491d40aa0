/*
 * Checks the two halves of choosing how the bar is presented. A request moves from phase to phase
 * with each change, made by the user or by the bar itself, and currentPresentation turns that
 * phase into what is shown, unless start-up, onboarding or a wrong item order forces the bar fully
 * open. Both are tested as plain functions of their inputs, with no bar behind them.
 */
#include "statusbar/PresentationPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using P = MenuBarPresentation;
using Phase = PresentationRequest::Phase;

TEST(CurrentPresentation, ForcingRulesComeBeforeTheUsersRequest)
{
    struct Case {
        const char* name;
        bool startupAllowed, onboarded, native;
        std::optional<bool> order;
        Phase request;
        P expected;
    };
    // Left empty on purpose: an order that could not be read must not force the bar open as a
    // wrong one does.
    const std::optional<bool> unread;
    // A wrong order opens the bar only while separators do the hiding: the same folded request
    // gives deepExpanded without the native engine and collapsed with it. Unfinished onboarding
    // wins even with the native engine and a good order. Both placement phases show everything,
    // though one of them remembers that the shelf was asked for.
    const Case cases[] = {
        {"collapsed request", true, true, false, true, Phase::folded, P::collapsed},
        {"shelf request", true, true, false, true, Phase::shelf, P::shelfExpanded},
        {"deep request", true, true, false, true, Phase::everything, P::deepExpanded},
        {"start-up collapse not yet allowed", false, true, false, true, Phase::folded, P::deepExpanded},
        {"onboarding unfinished", true, false, true, true, Phase::folded, P::deepExpanded},
        {"order wrong, separators only", true, true, false, false, Phase::folded, P::deepExpanded},
        {"order wrong, native engine", true, true, true, false, Phase::folded, P::collapsed},
        {"order wrong on the shelf, native engine", true, true, true, false, Phase::shelf, P::shelfExpanded},
        {"order unreadable", true, true, false, unread, Phase::folded, P::collapsed},
        {"manual placement", true, true, true, true, Phase::manualPlacement, P::deepExpanded},
        {"manual placement on a shelf request", true, true, false, unread, Phase::shelfDuringPlacement,
            P::deepExpanded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(currentPresentation(c.startupAllowed, c.onboarded, c.native, c.order, {c.request}), c.expected)
            << c.name;
}

TEST(PresentationRequest, EachChangeKeepsAManualPlacementOnlyWhereTheUserExpands)
{
    using C = PresentationChange;
    struct Case {
        const char* name;
        Phase from;
        C change;
        Phase to;
    };
    // The user's changes and the bar's own differ only in what they do to a placement. From
    // manualPlacement, expand goes to shelfDuringPlacement and the placement lives on, while
    // openShelf goes to shelf and ends it; expandDeep and openFully differ in the same way.
    const Case cases[] = {
        {"a fold ends a placement", Phase::manualPlacement, C::fold, Phase::folded},
        {"the user's shelf", Phase::folded, C::expand, Phase::shelf},
        {"the user's full expand", Phase::shelf, C::expandDeep, Phase::everything},
        {"the user's shelf during a placement", Phase::manualPlacement, C::expand, Phase::shelfDuringPlacement},
        {"the user's full expand during a placement", Phase::shelfDuringPlacement, C::expandDeep,
            Phase::manualPlacement},
        {"the bar's own shelf ends a placement", Phase::manualPlacement, C::openShelf, Phase::shelf},
        {"the bar's own full open ends a placement", Phase::shelfDuringPlacement, C::openFully, Phase::everything},
        {"a placement from the folded bar", Phase::folded, C::beginManualPlacement, Phase::manualPlacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresentationRequest{c.from}.after(c.change), PresentationRequest{c.to}) << c.name;
}
