#pragma once

#include "platform/Accessibility.h"
#include "platform/MainQueue.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tovalin::sim {

/// One Accessibility observer of the simulated desktop: its registrations and its run-loop
/// source. Callable from any thread; deliveries run on the main queue and are dropped when the
/// source is not in the main loop at that moment (or the observer is gone).
class SimulatedAXObserver final : public platform::AXObserver,
                                  public std::enable_shared_from_this<SimulatedAXObserver> {
public:
    SimulatedAXObserver(platform::MainQueue& mainQueue, int pid, Callback callback);

    platform::AXError addNotification(const platform::AXElement& element, std::string_view notification) override;
    platform::AXError removeNotification(const platform::AXElement& element, std::string_view notification) override;
    void addRunLoopSourceToMainLoop() override { m_attached.store(true); }
    void removeRunLoopSourceFromMainLoop() override { m_attached.store(false); }

    int pid() const { return m_pid; }
    bool isAttached() const { return m_attached.load(); }
    /// Queues `notification` about `subject` when one of `about` is registered for it.
    void deliver(const std::vector<platform::AXElement>& about, std::string_view notification,
        const platform::AXElement& subject);

private:
    bool isRegistered(const platform::AXElement& element, std::string_view notification) const;

    platform::MainQueue& m_mainQueue;
    const int m_pid;
    Callback m_callback;
    std::atomic<bool> m_attached{false};
    mutable std::mutex m_mutex;
    std::set<std::pair<uint64_t, std::string>> m_registrations;
};

} // namespace tovalin::sim
