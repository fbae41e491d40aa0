#include "platform/FolderLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tovalin::platform {

namespace {

std::chrono::steady_clock::time_point after(double seconds)
{
    return std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

void LockWaitLimit::endWaitsWithin(double seconds)
{
    const auto endsAt = after(seconds).time_since_epoch().count();
    auto current = m_endsAt.load();
    while (endsAt < current && !m_endsAt.compare_exchange_weak(current, endsAt)) { }
}

bool LockWaitLimit::passed() const
{
    return std::chrono::steady_clock::now().time_since_epoch().count() >= m_endsAt.load();
}

FolderLock::FolderLock(const std::filesystem::path& folder, double longestWaitSeconds, const LockWaitLimit* limit)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // Another process holds it only for one read and write of a small file; the wait is bounded
    // so that one stopped while holding it cannot stop this one too.
    const auto giveUp = after(longestWaitSeconds);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (std::chrono::steady_clock::now() >= giveUp || (limit && limit->passed())) {
            m_busy = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace tovalin::platform
