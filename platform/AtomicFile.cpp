#include "platform/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what, const fs::path& path)
{
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

} // namespace

void writeFileAtomically(const fs::path& path, std::string_view contents, const std::function<void()>& beforeRename)
{
    fs::create_directories(path.parent_path());
    fs::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid());

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot create temporary file", temporary);
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            ::close(fd);
            fs::remove(temporary);
            errno = saved;
            fail("cannot write temporary file", temporary);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        fs::remove(temporary);
        errno = saved;
        fail("cannot flush temporary file", temporary);
    }
    if (beforeRename)
        beforeRename();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int saved = errno;
        fs::remove(temporary);
        errno = saved;
        fail("cannot replace file", path);
    }
}

} // namespace tovalin::platform
