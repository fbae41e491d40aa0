#pragma once

#include "platform/FolderLock.h"
#include "platform/KeptSettings.h"
#include "platform/PendingSettings.h"
#include "platform/PropertyValue.h"
#include "platform/SettingsFile.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tovalin::platform {

/// What one write of the settings file starts from: the store's values when it was asked for,
/// the keys changed since the file was last read or written, and the file as last read or written;
/// which keys are the program's own (what it keeps last of a file past the writer's bounds) and
/// what kind of value each takes (what it takes in of changes kept beside the file), and
/// how long to wait for another process's lock on the folder, also when `lockWaitLimit` cuts
/// the wait short.
struct SettingsWriteRequest {
    PropertyValue::Dictionary values;
    std::set<std::string, std::less<>> changedHere;
    FileIdentity seen;
    OwnsKey ownsKey;
    KeyTakesValue takesValue;
    double longestLockWaitSeconds = FolderLock::kLongestWaitSeconds;
    const LockWaitLimit* lockWaitLimit = nullptr;
};

/// What one write found and did.
struct SettingsWriteOutcome {
    /// What the store keeps of the file another process wrote since `seen`, when the write read
    /// it: the store takes it for every key it did not change.
    std::optional<PropertyValue::Dictionary> fromFile;
    /// The file as this write read or wrote it.
    FileIdentity seen;
    /// The file was replaced.
    bool written = false;
    /// Why it was not, for a write that was tried; `worthRetrying` when the disk refused it, or
    /// another process kept the folder locked past the wait, rather than the values (a file the
    /// reader would refuse).
    std::optional<std::string> failure;
    bool worthRetrying = false;
    /// Not written because another process held the folder's lock past the wait.
    bool lockBusy = false;
    /// False when the file found was unreadable and could not be moved aside: nothing may be
    /// written over it, now or later.
    bool writable = true;
    /// More changes are kept beside the file than one write takes in: the next write takes more.
    bool morePending = false;
    /// What the store is to report, in order; of the changes kept beside the file, apart, as a
    /// start and each write until they are gone read them again.
    std::vector<std::string> reports;
    std::vector<std::string> pendingReports;
};

/// One write of the settings file: under the folder's advisory lock, so no other process's
/// read-and-write crosses it, reads what another process wrote since `seen` and the changes
/// another kept beside the file (`applyPendingSettings`), merges them key by key
/// (`mergedSettings`), then replaces the file atomically, unless the result would be a file the
/// reader refuses, and removes the changes it took in. Changes kept beside the file while it held
/// the lock are taken in before it lets go. Without the lock nothing is written: the process
/// holding it may be about to replace the file with what it read before this write, so the
/// changes wait for a later try. It looks for changes kept beside the file once, and only when
/// their signal says some may be there.
/// Blocks on the disk and on the lock: the store runs it on its writer thread.
SettingsWriteOutcome writeSettings(const std::filesystem::path& file, SettingsWriteRequest request);

} // namespace tovalin::platform
