#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace tovalin::platform {

/// Replaces `path` with `contents` so that a reader sees either the old file or the whole new
/// one: the bytes go to a temporary file beside it, are flushed to disk, and the temporary is
/// renamed over the target. `beforeRename` is a seam for tests that simulate a crash.
/// Throws std::filesystem::filesystem_error on failure; the old file is then untouched.
void writeFileAtomically(
    const std::filesystem::path& path, std::string_view contents, const std::function<void()>& beforeRename = {});

} // namespace tovalin::platform
