#pragma once

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tovalin::testing {

/// Another process holding the advisory lock on a folder, as one stopped in the middle of a
/// settings write does, until the test lets it go (or the test process ends).
class OtherProcessLock {
public:
    explicit OtherProcessLock(const std::filesystem::path& folder)
    {
        int ready[2];
        int release[2];
        // Close-on-exec: a program the test starts later must not keep the release pipe open.
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe for the lock holder");
        const std::string path = folder.string();
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls a forked child of a threaded process may make.
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            while (::read(release[0], &byte, 1) < 0 && errno == EINTR) { }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char byte = 'n';
        const bool held = m_pid > 0 && ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
        if (!held) {
            letGo();
            throw std::runtime_error("the other process could not lock " + path);
        }
    }
    ~OtherProcessLock() { letGo(); }
    OtherProcessLock(const OtherProcessLock&) = delete;
    OtherProcessLock& operator=(const OtherProcessLock&) = delete;

    /// Ends the other process, and with it the lock.
    void letGo()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};

} // namespace tovalin::testing
