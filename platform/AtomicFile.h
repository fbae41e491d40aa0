#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// Replaces `path` with `contents` so that a reader sees either the old file or the whole new
/// one: the bytes go to a temporary file beside it, are flushed to disk, the temporary is
/// renamed over the target and the folder is flushed. When `path` is a symbolic link, the file
/// it leads to is replaced and the link stays.
/// Throws std::filesystem::filesystem_error on failure; the old file is then untouched.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

/// Removes the temporary files that writers of `path` left behind when they died before their
/// rename (a writer that is still running keeps its own), beside `path` and, when it is a
/// symbolic link, beside the file it leads to. Returns what it removed.
std::vector<std::filesystem::path> removeAbandonedTemporaries(const std::filesystem::path& path);

/// The file a path finally leads to, following symbolic links (also dangling ones).
std::filesystem::path followLinks(const std::filesystem::path& path);

/// Where a write stands; a test's probe may stop the process at any of these points to show
/// what a crash there leaves on disk.
enum class AtomicWriteStep {
    temporaryCreated,
    contentsWritten,
    contentsFlushed,
    renamed,
};
using AtomicWriteProbe = void (*)(AtomicWriteStep step);
/// Installs a process-wide probe (nullptr removes it) and returns the one it replaces.
AtomicWriteProbe setAtomicWriteProbe(AtomicWriteProbe probe);

/// The calls of a write that a failing disk makes fail.
enum class AtomicWriteCall {
    open,
    write,
    fsync,
    rename,
    /// Removing what a write has made redundant (`removeRedundantFile`).
    remove,
};
/// The error a call is to fail with instead of running, 0 to run it.
using AtomicWriteFault = int (*)(AtomicWriteCall call);
/// Removes a file that a write has made redundant; false when it cannot.
bool removeRedundantFile(const std::filesystem::path& path);

/// Installs a process-wide stand-in for a failing disk (nullptr removes it) and returns the one it
/// replaces; a test's way to show what each kind of failure leaves behind.
AtomicWriteFault setAtomicWriteFault(AtomicWriteFault fault);

} // namespace tovalin::platform
