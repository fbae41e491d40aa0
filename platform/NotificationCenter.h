#pragma once

#include "platform/MainQueue.h"
#include "platform/Signal.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovalin::platform {

struct Notification {
    std::string name;
    /// The posting object, or null; observers may filter on it.
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

/// A name-based notification centre. Delivery is synchronous on the posting thread, in
/// registration order, unless the observer asked for the main queue and the post comes from
/// another thread.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    explicit NotificationCenter(MainQueue& mainQueue)
        : m_mainQueue(mainQueue)
    {
    }
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// Observes `name` from any sender.
    [[nodiscard]] Subscription addObserver(std::string name, Observer observer);
    /// Observes `name` posted by `sender` only (a post without an object never matches).
    [[nodiscard]] Subscription addObserver(std::string name, const void* sender, Observer observer);
    /// Observes `name` on the main queue: inline when posted on the main thread, else queued.
    [[nodiscard]] Subscription addMainQueueObserver(std::string name, Observer observer);

    void post(const Notification& notification);
    void post(std::string name) { post(Notification{std::move(name), nullptr, {}}); }

private:
    struct Entry {
        std::string name;
        const void* sender;
        bool filtersSender;
        bool onMainQueue;
        Observer observer;
        bool connected = true;
    };
    Subscription add(std::shared_ptr<Entry> entry);

    MainQueue& m_mainQueue;
    std::shared_ptr<std::mutex> m_mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::shared_ptr<Entry>>> m_entries
        = std::make_shared<std::vector<std::shared_ptr<Entry>>>();
};

} // namespace tovalin::platform
