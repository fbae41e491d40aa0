#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tovalin::platform {

/// Tells one file on disk from another, so a file this store wrote or read is not read again.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file at `path`, absent when there is none.
std::optional<FileIdentity> identityAt(const std::filesystem::path& path);

/// A settings file's bytes, or why it cannot be read: `error` for a file that cannot be read at
/// all, `notRegular` for something that is no file.
struct SettingsFileRead {
    std::string bytes;
    int error = 0;
    std::string notRegular;
    FileIdentity identity;
};

/// Reads a regular file, no further than just past `kLargestPlistFile` (the decoder then refuses
/// it as too large). Opening never blocks (a named pipe without a writer), and anything but a
/// regular file is left unread.
SettingsFileRead readSettingsFile(const std::filesystem::path& path);

/// What became of a file the reader refused.
struct SetAside {
    /// False when it could not be moved: it is then never written over.
    bool moved = false;
    std::string report;
};

/// Moves `target`, the file `file` leads to, which the reader refused for `whyNot`, aside: into
/// the copy kept earlier for the same reason, else beside it under the first unused name.
/// `andThen` ends the report of a file that was moved.
SetAside setSettingsFileAside(const std::filesystem::path& file, const std::filesystem::path& target,
    const std::string& whyNot, const std::string& andThen);

} // namespace tovalin::platform
