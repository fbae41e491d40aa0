#include "platform/SettingsWrite.h"

#include "platform/AtomicFile.h"
#include "platform/FolderLock.h"
#include "platform/KeptSettings.h"
#include "platform/PlistCodec.h"
#include "platform/SettingsMerge.h"

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

/// Takes into `values` what another process wrote since `outcome.seen`, but for the keys changed
/// here. False when the file is unreadable and stays where it is.
bool takeChangesFromTheFile(const fs::path& file, SettingsWriteRequest& request, SettingsWriteOutcome& outcome)
{
    const fs::path target = followLinks(file);
    const auto now = identityAt(target);
    // Gone, or as this store left it: nothing to take. A file that was deleted is written anew.
    if (!now || *now == outcome.seen)
        return true;
    const SettingsFileRead read = readSettingsFile(target);
    if (read.error != 0 || !read.notRegular.empty())
        return true; // the write that follows says what is wrong with the path
    std::string whyNot;
    PlistLeftOut leftOut;
    auto root = decodePlist(read.bytes, &whyNot, &leftOut, request.ownsKey);
    if (!root) {
        SetAside aside = setSettingsFileAside(file, target, whyNot, "; this run's values are written in its place");
        outcome.reports.push_back(std::move(aside.report));
        return aside.moved;
    }
    if (leftOut.count > 0)
        outcome.reports.push_back("defaults file " + file.string() + ": " + leftOut.describe() + "; the rest is read");
    PropertyValue::Dictionary inFile = keptSettingsOf(std::move(*root), request.ownsKey).values;
    request.values = mergedSettings(request.values, inFile, request.changedHere);
    outcome.fromFile = std::move(inFile);
    outcome.seen = read.identity;
    return true;
}

} // namespace

SettingsWriteOutcome writeSettings(const fs::path& file, SettingsWriteRequest request)
{
    SettingsWriteOutcome outcome;
    outcome.seen = request.seen;
    const FolderLock folder(file.parent_path(), request.longestLockWaitSeconds);
    if (folder.busy()) {
        outcome.failure = "another process has held the lock on " + file.parent_path().string() + " for more than "
            + std::to_string(static_cast<int>(request.longestLockWaitSeconds)) + " s";
        outcome.worthRetrying = true;
        return outcome;
    }
    if (!takeChangesFromTheFile(file, request, outcome)) {
        outcome.writable = false;
        return outcome;
    }
    const std::string bytes = encodePlist(request.values);
    if (auto fault = plistFileFault(bytes)) {
        // Written, it would be set aside at the next start: the old file stays, and only a
        // change that makes the values smaller can be saved.
        outcome.failure = "the file would be refused on reading (" + *fault + ")";
        return outcome;
    }
    try {
        writeFileAtomically(file, bytes);
    } catch (const fs::filesystem_error& error) {
        outcome.failure = error.what();
        outcome.worthRetrying = true;
        return outcome;
    }
    outcome.written = true;
    outcome.seen = identityAt(followLinks(file)).value_or(FileIdentity{});
    return outcome;
}

} // namespace tovalin::platform
