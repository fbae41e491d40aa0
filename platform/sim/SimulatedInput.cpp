/*
 * Keeps the monitors in two shared lists and hands out subscriptions that take them out again. An
 * event for this program passes along the local list as a chain, each handler receiving what the
 * one before returned; an event for others is shown unchanged to the global list. After
 * beginOwnEvent the caller must call endEvent, even if the event was swallowed, or currentEvent()
 * goes on reporting it.
 */
#include "platform/sim/SimulatedInput.h"

#include <algorithm>

namespace tovalin::sim {

using platform::Event;
using platform::Subscription;

// The list must be *m_global or *m_local itself, since its address decides which shared pointer
// the subscription watches.
Subscription SimulatedInput::add(std::shared_ptr<Monitor> monitor, std::vector<std::shared_ptr<Monitor>>& list)
{
    list.push_back(monitor);
    std::weak_ptr<Monitor> weak = monitor;
    // The lists live as long as this object; the handle may outlive it and then does nothing.
    std::weak_ptr<std::vector<std::shared_ptr<Monitor>>> weakList
        = (&list == m_global.get()) ? std::weak_ptr(m_global) : std::weak_ptr(m_local);
    return Subscription([weak, weakList] {
        auto target = weak.lock();
        auto owner = weakList.lock();
        if (!target || !owner)
            return;
        // Erasing alone is not enough: a delivery in progress walks its own copy of the list, and
        // this flag is what makes it skip the monitor.
        target->active = false;
        std::erase(*owner, target);
    });
}

Subscription SimulatedInput::addGlobalMonitor(platform::EventMask mask, GlobalHandler handler)
{
    auto monitor = std::make_shared<Monitor>();
    monitor->mask = mask;
    monitor->global = std::move(handler);
    return add(std::move(monitor), *m_global);
}

Subscription SimulatedInput::addLocalMonitor(platform::EventMask mask, LocalHandler handler)
{
    auto monitor = std::make_shared<Monitor>();
    monitor->mask = mask;
    monitor->local = std::move(handler);
    return add(std::move(monitor), *m_local);
}

bool SimulatedInput::interceptKeyDown(const Event& event) const
{
    if (event.type != platform::EventType::keyDown || !m_interceptor)
        return false;
    // Calls a copy, so the interceptor may replace or clear itself while it runs.
    auto interceptor = m_interceptor;
    return interceptor(event);
}

std::optional<Event> SimulatedInput::beginOwnEvent(const Event& event)
{
    m_current = event;
    std::optional<Event> passing = event;
    // A handler may add or remove monitors; run over a copy and skip removed ones.
    const auto monitors = *m_local;
    for (const auto& monitor : monitors) {
        // Tests the type of the event as it stands now, so a handler that changes the type also
        // changes which later monitors match.
        if (!monitor->active || !platform::maskContains(monitor->mask, passing->type))
            continue;
        passing = monitor->local(*passing);
        if (!passing)
            break;
        m_current = passing;
    }
    return passing;
}

void SimulatedInput::deliverToOthers(const Event& event)
{
    const auto monitors = *m_global;
    for (const auto& monitor : monitors) {
        if (monitor->active && platform::maskContains(monitor->mask, event.type))
            monitor->global(event);
    }
}

size_t SimulatedInput::localMonitorCount() const
{
    return m_local->size();
}

size_t SimulatedInput::globalMonitorCount() const
{
    return m_global->size();
}

} // namespace tovalin::sim
