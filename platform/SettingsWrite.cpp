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
/// beside the file when their signal is there (`signalled`; `pending` tells what became of
/// them), but for the keys changed here. `afterOwnRound`: this write replaced the file in its
/// last round. False when the file is unreadable and stays where it is.
bool takeChangesFromTheFile(const fs::path& file, SettingsWriteRequest& request, SettingsWriteOutcome& outcome,
    bool afterOwnRound, PendingApplied& pending, bool& signalled)
{
    const fs::path target = followLinks(file);
    const auto now = identityAt(target);
    signalled = pendingSettingsSignalled(file);
    std::optional<PropertyValue::Dictionary> root;
    std::set<std::string, std::less<>> takenIn;
    // Gone, or as this store left it: nothing to read, unless kept changes are to be weighed
    // against it. A file that was deleted is written anew.
    const bool changedThere = now && *now != outcome.seen;
    if (changedThere || (now && signalled)) {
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
            if (leftOut.count > 0 && changedThere)
                outcome.reports.push_back(
                    "defaults file " + file.string() + ": " + leftOut.describe() + "; the rest is read");
            outcome.seen = read.identity;
            takenIn = takePendingTakenInOut(*root);
        }
    }
    if (!root && !signalled)
        return true;
    // Without another process's file, the file holds what this store last read or wrote.
    PropertyValue::Dictionary inFile = root ? *root : request.values;
    if (signalled) {
        // Removed before the look, so a change kept after it signals again.
        std::error_code ignored;
        fs::remove(pendingSettingsSignal(file), ignored);
        const PendingBase base{
            root ? &*root : nullptr, std::move(takenIn), now ? now->modifiedNanoseconds : 0, afterOwnRound};
        pending = applyPendingSettings(
            pendingSettingsFiles(file), base, inFile, request.takesValue, outcome.pendingReports);
    }
    inFile = keptSettingsOf(std::move(inFile), request.ownsKey).values;
    request.values = mergedSettings(request.values, inFile, request.changedHere);
    outcome.fromFile = std::move(inFile);
    return true;
}

/// Replaces the file once more without naming the kept changes it took in, now they are gone;
/// should that fail, the names stand until the next write, naming nothing beside the file.
void forgetPendingTakenIn(const fs::path& file, const PropertyValue::Dictionary& values, SettingsWriteOutcome& outcome)
{
    try {
        writeFileAtomically(file, encodePlist(values));
        outcome.seen = identityAt(followLinks(file)).value_or(FileIdentity{});
    } catch (const fs::filesystem_error&) {
    }
}

/// One read, merge and replace, under the lock. True when changes were kept beside the file
/// while it ran.
bool writeRound(const fs::path& file, SettingsWriteRequest& request, SettingsWriteOutcome& outcome, bool afterOwnRound)
{
    outcome.written = false;
    PendingApplied pending;
    bool signalled = false;
    // What is left beside the file waits for the next look.
    const auto leaveSignal = [&] {
        if (signalled)
            signalPendingSettings(file);
    };
    if (!takeChangesFromTheFile(file, request, outcome, afterOwnRound, pending, signalled)) {
        outcome.writable = false;
        leaveSignal();
        return false;
    }
    const std::string bytes = encodePlist(withPendingTakenIn(request.values, pending.names));
    if (auto fault = plistFileFault(bytes)) {
        // Written, it would be set aside at the next start: the old file stays, and only a
        // change that makes the values smaller can be saved.
        outcome.failure = "the file would be refused on reading (" + *fault + ")";
        leaveSignal();
        return false;
    }
    try {
        writeFileAtomically(file, bytes);
    } catch (const fs::filesystem_error& error) {
        outcome.failure = error.what();
        outcome.worthRetrying = true;
        leaveSignal();
        return false;
    }
    outcome.written = true;
    outcome.seen = identityAt(followLinks(file)).value_or(FileIdentity{});
    const bool keptMeanwhile = pendingSettingsSignalled(file);
    // The file holds them now, and names them until they are gone: should a removal fail, or the
    // process end first, no one applies them again.
    const bool allRemoved = removePendingSettings(pending.toRemove) && !pending.leftBehind;
    if (!allRemoved || pending.pastBound)
        leaveSignal();
    outcome.morePending = pending.pastBound;
    if (allRemoved && !pending.names.empty())
        forgetPendingTakenIn(file, request.values, outcome);
    return keptMeanwhile;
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
        if (!writeRound(file, request, outcome, round > 0) || !outcome.written)
            break;
    }
    return outcome;
}

} // namespace tovalin::platform
