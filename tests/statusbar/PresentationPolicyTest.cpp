#include "statusbar/PresentationPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using P = MenuBarPresentation;

TEST(CurrentPresentation, ForcingRulesComeBeforeTheUsersRequest)
{
    struct Case {
        const char* name;
        bool startupAllowed, onboarded, native;
        std::optional<bool> order;
        bool manual, expanded, deep;
        P expected;
    };
    const std::optional<bool> unread;
    const Case cases[] = {
        {"collapsed request", true, true, false, true, false, false, false, P::collapsed},
        {"shelf request", true, true, false, true, false, true, false, P::shelfExpanded},
        {"deep request", true, true, false, true, false, true, true, P::deepExpanded},
        {"deep flag without expanded is not deep", true, true, false, true, false, false, true, P::collapsed},
        {"start-up collapse not yet allowed", false, true, false, true, false, false, false, P::deepExpanded},
        {"onboarding unfinished", true, false, true, true, false, false, false, P::deepExpanded},
        {"order wrong, separators only", true, true, false, false, false, false, false, P::deepExpanded},
        {"order wrong, native engine", true, true, true, false, false, false, false, P::collapsed},
        {"order wrong on the shelf, native engine", true, true, true, false, false, true, false, P::shelfExpanded},
        {"order unreadable", true, true, false, unread, false, false, false, P::collapsed},
        {"manual placement", true, true, true, true, true, false, false, P::deepExpanded},
        {"manual placement on a shelf request", true, true, false, unread, true, true, false, P::deepExpanded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(currentPresentation(c.startupAllowed, c.onboarded, c.native, c.order, c.manual, c.expanded, c.deep),
            c.expected)
            << c.name;
}
