#include "platform/PlistUserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/PlistCodec.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return buffer.str();
}

fs::path unusedAsideName(const fs::path& file)
{
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(candidate, ec))
            return candidate;
    }
}

} // namespace

PlistUserDefaults::PlistUserDefaults(fs::path file, Report report)
    : m_file(std::move(file))
    , m_report(std::move(report))
{
    std::error_code ec;
    if (!fs::exists(m_file, ec))
        return;
    auto bytes = readWholeFile(m_file);
    auto root = bytes ? decodePlist(*bytes) : std::nullopt;
    if (root) {
        for (auto& [key, value] : *root)
            MemoryUserDefaults::set(key, std::move(value));
        return;
    }
    const fs::path aside = unusedAsideName(m_file);
    fs::rename(m_file, aside, ec);
    if (ec)
        m_report("defaults file " + m_file.string() + " is unreadable and could not be moved aside (" + ec.message()
            + "); starting from defaults, changes will not be saved over it");
    else
        m_report("defaults file " + m_file.string() + " is unreadable; kept as " + aside.string()
            + " and starting from defaults");
    if (ec)
        m_file.clear();
}

void PlistUserDefaults::didChange()
{
    std::lock_guard lock(m_writeMutex);
    if (m_file.empty())
        return;
    try {
        writeFileAtomically(m_file, encodePlist(snapshot()));
    } catch (const fs::filesystem_error& error) {
        m_report(std::string("defaults not saved: ") + error.what());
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
