#pragma once

#include "calibration/UserOwnOrderRepairAction.h"

#include <optional>
#include <string_view>

/// When an own-order repair is offered, deferred, rate-limited or handed to the manual placement
/// guide. An order reading is true (correct), false (known wrong) or absent (cannot be told); only a
/// present false counts as wrong. Ages are in seconds and absent when there was no earlier event.
namespace tovalin::MenuBarVisibilityPolicy {

/// Least time between two repairs offered because a collapse was refused for the order.
inline constexpr double userCollapseRepairInterval = 600;
/// User repairs closer together than this are not run.
inline constexpr double userOwnOrderRepairMinimumInterval = 3;
/// Consecutive failed user repairs after which the manual guide takes over.
inline constexpr int userOwnOrderRepairFailureLimit = 2;
/// The arrow's stored position when the native engine's arrow check re-creates it.
inline constexpr double nativeFallbackPreferredPosition = 0;

bool shouldAutoOfferOrderRepair(bool alreadyOffered, std::optional<bool> orderIsCorrect, bool guideOpen);
/// An automatic offer is made again only after the order was seen correct and then wrong.
bool shouldResetAutoOfferAfterOrderChange(std::optional<bool> previousOrderCorrect, std::optional<bool> orderIsCorrect);
bool shouldOfferRepairOnCollapseAttempt(
    std::optional<double> secondsSinceLastOffer, std::optional<bool> orderIsCorrect, bool guideOpen, double interval);
/// Wait for the first-launch coach, or for a running cliff probe that leaves the order unreadable.
bool shouldDeferAutomaticOwnOrderRepair(
    bool probeInFlight, std::optional<bool> orderIsCorrect, bool alreadyAttemptedThisLaunch, bool onboardingVisible);
/// The probe does not enter the answer: while it runs the reading is absent, which already says no.
bool shouldRunPendingAutomaticOwnOrderRepair(bool pending, bool alreadyAttemptedThisLaunch, bool probeInFlight,
    bool onboardingVisible, std::optional<bool> orderIsCorrect);
bool automaticOwnOrderRepairMayRun(
    bool inFlight, bool alreadyAttemptedThisLaunch, std::optional<bool> orderIsCorrect, bool guideOpen);
bool ownOrderRepairMayRun(bool inFlight, bool attemptAlreadyUsed);
/// Failures are looked at first, so the guide takes over however recent the last attempt was.
UserOwnOrderRepairAction userOwnOrderRepairAction(
    std::optional<double> secondsSinceLastAttempt, int consecutiveFailures, double minimumInterval, int failureLimit);
/// "keep" leaves a visible notice unchanged; "busy" shows the busy notice.
std::string_view ownOrderRepairRateLimitFeedback(bool noticeAlreadyVisible);
/// Under the native engine an arrow that is on no screen is re-created once per launch.
bool shouldRecreateNativeToggle(bool nativeEngineAvailable, bool onScreen, bool alreadyAttempted);

} // namespace tovalin::MenuBarVisibilityPolicy
