#include "platform/PlistUserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/PlistCodec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

/// The whole file, or the errno of why it cannot be read.
struct FileRead {
    std::string bytes;
    int error = 0;
};

FileRead readWholeFile(const fs::path& path)
{
    FileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result.error = errno;
        if (got <= 0)
            break;
        result.bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return result;
}

fs::path unusedAsideName(const fs::path& file)
{
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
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
    FileRead read = readWholeFile(target);
    if (read.error == ENOENT)
        return;
    if (read.error != 0) {
        m_report("defaults file " + m_file.string() + " cannot be read (" + std::strerror(read.error)
            + "); it is left as it is, the program starts from defaults and will not save over it");
        m_file.clear();
        return;
    }
    std::string whyNot;
    if (auto root = decodePlist(read.bytes, &whyNot)) {
        replaceAll(std::move(*root));
        return;
    }
    const fs::path aside = unusedAsideName(target);
    std::error_code ec;
    fs::rename(target, aside, ec);
    if (ec) {
        m_report("defaults file " + m_file.string() + " is unreadable (" + whyNot + ") and could not be moved aside ("
            + ec.message() + "); starting from defaults, changes will not be saved over it");
        m_file.clear();
    } else {
        m_report("defaults file " + m_file.string() + " is unreadable (" + whyNot + "); kept as " + aside.string()
            + " and starting from defaults");
    }
}

void PlistUserDefaults::set(std::string_view key, PropertyValue value)
{
    if (auto reason = unstorableReason(key, value)) {
        m_report("defaults: not storing \"" + std::string(key) + "\": " + *reason + " cannot be saved unchanged");
        return;
    }
    MemoryUserDefaults::set(key, std::move(value));
}

void PlistUserDefaults::didChange()
{
    {
        std::lock_guard lock(m_writeMutex);
        m_dirty = true;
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
    if (!m_dirty || m_file.empty())
        return;
    try {
        writeFileAtomically(m_file, encodePlist(snapshot()));
    } catch (const fs::filesystem_error& error) {
        // The changes stay pending: the next turn's write, or the one at exit, tries again.
        ++m_failedWrites;
        m_report(std::string("defaults not saved: ") + error.what() + "; the changes are kept and saved again later");
        return;
    }
    m_dirty = false;
    if (m_failedWrites > 0) {
        m_report("defaults saved after " + std::to_string(m_failedWrites)
            + (m_failedWrites == 1 ? " failed write" : " failed writes"));
        m_failedWrites = 0;
    }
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
