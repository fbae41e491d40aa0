/*
 * Checks the yes-or-no rules that decide when a wrong item order may be offered a repair, when a
 * repair runs, waits or is dropped, and when the native arrow is made anew. The rules take their
 * whole state as arguments, so each test switches one condition at a time. The order is read in
 * three states, right, wrong and unread, and only a definite "wrong" leads to a repair.
 */
#include "calibration/OwnOrderRepairRules.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;

namespace {
// Neither right nor wrong; treating it as wrong would start repairs while the bar is merely in
// motion.
const std::optional<bool> unread;
// No earlier offer or attempt, which must not be confused with 0 seconds ago: the former permits
// an action, the latter would fall within the interval.
const std::optional<double> never;
} // namespace

TEST(OwnOrderRepairRules, OnlyAKnownWrongOrderIsOfferedARepair)
{
    // A right order and an unread one must both be refused by every rule in the loop. The calls
    // after the loop get true from the same arguments once the reading is false, which shows that
    // the reading decides.
    for (const std::optional<bool> reading : {std::optional<bool>(true), unread}) {
        EXPECT_FALSE(shouldAutoOfferOrderRepair(false, reading, false));
        EXPECT_FALSE(shouldOfferRepairOnCollapseAttempt(never, reading, false, userCollapseRepairInterval));
        EXPECT_FALSE(automaticOwnOrderRepairMayRun(false, false, reading, false));
        EXPECT_FALSE(shouldRunPendingAutomaticOwnOrderRepair(true, false, false, false, reading));
        EXPECT_FALSE(shouldResetAutoOfferAfterOrderChange(true, reading));
    }
    EXPECT_TRUE(shouldAutoOfferOrderRepair(false, false, false));
    EXPECT_FALSE(shouldAutoOfferOrderRepair(true, false, false));
    EXPECT_FALSE(shouldAutoOfferOrderRepair(false, false, true));

    // The offer comes back only after the order was seen correct and then wrong.
    EXPECT_TRUE(shouldResetAutoOfferAfterOrderChange(true, false));
    EXPECT_FALSE(shouldResetAutoOfferAfterOrderChange(false, false));
    EXPECT_FALSE(shouldResetAutoOfferAfterOrderChange(unread, false));
}

TEST(OwnOrderRepairRules, ARefusedCollapseOffersTheRepairOncePerInterval)
{
    struct Case {
        const char* name;
        std::optional<double> sinceLastOffer;
        bool guideOpen;
        bool offered;
    };
    // The interval includes its end, so 600 s is enough and 599 s is not. An open guide refuses
    // the offer even when there was no earlier one.
    const Case cases[] = {
        {"no earlier offer", never, false, true},
        {"599 s after the last", 599, false, false},
        {"600 s after the last", 600, false, true},
        {"guide open", never, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shouldOfferRepairOnCollapseAttempt(c.sinceLastOffer, false, c.guideOpen, userCollapseRepairInterval),
            c.offered)
            << c.name;
}

TEST(OwnOrderRepairRules, AutomaticRepairDefersRunsOncePerLaunchAndNeverTwiceAtOnce)
{
    // Deferred while the coach shows, or while a probe leaves the order unreadable; never once used.
    EXPECT_TRUE(shouldDeferAutomaticOwnOrderRepair(false, false, false, true));
    EXPECT_TRUE(shouldDeferAutomaticOwnOrderRepair(true, unread, false, false));
    // An order that can be read needs no waiting, and in the next line an unread order without the
    // first flag is not deferred either. The third flag overrides both reasons to wait.
    EXPECT_FALSE(shouldDeferAutomaticOwnOrderRepair(true, false, false, false));
    EXPECT_FALSE(shouldDeferAutomaticOwnOrderRepair(false, unread, false, false));
    EXPECT_FALSE(shouldDeferAutomaticOwnOrderRepair(true, unread, true, true));

    // Something must be pending, the first argument; after that the second or the fourth being
    // true is enough to hold the run back.
    EXPECT_TRUE(shouldRunPendingAutomaticOwnOrderRepair(true, false, true, false, false));
    EXPECT_FALSE(shouldRunPendingAutomaticOwnOrderRepair(false, false, false, false, false));
    EXPECT_FALSE(shouldRunPendingAutomaticOwnOrderRepair(true, true, false, false, false));
    EXPECT_FALSE(shouldRunPendingAutomaticOwnOrderRepair(true, false, false, true, false));

    EXPECT_TRUE(automaticOwnOrderRepairMayRun(false, false, false, false));
    EXPECT_FALSE(automaticOwnOrderRepairMayRun(true, false, false, false));
    EXPECT_FALSE(automaticOwnOrderRepairMayRun(false, true, false, false));
    EXPECT_FALSE(automaticOwnOrderRepairMayRun(false, false, false, true));

    EXPECT_TRUE(ownOrderRepairMayRun(false, false));
    EXPECT_FALSE(ownOrderRepairMayRun(true, false));
    EXPECT_FALSE(ownOrderRepairMayRun(false, true));
}

TEST(OwnOrderRepairRules, UserRepairGoesToTheGuideAfterFailuresAndIsIgnoredWhenTooSoon)
{
    struct Case {
        const char* name;
        std::optional<double> sinceLastAttempt;
        int failures;
        UserOwnOrderRepairAction action;
    };
    // Failures are looked at before the time, so two of them lead to the guide after only 1 s. A
    // single failure does not, and the 3 s interval includes its end: 2.9 is ignored, 3 repairs.
    const Case cases[] = {
        {"two failures win over a recent attempt", 1, 2, UserOwnOrderRepairAction::manualGuide},
        {"two failures, no earlier attempt", never, 2, UserOwnOrderRepairAction::manualGuide},
        {"2.9 s after the last", 2.9, 0, UserOwnOrderRepairAction::ignore},
        {"3 s after the last", 3, 1, UserOwnOrderRepairAction::repair},
        {"no earlier attempt", never, 0, UserOwnOrderRepairAction::repair},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userOwnOrderRepairAction(c.sinceLastAttempt, c.failures, userOwnOrderRepairMinimumInterval,
                      userOwnOrderRepairFailureLimit),
            c.action)
            << c.name;

    // With a notice on screen a request made too soon leaves it standing; without one the user is
    // told that work is going on, so the click does not seem lost.
    EXPECT_EQ(ownOrderRepairRateLimitFeedback(true), "keep");
    EXPECT_EQ(ownOrderRepairRateLimitFeedback(false), "busy");
    EXPECT_EQ(UserOwnOrderRepairActions::fromRaw(2), UserOwnOrderRepairAction::manualGuide);
    // A raw value past the last action gives no action rather than an invalid enumerator.
    EXPECT_EQ(UserOwnOrderRepairActions::fromRaw(3), std::nullopt);
}

TEST(OwnOrderRepairRules, NativeArrowIsRecreatedOnlyWhenOffEveryScreenOncePerLaunch)
{
    // All three conditions must hold together; each of the next lines changes one of them and gets
    // a refusal.
    EXPECT_TRUE(shouldRecreateNativeToggle(true, false, false));
    EXPECT_FALSE(shouldRecreateNativeToggle(false, false, false));
    EXPECT_FALSE(shouldRecreateNativeToggle(true, true, false));
    EXPECT_FALSE(shouldRecreateNativeToggle(true, false, true));
}
