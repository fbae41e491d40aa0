#pragma once

#include <filesystem>

namespace tovalin::platform {

/// An advisory lock (flock) on a folder, held while it lives: processes that take it on the same
/// folder take turns. The folder itself is locked, so no lock file is left beside the settings.
/// A lock that another process holds longer than `kLongestWaitSeconds` (a process stopped while
/// holding it) is given up on: `held()` is then false and the caller goes on without it, as it
/// does where the folder cannot be opened.
class FolderLock {
public:
    static constexpr double kLongestWaitSeconds = 5;

    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace tovalin::platform
