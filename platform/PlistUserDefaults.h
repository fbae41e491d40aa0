#pragma once

#include "platform/MemoryUserDefaults.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace tovalin::platform {

/// User defaults persisted as an XML property list, rewritten atomically on every change.
/// A file that cannot be read is moved aside under a new name (never overwritten), the
/// problem is reported, and the store starts empty.
class PlistUserDefaults final : public MemoryUserDefaults {
public:
    using Report = std::function<void(const std::string& message)>;

    PlistUserDefaults(std::filesystem::path file, Report report);

    const std::filesystem::path& file() const { return m_file; }
    /// `$XDG_CONFIG_HOME/tovalin/<bundleIdentifier>.plist`, or `~/.config/...` without it.
    static std::filesystem::path defaultLocation(const std::string& bundleIdentifier);

private:
    void didChange() override;

    std::filesystem::path m_file;
    Report m_report;
    std::mutex m_writeMutex;
};

} // namespace tovalin::platform
