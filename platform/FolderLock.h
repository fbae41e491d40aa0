#pragma once

#include <filesystem>

namespace tovalin::platform {

/// An advisory lock (flock) on a folder, held while it lives: processes that take it on the same
/// folder take turns. The folder itself is locked, so no lock file is left beside the settings.
/// A lock that another process holds longer than `longestWaitSeconds` (a process stopped while
/// holding it, or one whose write is slow at the disk) is not waited for any longer: `busy()` is
/// then true, and the caller must not write what the lock guards, as the other process may still
/// replace it. Where the folder cannot be opened there is nothing to lock: `held()` and `busy()`
/// are both false and the caller goes on without it.
class FolderLock {
public:
    static constexpr double kLongestWaitSeconds = 5;

    explicit FolderLock(const std::filesystem::path& folder, double longestWaitSeconds = kLongestWaitSeconds);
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
