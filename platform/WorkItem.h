#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace tovalin::platform {

/// Handle of work scheduled on a queue. Copies share one state; a cancelled item never runs.
/// Dropping the handle does not cancel: hold it in a `WorkSlot` when it must be cancellable.
class WorkItem {
public:
    WorkItem() = default;
    static WorkItem make() { return WorkItem(std::make_shared<State>()); }

    void cancel() const
    {
        if (m_state)
            m_state->cancelled.store(true);
    }
    bool isCancelled() const { return m_state && m_state->cancelled.load(); }
    /// True once the item has started running (or ran).
    bool hasRun() const { return m_state && m_state->ran.load(); }
    /// Scheduled, not cancelled and not yet run.
    bool isPending() const { return m_state && !m_state->cancelled.load() && !m_state->ran.load(); }
    bool valid() const { return static_cast<bool>(m_state); }
    /// True when both handles refer to the same piece of work.
    bool sameAs(const WorkItem& other) const { return m_state == other.m_state; }

    /// For queue implementations: marks the item as run unless it was cancelled.
    bool claimToRun() const
    {
        if (!m_state || m_state->cancelled.load())
            return false;
        m_state->ran.store(true);
        return true;
    }

private:
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> ran{false};
    };
    explicit WorkItem(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    std::shared_ptr<State> m_state;
};

/// A field that holds at most one pending work item: a new item cancels the one it replaces,
/// and destroying the slot cancels what it holds.
class WorkSlot {
public:
    WorkSlot() = default;
    WorkSlot(const WorkSlot&) = delete;
    WorkSlot& operator=(const WorkSlot&) = delete;
    ~WorkSlot() { m_item.cancel(); }

    void replace(WorkItem item)
    {
        m_item.cancel();
        m_item = std::move(item);
    }
    void cancel()
    {
        m_item.cancel();
        m_item = WorkItem();
    }
    bool isPending() const { return m_item.isPending(); }
    const WorkItem& item() const { return m_item; }

private:
    WorkItem m_item;
};

} // namespace tovalin::platform
