/*
 * Reads a settings file in one pass and moves an undecodable one out of the way. A read yields the
 * bytes with the identity of the file they came from, which callers compare with a later
 * `identityAt` to see whether the file changed. Setting aside reuses the same reader and decoder
 * to recognise an earlier copy.
 */
#include "platform/SettingsFile.h"

#include "platform/PlistCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

FileIdentity identityOf(const struct stat& status)
{
    // Seconds and nanoseconds become one number, so 2 s and 5 ns give 2'000'000'005.
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
        static_cast<int64_t>(status.st_size),
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::string kindOfFile(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

/// Where to keep an unreadable file: the copy kept earlier for the same reason, else the first
/// unused name. `replaces` tells which.
struct AsideName {
    fs::path path;
    bool replaces = false;
};

AsideName asideNameFor(const fs::path& file, const std::string& whyNot)
{
    // Ends at the first name not in use, or earlier at a copy the decoder refuses with the same
    // words. If copy 1 failed for another reason and name 2 is free, the result is name 2.
    // `symlink_status` makes a dangling link count as a name in use.
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return {candidate, false};
        const SettingsFileRead earlier = readSettingsFile(candidate);
        std::string earlierWhyNot;
        if (earlier.error == 0 && earlier.notRegular.empty() && !decodePlist(earlier.bytes, &earlierWhyNot)
            && earlierWhyNot == whyNot)
            return {candidate, true};
    }
}

} // namespace

std::optional<FileIdentity> identityAt(const fs::path& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

SettingsFileRead readSettingsFile(const fs::path& path)
{
    SettingsFileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    // Asks the open descriptor, not the path, so the identity belongs to the bytes read even if
    // the path is replaced meanwhile.
    struct stat status { };
    if (::fstat(fd, &status) != 0) {
        result.error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        result.error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        result.notRegular = kindOfFile(status.st_mode);
    } else {
        result.identity = identityOf(status);
    }
    char buffer[65536];
    while (result.error == 0 && result.notRegular.empty()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Bytes read before the failure stay in the result, so callers must check `error` first.
        if (got < 0)
            result.error = errno;
        if (got <= 0)
            break;
        result.bytes.append(buffer, static_cast<size_t>(got));
        // Checked after each chunk, so the result exceeds the limit by at most one buffer.
        if (result.bytes.size() > kLargestPlistFile)
            break;
    }
    ::close(fd);
    return result;
}

SetAside setSettingsFileAside(
    const fs::path& file, const fs::path& target, const std::string& whyNot, const std::string& andThen)
{
    const AsideName aside = asideNameFor(target, whyNot);
    std::error_code ec;
    // Renaming onto an earlier copy replaces it, which keeps repeated failures of one kind from
    // piling up files.
    fs::rename(target, aside.path, ec);
    if (ec)
        return {false,
            "defaults file " + file.string() + " is unreadable (" + whyNot + ") and could not be moved aside ("
                + ec.message() + "); starting from defaults, changes will not be saved over it"};
    return {true,
        "defaults file " + file.string() + " is unreadable (" + whyNot + "); kept as " + aside.path.string()
            + (aside.replaces ? " in place of the copy kept there for the same reason" : "") + andThen};
}

} // namespace tovalin::platform
