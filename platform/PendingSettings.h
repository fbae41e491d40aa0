#pragma once

#include "platform/PlistCodec.h"
#include "platform/PropertyValue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// Changes a process could not write into its settings file because another process held the
/// folder's lock as it quit. Each such run keeps its changes beside the file in one file of its
/// own (`<settings file>.pending-<time>-<pid>`, written atomically, never rewritten), then makes
/// the signal `<settings file>.pending`, so a write looks for kept changes only when some may be
/// there. The next write of the settings takes them in under the lock, oldest first, and removes
/// them; a start reads them too, so what it shows does not wait for that write.
///
/// Each reaches the file once: the write that takes one in names it in the file it writes
/// (`kPendingTakenInKey`), in the same atomic replace, for as long as its file is left beside,
/// so a run that ends before removing it, or cannot, never applies it again. And it keeps the
/// order in which changes were made: a kept change older than the file's last write that did not
/// take it in (an earlier version of the program knows nothing of kept changes) gives way for
/// each key that write changed, which the kept file's `was` (the key as the file held it when
/// the change was kept) tells.

/// The key under which a settings file names the kept changes it has taken in, while their files
/// are left beside it. The store keeps it out of its values.
inline constexpr std::string_view kPendingTakenInKey = "com.zellaklabs.tovalin.pending_taken_in";

/// The most kept files one look takes in; the rest wait, oldest first, for the next writes.
constexpr size_t kMostPendingTakenIn = 1000;

/// Whether `value` is of the kind the program keeps under `key`; any value is, under a key the
/// program does not use. Without one, every value is.
using KeyTakesValue = std::function<bool(std::string_view key, const PropertyValue& value)>;

/// Keeps the keys in `changed` beside `file`: each as `values` holds it, or as removed when
/// `values` has none, with the file's values of those keys as it holds them now. Returns where.
/// Throws std::filesystem::filesystem_error when it cannot.
std::filesystem::path keepPendingSettings(const std::filesystem::path& file, const PropertyValue::Dictionary& values,
    const std::set<std::string, std::less<>>& changed);

/// The signal that changes may be kept beside `file`: made after a change is kept, and again by
/// a write that leaves one there; removed by a write before it looks.
std::filesystem::path pendingSettingsSignal(const std::filesystem::path& file);
bool pendingSettingsSignalled(const std::filesystem::path& file);
void signalPendingSettings(const std::filesystem::path& file);

/// Every name beside `file` of a kept change, oldest first (one listing of the folder).
std::vector<std::filesystem::path> pendingSettingsFiles(const std::filesystem::path& file);

/// The kept changes a settings file names as taken in; takes the key out of `root`.
std::set<std::string, std::less<>> takePendingTakenInOut(PropertyValue::Dictionary& root);

/// The settings file that kept changes are applied over, as read before any of them.
struct PendingBase {
    /// Its values; null when there is no file.
    const PropertyValue::Dictionary* values = nullptr;
    /// The kept changes it names as taken in.
    std::set<std::string, std::less<>> takenIn;
    /// When it was last written, in nanoseconds since 1970.
    int64_t modifiedNanoseconds = 0;
    /// This write wrote it, after looking for kept changes: those found now came after that look.
    bool writtenByThisWrite = false;
};

/// What applying the kept changes found.
struct PendingApplied {
    /// The kept changes applied now, and those the file had taken in already that could not be
    /// removed: the file written with the values names them (`withPendingTakenIn`).
    std::vector<std::string> names;
    /// The files of those applied now, to be removed once the file is written.
    std::vector<std::filesystem::path> toRemove;
    /// Kept changes past `kMostPendingTakenIn` wait for the next write.
    bool pastBound = false;
    /// Something under a kept change's name could not be set aside or removed.
    bool leftBehind = false;
};

/// Applies the changes kept in `files` (oldest first) to `values`, in order: but those `base`
/// names as taken in, which are removed, and each key a later write of the file changed. Read as strictly as the
/// file: a value the store cannot keep, or of another kind than the program keeps under its key
/// (`takesValue`), is left out with a line in `reports`, and the rest taken in; a file that holds
/// no changes this reader can read, or anything under such a name that is no file, is set aside
/// under a name of its own, with a line.
PendingApplied applyPendingSettings(const std::vector<std::filesystem::path>& files, const PendingBase& base,
    PropertyValue::Dictionary& values, const KeyTakesValue& takesValue, std::vector<std::string>& reports);

/// `values` with the names of the kept changes the file is to say it has taken in.
PropertyValue::Dictionary withPendingTakenIn(PropertyValue::Dictionary values, const std::vector<std::string>& names);

/// Removes the temporaries of keeping changes beside `file` that runs left when they died before
/// their rename (as `removeAbandonedTemporaries` does for the file's own). Returns what it removed.
std::vector<std::filesystem::path> removeAbandonedPendingTemporaries(const std::filesystem::path& file);

/// Removes the files whose changes the settings file now holds. False when one is left.
bool removePendingSettings(const std::vector<std::filesystem::path>& files);

} // namespace tovalin::platform
