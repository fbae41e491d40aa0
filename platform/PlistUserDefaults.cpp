#include "platform/PlistUserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/FolderLock.h"
#include "platform/KeptSettings.h"
#include "platform/PlistCodec.h"
#include "platform/SettingsMerge.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

/// Pauses before trying a failed write again: doubling from the first, never past the last.
constexpr double kFirstRetrySeconds = 1;
constexpr double kLongestRetrySeconds = 5;

/// The file's bytes, or why it cannot be read: `error` for a file that cannot be read at all,
/// `notRegular` for something that is no file.
struct FileRead {
    std::string bytes;
    int error = 0;
    std::string notRegular;
    FileIdentity identity;
};

FileIdentity identityOf(const struct stat& status)
{
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
        static_cast<int64_t>(status.st_size),
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

/// The identity of the file at `path`, absent when there is none.
std::optional<FileIdentity> identityAt(const fs::path& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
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

/// Reads a regular file, no further than just past `kLargestPlistFile` (the decoder then refuses
/// it as too large). Opening never blocks (a named pipe without a writer), and anything but a
/// regular file is left unread.
FileRead readSettingsFile(const fs::path& path)
{
    FileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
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
        if (got < 0)
            result.error = errno;
        if (got <= 0)
            break;
        result.bytes.append(buffer, static_cast<size_t>(got));
        if (result.bytes.size() > kLargestPlistFile)
            break;
    }
    ::close(fd);
    return result;
}

/// Where to keep an unreadable file: the copy kept earlier for the same reason, else the first
/// unused name. `replaces` tells which.
struct AsideName {
    fs::path path;
    bool replaces = false;
};

AsideName asideNameFor(const fs::path& file, const std::string& whyNot)
{
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return {candidate, false};
        const FileRead earlier = readSettingsFile(candidate);
        std::string earlierWhyNot;
        if (earlier.error == 0 && earlier.notRegular.empty() && !decodePlist(earlier.bytes, &earlierWhyNot)
            && earlierWhyNot == whyNot)
            return {candidate, true};
    }
}

} // namespace

PlistUserDefaults::PlistUserDefaults(fs::path file, Report report, MainQueue* writeQueue)
    : m_file(std::move(file))
    , m_report(std::move(report))
    , m_queue(writeQueue)
{
    load();
}

PlistUserDefaults::~PlistUserDefaults()
{
    flush();
}

void PlistUserDefaults::load()
{
    for (const auto& leftover : removeAbandonedTemporaries(m_file))
        m_report("removed " + leftover.string() + ", left by a write that never finished");
    // A link is followed: the file it leads to is read, moved aside and written.
    const fs::path target = followLinks(m_file);
    FileRead read = readSettingsFile(target);
    if (read.error == ENOENT)
        return;
    if (read.error != 0 || !read.notRegular.empty()) {
        const std::string why = read.error != 0 ? std::strerror(read.error) : "it is " + read.notRegular;
        m_report("defaults file " + m_file.string() + " cannot be read (" + why
            + "); it is left as it is, the program starts from defaults and will not save over it");
        m_writable = false;
        return;
    }
    std::string whyNot;
    if (auto root = decodePlist(read.bytes, &whyNot)) {
        m_seen = read.identity;
        replaceAll(keptOf(std::move(*root)));
        return;
    }
    setAside(target, whyNot, " and starting from defaults");
}

PropertyValue::Dictionary PlistUserDefaults::keptOf(PropertyValue::Dictionary root)
{
    KeptSettings kept = keptSettingsOf(std::move(root));
    const size_t leftOut = kept.overlongLeftOut;
    if (leftOut > 0)
        m_report("defaults file " + m_file.string() + ": " + std::to_string(leftOut)
            + (leftOut == 1 ? " value" : " values") + " left out, each a text longer than "
            + std::to_string(kLongestStoredText) + " bytes or holding one");
    if (!kept.pastBoundsLeftOut.empty()) {
        std::string keys;
        for (const auto& key : kept.pastBoundsLeftOut)
            keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        m_report("defaults file " + m_file.string() + ": the values under " + keys
            + " left out, as with them the file would be refused once written, or leave no room for changes ("
            + kept.pastBoundsFault + "); the others are kept");
        // Written at the first chance, so the next start finds a file it keeps whole.
        m_dirty = true;
    }
    return std::move(kept.values);
}

void PlistUserDefaults::setAside(const fs::path& target, const std::string& whyNot, const std::string& andThen)
{
    const AsideName aside = asideNameFor(target, whyNot);
    std::error_code ec;
    fs::rename(target, aside.path, ec);
    if (ec) {
        m_report("defaults file " + m_file.string() + " is unreadable (" + whyNot + ") and could not be moved aside ("
            + ec.message() + "); starting from defaults, changes will not be saved over it");
        m_writable = false;
    } else {
        m_report("defaults file " + m_file.string() + " is unreadable (" + whyNot + "); kept as " + aside.path.string()
            + (aside.replaces ? " in place of the copy kept there for the same reason" : "") + andThen);
    }
}

void PlistUserDefaults::set(std::string_view key, PropertyValue value)
{
    size_t leftOut = 0;
    std::string whyNot;
    auto kept = storableForm(key, std::move(value), &leftOut, &whyNot);
    if (!kept) {
        m_report("defaults: not storing \"" + std::string(key) + "\": it holds " + whyNot);
        return;
    }
    if (leftOut > 0)
        m_report("defaults: \"" + std::string(key) + "\" stored without " + std::to_string(leftOut)
            + (leftOut == 1 ? " entry" : " entries") + " holding a text longer than "
            + std::to_string(kLongestStoredText) + " bytes");
    MemoryUserDefaults::set(key, std::move(*kept));
}

void PlistUserDefaults::didChange(std::string_view key)
{
    {
        std::lock_guard lock(m_writeMutex);
        m_dirty = true;
        m_changedHere.emplace(key);
        if (m_held)
            return;
    }
    if (m_queue)
        scheduleWrite();
    else
        flush();
}

void PlistUserDefaults::scheduleWrite()
{
    {
        std::lock_guard lock(m_writeMutex);
        if (m_writeScheduled || !m_dirty)
            return;
        m_writeScheduled = true;
    }
    m_queue->async([this, alive = m_liveness.token()] {
        if (alive.alive())
            flush();
    });
}

void PlistUserDefaults::holdWrites()
{
    std::lock_guard lock(m_writeMutex);
    m_held = true;
}

void PlistUserDefaults::releaseWrites()
{
    {
        std::lock_guard lock(m_writeMutex);
        m_held = false;
    }
    if (m_queue)
        scheduleWrite();
    else
        flush();
}

void PlistUserDefaults::flush()
{
    std::lock_guard lock(m_writeMutex);
    m_writeScheduled = false;
    m_retry.cancel();
    if (!m_dirty || !m_writable || m_closed)
        return;
    const FolderLock folder(m_file.parent_path());
    takeChangesFromTheFile();
    if (!m_writable)
        return;
    if (auto failure = writeSnapshot()) {
        m_lastFailure = *failure;
        return;
    }
    m_dirty = false;
    m_changedHere.clear();
    m_seen = identityAt(followLinks(m_file)).value_or(FileIdentity{});
    m_lastFailure.clear();
    if (m_failedWrites > 0) {
        m_report("defaults saved after " + std::to_string(m_failedWrites)
            + (m_failedWrites == 1 ? " failed write" : " failed writes"));
        m_failedWrites = 0;
    }
}

void PlistUserDefaults::takeChangesFromTheFile()
{
    const fs::path target = followLinks(m_file);
    const auto now = identityAt(target);
    // Gone, or as this store left it: nothing to take. A file that was deleted is written anew.
    if (!now || *now == m_seen)
        return;
    const FileRead read = readSettingsFile(target);
    if (read.error != 0 || !read.notRegular.empty())
        return; // the write that follows says what is wrong with the path
    std::string whyNot;
    auto root = decodePlist(read.bytes, &whyNot);
    if (!root) {
        setAside(target, whyNot, "; this run's values are written in its place");
        return;
    }
    replaceAll(mergedSettings(snapshot(), keptSettingsOf(std::move(*root)).values, m_changedHere));
    m_seen = read.identity;
}

std::optional<std::string> PlistUserDefaults::writeSnapshot()
{
    const std::string bytes = encodePlist(snapshot());
    if (auto fault = plistFileFault(bytes)) {
        // Written, it would be set aside at the next start: the old file stays, and only a
        // change that makes the values smaller can be saved.
        const std::string why = "the file would be refused on reading (" + *fault + ")";
        writeFailed(why, false);
        return why;
    }
    try {
        writeFileAtomically(m_file, bytes);
    } catch (const fs::filesystem_error& error) {
        writeFailed(error.what(), true);
        return std::string(error.what());
    }
    return std::nullopt;
}

void PlistUserDefaults::writeFailed(const std::string& why, bool diskFault)
{
    ++m_failedWrites;
    const bool retry = diskFault && m_queue;
    const double pause = std::min(kLongestRetrySeconds, kFirstRetrySeconds * (1 << std::min(m_failedWrites - 1, 8)));
    const std::string next = retry ? " and tried again in " + std::to_string(static_cast<int>(pause)) + " s"
        : diskFault                ? " and written with the next change"
                                   : "";
    // A disk that stays full fails the same way every few seconds: that is said once.
    if (why != m_lastFailure)
        m_report("defaults not saved: " + why + "; the changes are kept" + next);
    if (retry) {
        m_retry.replace(m_queue->asyncAfter(pause, [this, alive = m_liveness.token()] {
            if (alive.alive())
                flush();
        }));
    }
}

bool PlistUserDefaults::saveBeforeExit()
{
    flush();
    std::lock_guard lock(m_writeMutex);
    m_closed = true;
    m_retry.cancel();
    if (!m_dirty)
        return true;
    const std::string why
        = m_writable ? m_lastFailure : "the file found at start could not be read, so it is not written over";
    m_report("the changed settings could not be saved to " + m_file.string() + " (" + why + "); they are lost");
    return false;
}

fs::path PlistUserDefaults::defaultLocation(const std::string& bundleIdentifier)
{
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        base = fs::temp_directory_path();
    return base / "tovalin" / (bundleIdentifier + ".plist");
}

} // namespace tovalin::platform
