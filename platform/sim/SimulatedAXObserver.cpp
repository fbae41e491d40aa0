/*
 * Keeps which notifications an observer asked for and passes matching ones to its callback on the
 * main queue. Registrations are pairs of element token and name behind a mutex; deliver checks
 * them on the calling thread, then queues the callback, which looks at the attached state when it
 * runs.
 */
#include "platform/sim/SimulatedAXObserver.h"

namespace tovalin::sim {

using platform::AXElement;
using platform::AXError;

// The queue is held by reference and must outlive the observer, which starts detached.
SimulatedAXObserver::SimulatedAXObserver(platform::MainQueue& mainQueue, int pid, Callback callback)
    : m_mainQueue(mainQueue)
    , m_pid(pid)
    , m_callback(std::move(callback))
{
}

AXError SimulatedAXObserver::addNotification(const AXElement& element, std::string_view notification)
{
    if (element.isNull() || notification.empty())
        return AXError::illegalArgument;
    if (element.processIdentifier() != m_pid)
        return AXError::invalidUIElement;
    std::lock_guard lock(m_mutex);
    // The set refuses a second equal pair, which is how a repeated registration is noticed.
    const bool added = m_registrations.emplace(element.token(), std::string(notification)).second;
    return added ? AXError::success : AXError::notificationAlreadyRegistered;
}

AXError SimulatedAXObserver::removeNotification(const AXElement& element, std::string_view notification)
{
    std::lock_guard lock(m_mutex);
    const bool removed = m_registrations.erase({element.token(), std::string(notification)}) > 0;
    return removed ? AXError::success : AXError::notificationNotRegistered;
}

bool SimulatedAXObserver::isRegistered(const AXElement& element, std::string_view notification) const
{
    std::lock_guard lock(m_mutex);
    // The process is compared as well, since tokens such as the application's repeat across
    // processes.
    return element.processIdentifier() == m_pid
        && m_registrations.count({element.token(), std::string(notification)}) > 0;
}

void SimulatedAXObserver::deliver(
    const std::vector<AXElement>& about, std::string_view notification, const AXElement& subject)
{
    bool registered = false;
    for (const auto& element : about)
        registered = registered || isRegistered(element, notification);
    if (!registered)
        return;
    std::weak_ptr<SimulatedAXObserver> weak = weak_from_this();
    // The name is copied because the view may no longer be valid when the queue gets to it.
    m_mainQueue.async([weak, subject, name = std::string(notification)] {
        auto self = weak.lock();
        // Checked when the notification arrives: a source removed meanwhile hears nothing.
        if (self && self->isAttached())
            self->m_callback(subject, name);
    });
}

} // namespace tovalin::sim
