/*
 * Replaces a file by way of a temporary in the same folder, and clears away temporaries whose
 * writer has died. A write resolves links, creates the folder, then opens, writes, flushes, closes
 * and renames in that order before flushing the folder. Two process-wide function pointers hook
 * into this path: one hears of each step reached, the other can make a call fail before it runs.
 * The temporary's name carries the writer's process id, which is how the cleanup later tells whose
 * it was.
 */
#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
// Bounds the walk so that links forming a circle still end it; the path reached by then is
// returned even if it is a link.
constexpr int kMostLinksFollowed = 40;

std::atomic<AtomicWriteProbe> g_probe{nullptr};
std::atomic<AtomicWriteFault> g_fault{nullptr};

/// Whether `call` is to fail; errno then says why.
bool injectedFailure(AtomicWriteCall call)
{
    // Loaded once, so that a reset to nullptr on another thread cannot fall between the test and
    // the call.
    const auto fault = g_fault.load();
    const int error = fault ? fault(call) : 0;
    if (error != 0)
        errno = error;
    return error != 0;
}

void reach(AtomicWriteStep step)
{
    if (auto probe = g_probe.load())
        probe(step);
}

[[noreturn]] void fail(const char* what, const fs::path& path, int error)
{
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void discard(const fs::path& temporary, const char* what, int error)
{
    // A failed removal must not hide the error that led here, so it is dropped and `error` is
    // thrown.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    fail(what, temporary, error);
}

void writeAll(int fd, std::string_view contents, const fs::path& temporary)
{
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = injectedFailure(AtomicWriteCall::write) ? -1 : ::write(fd, data, left);
        if (written < 0) {
            // Interrupted before anything was written: the same bytes are tried again.
            if (errno == EINTR)
                continue;
            // Saved first, since close may overwrite errno.
            const int error = errno;
            ::close(fd);
            discard(temporary, "cannot write temporary file", error);
        }
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at the
        // fifth with 6 left.
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// A rename is only durable once the folder that holds the name is flushed too.
void flushFolder(const fs::path& folder)
{
    // A bare file name has an empty parent, which stands for the current folder. Failures here are
    // not reported, because the rename has already happened.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool processIsGone(pid_t pid)
{
    // Signal 0 delivers nothing and only checks that the process exists. A refusal for lack of
    // permission means it does, so only ESRCH counts as gone.
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

} // namespace

fs::path followLinks(const fs::path& path)
{
    fs::path current = path;
    std::error_code ec;
    for (int hops = 0; hops < kMostLinksFollowed && fs::is_symlink(current, ec); ++hops) {
        const fs::path target = fs::read_symlink(current, ec);
        if (ec)
            break;
        // A relative target counts from the link's own folder: /a/link pointing to b/c leads to
        // /a/b/c.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

void writeFileAtomically(const fs::path& path, std::string_view contents)
{
    const fs::path target = followLinks(path);
    fs::create_directories(target.parent_path());
    fs::path temporary = target;
    // Process 812 writing notes.plist uses notes.plist.tmp-812; being beside the target keeps the
    // rename within one folder.
    temporary += std::string(kTemporaryMark) + std::to_string(::getpid());

    const int fd = injectedFailure(AtomicWriteCall::open)
        ? -1
        : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot create temporary file", temporary, errno);
    reach(AtomicWriteStep::temporaryCreated);
    writeAll(fd, contents, temporary);
    reach(AtomicWriteStep::contentsWritten);
    // Must come before the rename, or a crash could leave the new name on contents that never
    // reached the disk.
    if (injectedFailure(AtomicWriteCall::fsync) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        discard(temporary, "cannot flush temporary file", error);
    }
    // Close can still report a write error, so it too is checked while the old file is in place.
    if (::close(fd) != 0)
        discard(temporary, "cannot flush temporary file", errno);
    reach(AtomicWriteStep::contentsFlushed);
    if (injectedFailure(AtomicWriteCall::rename) || ::rename(temporary.c_str(), target.c_str()) != 0)
        discard(temporary, "cannot replace file", errno);
    flushFolder(target.parent_path());
    reach(AtomicWriteStep::renamed);
}

bool removeRedundantFile(const fs::path& path)
{
    if (injectedFailure(AtomicWriteCall::remove))
        return false;
    std::error_code ec;
    fs::remove(path, ec);
    // A file that was already missing sets no error and gives true.
    return !ec;
}

std::vector<fs::path> removeAbandonedTemporaries(const fs::path& path)
{
    // A writer that died while `path` led elsewhere, or was no link yet, left its temporary beside
    // the name; one that died while it led here left it beside the target.
    std::vector<fs::path> places{path};
    if (const fs::path target = followLinks(path); target != path)
        places.push_back(target);
    // Gathered first and removed afterwards, so no folder changes under its own iterator.
    std::vector<fs::path> abandoned;
    for (const auto& place : places) {
        const std::string prefix = place.filename().string() + std::string(kTemporaryMark);
        std::error_code ec;
        for (fs::directory_iterator it(place.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // The name must be longer than the prefix, so at least one character is left for the
            // id.
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string digits = name.substr(prefix.size());
            // Nine digits at most, 999999999, fit a 32-bit process id and keep stol from throwing.
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            if (processIsGone(static_cast<pid_t>(std::stol(digits))))
                abandoned.push_back(it->path());
        }
    }
    std::vector<fs::path> removed;
    for (const auto& file : abandoned) {
        std::error_code removeError;
        if (fs::remove(file, removeError))
            removed.push_back(file);
    }
    return removed;
}

AtomicWriteProbe setAtomicWriteProbe(AtomicWriteProbe probe)
{
    return g_probe.exchange(probe);
}

AtomicWriteFault setAtomicWriteFault(AtomicWriteFault fault)
{
    return g_fault.exchange(fault);
}

} // namespace tovalin::platform
