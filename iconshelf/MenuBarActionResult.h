#pragma once

#include <functional>
#include <mutex>

namespace tovalin {

/// The completion of a pending item action, handed out at most once: whoever takes it first
/// (the action reporting its outcome, or a cancellation answering false) calls it; every later
/// taker gets nothing. Safe from any thread.
class MenuBarActionResult {
public:
    using Completion = std::function<void(bool accepted)>;

    explicit MenuBarActionResult(Completion completion)
        : m_completion(std::move(completion))
    {
    }

    /// The completion, once; empty afterwards.
    Completion take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_completion, Completion());
    }

private:
    std::mutex m_mutex;
    Completion m_completion;
};

} // namespace tovalin
