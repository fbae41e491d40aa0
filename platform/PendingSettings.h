#pragma once

#include "platform/PropertyValue.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tovalin::platform {

/// Changes a process could not write into its settings file because another process held the
/// folder's lock as it quit. Each such run keeps its changes beside the file in one file of its
/// own (`<settings file>.pending-<time>-<pid>`, written atomically, never rewritten), which the
/// next write of the settings takes in under the lock and then removes; a start reads them too,
/// so what it shows does not wait for that write. Several are taken in oldest first, so a later
/// run's change of a key wins.

/// Keeps the keys in `changed` beside `file`: each as `values` holds it, or as removed when
/// `values` has none. Returns where. Throws std::filesystem::filesystem_error when it cannot.
std::filesystem::path keepPendingSettings(const std::filesystem::path& file, const PropertyValue::Dictionary& values,
    const std::set<std::string, std::less<>>& changed);

/// The files of changes kept beside `file`, oldest first.
std::vector<std::filesystem::path> pendingSettingsFiles(const std::filesystem::path& file);

/// Applies the changes kept in `files` to `values`, in order. A file that is gone was taken in by
/// another process meanwhile; one that holds no changes this reader can read is set aside under a
/// name of its own, with a line in `reports`. Returns the files applied, to be removed once their
/// changes are in the settings file.
std::vector<std::filesystem::path> applyPendingSettings(const std::vector<std::filesystem::path>& files,
    PropertyValue::Dictionary& values, std::vector<std::string>& reports);

/// Removes the temporaries of keeping changes beside `file` that runs left when they died before
/// their rename (as `removeAbandonedTemporaries` does for the file's own). Returns what it removed.
std::vector<std::filesystem::path> removeAbandonedPendingTemporaries(const std::filesystem::path& file);

/// Removes the files whose changes the settings file now holds.
void removePendingSettings(const std::vector<std::filesystem::path>& files);

} // namespace tovalin::platform
