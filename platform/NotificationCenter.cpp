/*
 * Registers observers by name and delivers posts to them. The three ways to register differ only
 * in an entry's flags and share `add`. A post picks its matches under the lock and calls them
 * after releasing it, so an observer may itself post, register or cancel.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace tovalin::platform {

Subscription NotificationCenter::addObserver(std::string name, Observer observer)
{
    return add(std::make_shared<Entry>(Entry{std::move(name), nullptr, false, false, std::move(observer)}));
}

Subscription NotificationCenter::addObserver(std::string name, const void* sender, Observer observer)
{
    return add(std::make_shared<Entry>(Entry{std::move(name), sender, true, false, std::move(observer)}));
}

Subscription NotificationCenter::addMainQueueObserver(std::string name, Observer observer)
{
    return add(std::make_shared<Entry>(Entry{std::move(name), nullptr, false, true, std::move(observer)}));
}

Subscription NotificationCenter::add(std::shared_ptr<Entry> entry)
{
    {
        std::lock_guard lock(*m_mutex);
        m_entries->push_back(entry);
    }
    // Weak references let the cancelling function outlive the centre, where it does nothing.
    std::weak_ptr<std::mutex> weakMutex = m_mutex;
    std::weak_ptr<std::vector<std::shared_ptr<Entry>>> weakEntries = m_entries;
    std::weak_ptr<Entry> weakEntry = entry;
    return Subscription([weakMutex, weakEntries, weakEntry] {
        auto mutex = weakMutex.lock();
        auto entries = weakEntries.lock();
        auto target = weakEntry.lock();
        if (!mutex || !entries || !target)
            return;
        std::lock_guard lock(*mutex);
        // A post in progress may hold this entry in its own list, so erasing alone would not stop
        // delivery.
        target->connected = false;
        std::erase(*entries, target);
    });
}

void NotificationCenter::post(const Notification& notification)
{
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(*m_mutex);
        for (const auto& entry : *m_entries) {
            if (entry->name != notification.name)
                continue;
            // A null object is rejected first, so even an entry registered with a null sender gets
            // nothing from it.
            if (entry->filtersSender && (notification.object == nullptr || entry->sender != notification.object))
                continue;
            matching.push_back(entry);
        }
    }
    const bool onMain = m_mainQueue.isMainThread();
    for (const auto& entry : matching) {
        // An observer called earlier in this pass may have cancelled this one.
        if (!entry->connected)
            continue;
        if (entry->onMainQueue && !onMain) {
            // The queued work copies the notification but does not keep the entry alive, and
            // checks again because the observer may be cancelled before it runs.
            std::weak_ptr<Entry> weak = entry;
            m_mainQueue.async([weak, notification] {
                if (auto e = weak.lock(); e && e->connected)
                    e->observer(notification);
            });
        } else {
            entry->observer(notification);
        }
    }
}

} // namespace tovalin::platform
