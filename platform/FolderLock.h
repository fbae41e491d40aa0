#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>

namespace tovalin::platform {

/// A bound that another thread may put on lock waits already under way: the terminate path cuts
/// short a write's wait for a process that is stalled holding the lock, so quitting stays prompt.
class LockWaitLimit {
public:
    /// Waits end at the latest `seconds` from now.
    void endWaitsWithin(double seconds);
    bool passed() const;

private:
    std::atomic<std::chrono::steady_clock::rep> m_endsAt{std::chrono::steady_clock::duration::max().count()};
};

/// An advisory lock (flock) on a folder, held while it lives: processes that take it on the same
/// folder take turns. The folder itself is locked, so no lock file is left beside the settings.
/// A lock that another process holds longer than `longestWaitSeconds` (a process stopped while
/// holding it, or one whose write is slow at the disk) is not waited for any longer: `busy()` is
/// then true, and the caller must not write what the lock guards, as the other process may still
/// replace it. Where the folder cannot be opened there is nothing to lock: `held()` and `busy()`
/// are both false and the caller goes on without it. A `limit` passed while waiting ends the wait
/// as the bound does.
class FolderLock {
public:
    static constexpr double kLongestWaitSeconds = 5;

    explicit FolderLock(const std::filesystem::path& folder, double longestWaitSeconds = kLongestWaitSeconds,
        const LockWaitLimit* limit = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return m_held; }
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};

} // namespace tovalin::platform
