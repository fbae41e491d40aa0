#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tovalin::platform {

/// RAII handle of one connection: destroying or resetting it disconnects.
/// A subscription may outlive the signal it came from.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect)
        : m_disconnect(std::move(disconnect))
    {
    }
    Subscription(Subscription&& other) noexcept
        : m_disconnect(std::exchange(other.m_disconnect, nullptr))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_disconnect = std::exchange(other.m_disconnect, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset()
    {
        if (auto disconnect = std::exchange(m_disconnect, nullptr))
            disconnect();
    }
    bool active() const { return static_cast<bool>(m_disconnect); }

private:
    std::function<void()> m_disconnect;
};

/// Synchronous multicast callback list. Slots run in connection order on the emitting thread;
/// a slot disconnected during an emission is not called afterwards, one connected during it is
/// called from the next emission on.
template <class... Args> class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription connect(Slot slot)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(slot), true});
        const auto& state = madeState();
        {
            std::lock_guard lock(state->mutex);
            state->entries.push_back(entry);
        }
        std::weak_ptr<State> weakState = state;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakState, weakEntry] {
            auto state = weakState.lock();
            auto target = weakEntry.lock();
            if (!state || !target)
                return;
            std::lock_guard lock(state->mutex);
            target->connected = false;
            std::erase_if(state->entries, [&](const auto& e) { return e == target; });
        });
    }

    void emit(Args... args) const
    {
        if (!m_stateMade.load(std::memory_order_acquire))
            return;
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(m_state->mutex);
            snapshot = m_state->entries;
        }
        for (const auto& entry : snapshot) {
            if (entry->connected)
                entry->slot(args...);
        }
    }

    bool empty() const
    {
        if (!m_stateMade.load(std::memory_order_acquire))
            return true;
        std::lock_guard lock(m_state->mutex);
        return m_state->entries.empty();
    }

private:
    struct Entry {
        Slot slot;
        bool connected;
    };
    struct State {
        std::mutex mutex;
        std::vector<std::shared_ptr<Entry>> entries;
    };
    // Made at the first connection: most signals (every published field of every record) are
    // never observed, and their owners are made by the hundred.
    const std::shared_ptr<State>& madeState()
    {
        std::call_once(m_makeState, [this] {
            m_state = std::make_shared<State>();
            m_stateMade.store(true, std::memory_order_release);
        });
        return m_state;
    }
    std::once_flag m_makeState;
    std::atomic<bool> m_stateMade{false};
    std::shared_ptr<State> m_state;
};

} // namespace tovalin::platform
