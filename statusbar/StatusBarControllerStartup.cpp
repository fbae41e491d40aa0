/*
 * Makes the first collapse after launch and retries it while it is withheld. The first attempt may
 * leave a withheld reason, which starts a chain of delayed retries; each reads the item order
 * again and collapses only when that reads true. The pending flag keeps the chain alive:
 * scheduling, performing and the early wake-up all return at once when it is down.
 */
#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"

#include <array>

namespace tovalin {

namespace {

/// Waits before each retry of a withheld start-up collapse, seconds.
constexpr std::array<double, 4> kStartupCollapseRetryDelays = {0.2, 0.5, 1.0, 2.0};

} // namespace

bool StatusBarController::startupMayFold() const
{
    return m_startupCollapseAllowed && OnboardingStore::isFinished() && !manualPlacement();
}

void StatusBarController::finishStartup()
{
    m_calibration->scheduleOrderRepairCheck();
    m_startupCollapseAllowed = true;
    if (!OnboardingStore::isFinished()) {
        // First launch: the bar opens fully and the coach shows under the arrow.
        openFullyAndPresentCoach();
        return;
    }
    collapseBar(CollapseReason::startup);
    if (!m_startupCollapseWithheldReason)
        return;
    // Taking the reason out leaves the member empty, so a value found there later comes from a
    // newer attempt.
    auto reason = *std::exchange(m_startupCollapseWithheldReason, std::nullopt);
    if (!m_startupCollapsePending && startupMayFold() && m_presentation.request().deep()) {
        m_startupCollapseRetryAttempt = 0;
        m_startupCollapsePending = true;
        scheduleStartupCollapseRetry(std::move(reason));
    }
}

void StatusBarController::scheduleStartupCollapseRetry(std::string reason)
{
    if (!m_startupCollapsePending)
        return;
    // The waits are 0.2, 0.5, 1.0 and 2.0 seconds for attempts 0 to 3. The fourth retry raises the
    // count to 4, the size of the table, and the chain ends here.
    if (m_startupCollapseRetryAttempt >= static_cast<int>(kStartupCollapseRetryDelays.size())) {
        m_startupCollapsePending = false;
        // Only an order that still cannot be read earns one more try; a known one was judged.
        if (!readAlwaysVisibleAnchor() && startupMayFold())
            collapseBar(CollapseReason::startup);
        if (m_presentation.request().deep())
            m_calibration->considerOrderRepair(true);
        return;
    }
    const double delay = kStartupCollapseRetryDelays[static_cast<std::size_t>(m_startupCollapseRetryAttempt)];
    // The token is checked before any member is touched, because the queued work can outlive the
    // controller.
    m_startupCollapseRetryWork.replace(
        m_env.mainQueue().asyncAfter(delay, [this, token = m_liveness.token(), reason = std::move(reason)] {
            if (token.alive())
                performStartupCollapseRetry(reason);
        }));
}

void StatusBarController::performStartupCollapseRetry(std::string reason)
{
    if (!m_startupCollapsePending)
        return;
    ++m_startupCollapseRetryAttempt;
    MenuBarLog::log("collapse retry reason=" + reason + " attempt=" + std::to_string(m_startupCollapseRetryAttempt));
    const auto order = readAlwaysVisibleAnchor();
    // The order has three states: unreadable and false both fall through to another wait, and only
    // a definite true collapses.
    if (order == true && startupMayFold()) {
        m_startupCollapsePending = false;
        m_startupCollapseRetryWork.cancel();
        collapseBar(CollapseReason::startup);
        // A request that is still deep means the collapse did not take. The attempt count is kept,
        // so these rounds use up the same four waits.
        if (m_presentation.request().deep() && startupMayFold()) {
            m_startupCollapsePending = true;
            scheduleStartupCollapseRetry(std::move(reason));
            return;
        }
        m_startupCollapseWithheldReason.reset();
        return;
    }
    if (!startupMayFold()) {
        cancelStartupCollapseRetry();
        return;
    }
    scheduleStartupCollapseRetry(std::move(reason));
}

void StatusBarController::startupCollapseFramesReady()
{
    // Skips the rest of the wait once the order reads true. The retry it queues on the main thread
    // still counts as an attempt.
    if (!m_startupCollapsePending || !startupMayFold() || readAlwaysVisibleAnchor() != true)
        return;
    m_startupCollapseRetryWork.cancel();
    hopToMain([](StatusBarController& bar) { bar.performStartupCollapseRetry("order"); });
}

void StatusBarController::cancelStartupCollapseRetry()
{
    m_startupCollapsePending = false;
    m_startupCollapseWithheldReason.reset();
    m_startupCollapseRetryWork.cancel();
}

} // namespace tovalin
