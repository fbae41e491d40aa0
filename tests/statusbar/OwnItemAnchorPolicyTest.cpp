/*
 * Checks the rules that turn a reading of the own items' order, which may be missing, into
 * decisions about folding: whether the anchor is ready, whether a collapse is withheld, whether
 * separators stand in the bar and whether folding really hides anything. The native engine is an
 * input to the last three and lifts the demands made on the separators.
 */
#include "statusbar/OwnItemAnchorPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin::MenuBarVisibilityPolicy;

namespace {
// A third state beside true and false: a missing reading must not be taken for a wrong order.
constexpr std::optional<bool> kUnread = std::nullopt;
} // namespace

TEST(OwnItemAnchorRules, UnreadOrderCountsAsReadyAndWithholdsNothing)
{
    EXPECT_TRUE(resolvedAnchorReady(kUnread));
    EXPECT_TRUE(resolvedAnchorReady(true));
    EXPECT_FALSE(resolvedAnchorReady(false));

    struct Case {
        bool native;
        std::optional<bool> order;
        bool withhold;
    };
    // Only an order read as wrong, with the native engine off, withholds a collapse; changing
    // either input lets it through.
    const Case cases[] = {
        {false, false, true},
        {true, false, false},
        {false, true, false},
        {false, kUnread, false},
        {true, kUnread, false},
    };
    // In a failure message −1 stands for an order that was not read.
    for (const auto& c : cases)
        EXPECT_EQ(shouldWithholdCollapse(c.native, c.order), c.withhold)
            << "native=" << c.native << " order=" << (c.order ? int(*c.order) : -1);
}

TEST(OwnItemAnchorRules, SeparatorsStandInTheBarUnlessTheNativeEngineHidesAlone)
{
    // native, manual placement, highlight → separators shown
    EXPECT_TRUE(usesPhysicalDividers(false, false, false));
    // The only combination without separators: manual placement or the highlight brings them back
    // even under the native engine.
    EXPECT_FALSE(usesPhysicalDividers(true, false, false));
    EXPECT_TRUE(usesPhysicalDividers(true, true, false));
    EXPECT_TRUE(usesPhysicalDividers(true, false, true));
}

TEST(OwnItemAnchorRules, FoldingIsEffective)
{
    struct Case {
        const char* name;
        bool native, anchorReady, gaveUp;
        double length;
        bool effective;
    };
    // With the native engine the other inputs do not count, not even a length of 0. Without it all
    // three must hold: the order ready, the search not given up and a length above 32.
    const Case cases[] = {
        {"native, order wrong", true, false, false, 0, true},
        {"native, search gave up", true, true, true, 10, true},
        {"separators, order not confirmed", false, false, false, 600, false},
        {"separators, search gave up", false, true, true, 600, false},
        {"separators, 32 pt hides nothing", false, true, false, 32, false},
        {"separators, 33 pt hides", false, true, false, 33, true},
        {"separators, legacy length", false, true, false, 600, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldingIsEffective(c.native, c.anchorReady, c.gaveUp, c.length), c.effective) << c.name;
}
