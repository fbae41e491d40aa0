/*
 * Runs a timed series of scans, either once for all or once after revealing each owner in turn,
 * and reports one outcome per run. Control passes through callbacks: nextOwner() reveals,
 * waitForScan() waits and scans, and finish() ends the run. Each stage takes a new m_step, so a
 * callback from an earlier stage finds its number out of date and does nothing.
 */
#include "iconshelf/MenuBarDiscoverySession.h"

#include "iconshelf/MenuBarAccessPolicy.h"

#include <algorithm>
#include <utility>

namespace tovalin {

std::string_view MenuBarDiscoverySession::name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::completed:
        return "completed";
    case Outcome::cancelled:
        return "cancelled";
    case Outcome::failed:
        return "failed";
    case Outcome::timedOut:
        return "timedOut";
    }
    return "completed";
}

MenuBarDiscoverySession::MenuBarDiscoverySession(Schedule schedule, Reveal reveal, Scan scan, Finished finished)
    : m_schedule(std::move(schedule))
    , m_reveal(std::move(reveal))
    , m_scan(std::move(scan))
    , m_finished(std::move(finished))
    , m_delays(MenuBarAccessPolicy::discoveryScanDelays.begin(), MenuBarAccessPolicy::discoveryScanDelays.end())
{
}

MenuBarDiscoverySession::~MenuBarDiscoverySession()
{
    // Nothing scheduled may outlive the session.
    if (m_cancelWait)
        m_cancelWait();
    if (m_cancelDeadline)
        m_cancelDeadline();
}

void MenuBarDiscoverySession::start(std::optional<std::vector<std::string>> owners)
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    const int run = ++m_step;
    m_perOwner = owners.has_value();
    m_owners = owners.value_or(std::vector<std::string>{});
    // Sorting brings repeats together for unique(), so an owner named twice is revealed once.
    std::sort(m_owners.begin(), m_owners.end());
    m_owners.erase(std::unique(m_owners.begin(), m_owners.end()), m_owners.end());
    m_ownerIndex = 0;
    // The deadline covers the whole run while m_step moves on at each stage, so it needs a number
    // of its own.
    m_deadlineRun = run;
    m_cancelDeadline
        = m_schedule(m_perOwner ? perOwnerDeadline : allAtOnceDeadline, [this, token = m_liveness.token(), run] {
              if (token.alive() && m_isRunning && m_deadlineRun == run)
                  finish(Outcome::timedOut);
          });
    // An empty list of owners completes at once, within start(); an absent one scans without any
    // reveal.
    if (m_perOwner)
        nextOwner();
    else
        waitForScan(0);
}

void MenuBarDiscoverySession::nextOwner()
{
    if (!m_isRunning)
        return;
    if (m_ownerIndex >= m_owners.size()) {
        finish(Outcome::completed);
        return;
    }
    // A copy, because a reveal that answers at once can reach finish(), which clears m_owners.
    const std::string owner = m_owners[m_ownerIndex++];
    const int step = ++m_step;
    m_reveal(owner, [this, token = m_liveness.token(), step](bool ok) {
        if (!token.alive() || !m_isRunning || m_step != step)
            return;
        // Makes a second answer from the same reveal out of date.
        ++m_step;
        if (ok)
            waitForScan(0);
        else
            finish(Outcome::failed);
    });
}

void MenuBarDiscoverySession::waitForScan(size_t attempt)
{
    const int step = ++m_step;
    m_cancelWait = m_schedule(m_delays[attempt], [this, token = m_liveness.token(), step, attempt] {
        if (!token.alive() || !m_isRunning || m_step != step)
            return;
        // This wait has fired, so there is nothing left of it to cancel.
        m_cancelWait = nullptr;
        const int scanStep = ++m_step;
        m_scan([this, token, scanStep, attempt] {
            if (!token.alive() || !m_isRunning || m_step != scanStep)
                return;
            ++m_step;
            if (attempt + 1 < m_delays.size())
                waitForScan(attempt + 1);
            else if (m_perOwner)
                nextOwner();
            else
                finish(Outcome::completed);
        });
    });
}

void MenuBarDiscoverySession::finish(Outcome outcome)
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    ++m_step;
    auto cancelWait = std::exchange(m_cancelWait, nullptr);
    auto cancelDeadline = std::exchange(m_cancelDeadline, nullptr);
    m_owners.clear();
    if (cancelWait)
        cancelWait();
    if (cancelDeadline)
        cancelDeadline();
    // Called last, with the run already closed, so the callback may call start() again.
    m_finished(outcome);
}

} // namespace tovalin
