#include "platform/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tovalin::platform {

namespace {

/// Whether `fd` was closed, in which case it now leads to /dev/null.
bool reopenIfClosed(int fd, int mode)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int null = ::open("/dev/null", mode | O_CLOEXEC);
    if (null < 0 || null == fd) {
        // The lowest free number is `fd` itself when the lower ones are open; it must outlive
        // an exec like any standard stream.
        if (null == fd)
            ::fcntl(fd, F_SETFD, 0);
        return true;
    }
    ::dup2(null, fd);
    ::close(null);
    return true;
}

} // namespace

ClosedStandardStreams openClosedStandardStreams()
{
    ClosedStandardStreams closed;
    closed.input = reopenIfClosed(STDIN_FILENO, O_RDONLY);
    closed.output = reopenIfClosed(STDOUT_FILENO, O_WRONLY);
    closed.error = reopenIfClosed(STDERR_FILENO, O_WRONLY);
    return closed;
}

} // namespace tovalin::platform
