/*
 * Decides when an own-order repair is offered, put off, run or handed to the guide, from the
 * arguments alone. Nothing is stored here: callers keep the flags, counts and times and update
 * them around the calls.
 */
#include "calibration/OwnOrderRepairRules.h"

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

// An empty optional is unequal to false, so an absent reading is not wrong. Testing
// !orderIsCorrect instead would turn this round: true for absent, false for a present false.
bool readsWrong(std::optional<bool> orderIsCorrect)
{
    return orderIsCorrect == false;
}

} // namespace

bool shouldAutoOfferOrderRepair(bool alreadyOffered, std::optional<bool> orderIsCorrect, bool guideOpen)
{
    return readsWrong(orderIsCorrect) && !alreadyOffered && !guideOpen;
}

bool shouldResetAutoOfferAfterOrderChange(std::optional<bool> previousOrderCorrect, std::optional<bool> orderIsCorrect)
{
    return previousOrderCorrect == true && readsWrong(orderIsCorrect);
}

bool shouldOfferRepairOnCollapseAttempt(
    std::optional<double> secondsSinceLastOffer, std::optional<bool> orderIsCorrect, bool guideOpen, double interval)
{
    // The interval itself is enough: with 600, an age of 599 s refuses and 600 s offers.
    return !guideOpen && readsWrong(orderIsCorrect) && (!secondsSinceLastOffer || *secondsSinceLastOffer >= interval);
}

bool shouldDeferAutomaticOwnOrderRepair(
    bool probeInFlight, std::optional<bool> orderIsCorrect, bool alreadyAttemptedThisLaunch, bool onboardingVisible)
{
    // Here !orderIsCorrect tests for absence: a probe defers only an unreadable order, while the
    // coach defers whatever the reading.
    return !alreadyAttemptedThisLaunch && (onboardingVisible || (probeInFlight && !orderIsCorrect));
}

bool shouldRunPendingAutomaticOwnOrderRepair(bool pending, bool alreadyAttemptedThisLaunch, bool /*probeInFlight*/,
    bool onboardingVisible, std::optional<bool> orderIsCorrect)
{
    return pending && !alreadyAttemptedThisLaunch && !onboardingVisible && readsWrong(orderIsCorrect);
}

bool automaticOwnOrderRepairMayRun(
    bool inFlight, bool alreadyAttemptedThisLaunch, std::optional<bool> orderIsCorrect, bool guideOpen)
{
    return ownOrderRepairMayRun(inFlight, alreadyAttemptedThisLaunch) && !guideOpen && readsWrong(orderIsCorrect);
}

bool ownOrderRepairMayRun(bool inFlight, bool attemptAlreadyUsed)
{
    return !inFlight && !attemptAlreadyUsed;
}

UserOwnOrderRepairAction userOwnOrderRepairAction(
    std::optional<double> secondsSinceLastAttempt, int consecutiveFailures, double minimumInterval, int failureLimit)
{
    // Reaching the limit is enough: with 2, the second failure in a row hands over.
    if (consecutiveFailures >= failureLimit)
        return UserOwnOrderRepairAction::manualGuide;
    if (secondsSinceLastAttempt && *secondsSinceLastAttempt < minimumInterval)
        return UserOwnOrderRepairAction::ignore;
    return UserOwnOrderRepairAction::repair;
}

std::string_view ownOrderRepairRateLimitFeedback(bool noticeAlreadyVisible)
{
    return noticeAlreadyVisible ? "keep" : "busy";
}

bool shouldRecreateNativeToggle(bool nativeEngineAvailable, bool onScreen, bool alreadyAttempted)
{
    return nativeEngineAvailable && !onScreen && !alreadyAttempted;
}

} // namespace tovalin::MenuBarVisibilityPolicy
