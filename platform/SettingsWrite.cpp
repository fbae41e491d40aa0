#include "platform/SettingsWrite.h"

#include "platform/AtomicFile.h"
#include "platform/FolderLock.h"
#include "platform/KeptSettings.h"
#include "platform/PendingSettings.h"
#include "platform/PlistCodec.h"
#include "platform/SettingsMerge.h"

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

/// Rounds of one write: a round that finds changes kept beside the file after it replaced it takes
/// them in with the next. More keep coming only from processes quitting one after another while
/// this one holds the lock; those past the last round wait for the next write.
constexpr int kMostRounds = 3;

/// Takes into `values` what another process wrote since `outcome.seen`, and the changes kept
/// beside the file (`pendingTaken` names their files), but for the keys changed here. False when
/// the file is unreadable and stays where it is.
bool takeChangesFromTheFile(const fs::path& file, SettingsWriteRequest& request, SettingsWriteOutcome& outcome,
    std::vector<fs::path>& pendingTaken)
{
    const fs::path target = followLinks(file);
    const auto now = identityAt(target);
    std::optional<PropertyValue::Dictionary> root;
    // Gone, or as this store left it: nothing to read. A file that was deleted is written anew.
    if (now && *now != outcome.seen) {
        const SettingsFileRead read = readSettingsFile(target);
        if (read.error != 0 || !read.notRegular.empty())
            return true; // the write that follows says what is wrong with the path
        std::string whyNot;
        PlistLeftOut leftOut;
        root = decodePlist(read.bytes, &whyNot, &leftOut, request.ownsKey);
        if (!root) {
            SetAside aside = setSettingsFileAside(file, target, whyNot, "; this run's values are written in its place");
            outcome.reports.push_back(std::move(aside.report));
            if (!aside.moved)
                return false;
        } else {
            if (leftOut.count > 0)
                outcome.reports.push_back(
                    "defaults file " + file.string() + ": " + leftOut.describe() + "; the rest is read");
            outcome.seen = read.identity;
        }
    }
    const auto pending = pendingSettingsFiles(file);
    if (!root && pending.empty())
        return true;
    // Without another process's file, the file holds what this store last read or wrote.
    PropertyValue::Dictionary inFile = root ? std::move(*root) : request.values;
    pendingTaken = applyPendingSettings(pending, inFile, outcome.reports);
    inFile = keptSettingsOf(std::move(inFile), request.ownsKey).values;
    request.values = mergedSettings(request.values, inFile, request.changedHere);
    outcome.fromFile = std::move(inFile);
    return true;
}

/// One read, merge and replace, under the lock.
void writeRound(const fs::path& file, SettingsWriteRequest& request, SettingsWriteOutcome& outcome)
{
    outcome.written = false;
    std::vector<fs::path> pendingTaken;
    if (!takeChangesFromTheFile(file, request, outcome, pendingTaken)) {
        outcome.writable = false;
        return;
    }
    const std::string bytes = encodePlist(request.values);
    if (auto fault = plistFileFault(bytes)) {
        // Written, it would be set aside at the next start: the old file stays, and only a
        // change that makes the values smaller can be saved.
        outcome.failure = "the file would be refused on reading (" + *fault + ")";
        return;
    }
    try {
        writeFileAtomically(file, bytes);
    } catch (const fs::filesystem_error& error) {
        outcome.failure = error.what();
        outcome.worthRetrying = true;
        return;
    }
    outcome.written = true;
    outcome.seen = identityAt(followLinks(file)).value_or(FileIdentity{});
    // The file holds them now. Oldest first, so a crash in between leaves only later changes to be
    // taken in again.
    removePendingSettings(pendingTaken);
}

} // namespace

SettingsWriteOutcome writeSettings(const fs::path& file, SettingsWriteRequest request)
{
    SettingsWriteOutcome outcome;
    outcome.seen = request.seen;
    const FolderLock folder(file.parent_path(), request.longestLockWaitSeconds, request.lockWaitLimit);
    if (folder.busy()) {
        outcome.failure = "another process has held the lock on " + file.parent_path().string() + " for more than "
            + std::to_string(static_cast<int>(request.longestLockWaitSeconds)) + " s";
        outcome.worthRetrying = true;
        outcome.lockBusy = true;
        return outcome;
    }
    for (int round = 0; round < kMostRounds; ++round) {
        writeRound(file, request, outcome);
        if (!outcome.written || pendingSettingsFiles(file).empty())
            break;
    }
    return outcome;
}

} // namespace tovalin::platform
