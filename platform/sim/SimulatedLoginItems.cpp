/*
 * Plays the login-item service from a set of options, with a status that changes as the program
 * registers and unregisters. A change request first checks the OS version, then counts itself,
 * then returns the configured error or moves to the configured status. One mutex guards the
 * options and the counters, so the program and a driver may work from different threads.
 */
#include "platform/sim/SimulatedLoginItems.h"

namespace tovalin::sim {

using platform::LoginItemError;
using platform::LoginItemStatus;

namespace {

constexpr int kFirstMajorWithLoginItems = 13;

LoginItemError serviceMissing()
{
    return {"Error Domain=SMAppServiceErrorDomain Code=3 \"The operation couldn’t be completed.\"",
        "The login-item service is not available on this system."};
}

} // namespace

SimulatedLoginItems::SimulatedLoginItems(const platform::SystemInfo& system, LoginItemsOptions options)
    : m_system(system)
    , m_options(std::move(options))
{
}

void SimulatedLoginItems::load(LoginItemsOptions options)
{
    // Options and counts change under one lock, so no reader sees the new status beside old
    // counts.
    std::lock_guard lock(m_mutex);
    m_options = std::move(options);
    m_registerCalls = 0;
    m_unregisterCalls = 0;
    m_settingsOpened = 0;
    m_callsWhileUnavailable = 0;
}

// The caller must hold m_mutex. The check has a side effect: each false answer adds one to the
// misuse count, which is why that field is mutable.
bool SimulatedLoginItems::availableLocked() const
{
    if (m_system.osMajorVersion() >= kFirstMajorWithLoginItems)
        return true;
    ++m_callsWhileUnavailable;
    return false;
}

// Repeats the comparison instead of calling availableLocked(), because merely asking must not
// count as a call to a missing service.
bool SimulatedLoginItems::isAvailable() const
{
    return m_system.osMajorVersion() >= kFirstMajorWithLoginItems;
}

LoginItemStatus SimulatedLoginItems::status() const
{
    std::lock_guard lock(m_mutex);
    return availableLocked() ? m_options.status : LoginItemStatus::notFound;
}

std::optional<LoginItemError> SimulatedLoginItems::registerMainApp()
{
    std::lock_guard lock(m_mutex);
    if (!availableLocked())
        return serviceMissing();
    // Counted before the error check, so failed attempts are included, while calls on a system
    // below 13 are not.
    ++m_registerCalls;
    if (m_options.registerError)
        return m_options.registerError;
    // No error does not mean enabled: with statusAfterRegister set to requiresApproval the call
    // succeeds and status() then reports requiresApproval.
    m_options.status = m_options.statusAfterRegister;
    return std::nullopt;
}

std::optional<LoginItemError> SimulatedLoginItems::unregisterMainApp()
{
    std::lock_guard lock(m_mutex);
    if (!availableLocked())
        return serviceMissing();
    ++m_unregisterCalls;
    if (m_options.unregisterError)
        return m_options.unregisterError;
    m_options.status = m_options.statusAfterUnregister;
    return std::nullopt;
}

void SimulatedLoginItems::openSystemSettingsLoginItems()
{
    std::lock_guard lock(m_mutex);
    if (availableLocked())
        ++m_settingsOpened;
}

void SimulatedLoginItems::setStatus(LoginItemStatus status)
{
    std::lock_guard lock(m_mutex);
    // Stored on any OS version, but below 13 status() still answers notFound.
    m_options.status = status;
}

void SimulatedLoginItems::setRegisterError(std::optional<LoginItemError> error)
{
    std::lock_guard lock(m_mutex);
    // Stays in force for every later register call until replaced; std::nullopt makes registering
    // succeed again.
    m_options.registerError = std::move(error);
}

void SimulatedLoginItems::setUnregisterError(std::optional<LoginItemError> error)
{
    std::lock_guard lock(m_mutex);
    m_options.unregisterError = std::move(error);
}

void SimulatedLoginItems::setStatusAfterRegister(LoginItemStatus status)
{
    std::lock_guard lock(m_mutex);
    // Affects the next successful register only; the current status stays as it is.
    m_options.statusAfterRegister = status;
}

void SimulatedLoginItems::setStatusAfterUnregister(LoginItemStatus status)
{
    std::lock_guard lock(m_mutex);
    m_options.statusAfterUnregister = status;
}

int SimulatedLoginItems::registerCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_registerCalls;
}

int SimulatedLoginItems::unregisterCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_unregisterCalls;
}

int SimulatedLoginItems::settingsOpened() const
{
    std::lock_guard lock(m_mutex);
    return m_settingsOpened;
}

int SimulatedLoginItems::callsWhileUnavailable() const
{
    std::lock_guard lock(m_mutex);
    return m_callsWhileUnavailable;
}

} // namespace tovalin::sim
