#include "platform/PendingSettings.h"

#include "platform/AtomicFile.h"
#include "platform/PlistCodec.h"
#include "platform/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPendingMark = ".pending-";
constexpr std::string_view kSignalSuffix = ".pending";
constexpr std::string_view kValuesKey = "values";
constexpr std::string_view kRemovedKey = "removed";
/// The changed keys as the file held them when the change was kept; a key it did not hold is
/// not there. Runs before this one kept no such entry.
constexpr std::string_view kWasKey = "was";
/// The time in a name has a fixed width, so names sort as the times do.
constexpr size_t kTimeDigits = 20;

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

/// `<time>-<pid>` after the mark; anything else beside the file (a temporary of a write that never
/// finished, a copy set aside) is no pending change.
bool isPendingName(std::string_view suffix)
{
    const size_t dash = suffix.find('-');
    return dash == kTimeDigits && allDigits(suffix.substr(0, dash)) && allDigits(suffix.substr(dash + 1))
        && suffix.size() - dash - 1 <= 9;
}

/// What follows the mark in a kept change's name: what the settings file names it by.
std::string pendingName(const fs::path& pending)
{
    const std::string name = pending.filename().string();
    const size_t at = name.rfind(kPendingMark);
    return at == std::string::npos ? name : name.substr(at + kPendingMark.size());
}

/// When a change was kept, in nanoseconds since 1970, from its name.
int64_t keptAt(std::string_view name)
{
    int64_t time = 0;
    for (const char digit : name.substr(0, kTimeDigits))
        time = time > (INT64_MAX - 9) / 10 ? INT64_MAX : time * 10 + (digit - '0');
    return time;
}

/// The changes one kept file holds, as read.
struct KeptChanges {
    PropertyValue::Dictionary values;
    std::vector<std::string> removed;
    std::optional<PropertyValue::Dictionary> was;
};

/// The changes a file keeps, or why it holds none this reader can read.
std::optional<KeptChanges> readChanges(const SettingsFileRead& read, PlistLeftOut& leftOut, std::string& whyNot)
{
    auto root = decodePlist(read.bytes, &whyNot, &leftOut, {}, kValuesKey);
    if (!root)
        return std::nullopt;
    const auto values = root->find(kValuesKey);
    const auto gone = root->find(kRemovedKey);
    const auto was = root->find(kWasKey);
    auto* set = values == root->end() ? nullptr : values->second.getIf<PropertyValue::Dictionary>();
    const auto* names = gone == root->end() ? nullptr : gone->second.getIf<PropertyValue::Array>();
    if (!set || !names) {
        whyNot = "it holds no changed values and removed keys";
        return std::nullopt;
    }
    KeptChanges changes{std::move(*set), {}, std::nullopt};
    for (const auto& name : *names) {
        if (const auto* key = name.getIf<std::string>())
            changes.removed.push_back(*key);
        else
            leftOut.add(std::string(kRemovedKey), "a removed key that is no text");
    }
    if (was != root->end()) {
        if (auto* earlier = was->second.getIf<PropertyValue::Dictionary>())
            changes.was = std::move(*earlier);
    }
    return changes;
}

/// What a name that is no regular file is, for a line.
std::optional<std::string> notAFile(const fs::file_status& status)
{
    switch (status.type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
        return std::nullopt;
    case fs::file_type::symlink:
        return "a symbolic link";
    case fs::file_type::directory:
        return "a directory";
    case fs::file_type::fifo:
        return "a named pipe";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

std::optional<PropertyValue> valueIn(const PropertyValue::Dictionary& values, const std::string& key)
{
    const auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<PropertyValue>(it->second);
}

/// Moves what stands under a kept change's name aside, with a line; false when it cannot.
bool setAside(const fs::path& pending, const std::string& whyNot, std::vector<std::string>& reports)
{
    SetAside aside = setSettingsFileAside(pending, pending, whyNot, "; the changes it kept are not taken in");
    if (aside.moved)
        reports.push_back(std::move(aside.report));
    else
        reports.push_back("kept changes " + pending.string() + " are unreadable (" + whyNot
            + ") and could not be moved aside; they are not taken in, and looked at again with each write");
    return aside.moved;
}

} // namespace

fs::path pendingSettingsSignal(const fs::path& file)
{
    fs::path signal = file;
    signal += std::string(kSignalSuffix);
    return signal;
}

bool pendingSettingsSignalled(const fs::path& file)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(pendingSettingsSignal(file), ec));
}

fs::path keepPendingSettings(
    const fs::path& file, const PropertyValue::Dictionary& values, const std::set<std::string, std::less<>>& changed)
{
    // As the file holds the keys now: a later write that changes one of them wins over this.
    std::optional<PropertyValue::Dictionary> inFile;
    if (const SettingsFileRead read = readSettingsFile(followLinks(file)); read.error == 0 && read.notRegular.empty())
        inFile = decodePlist(read.bytes);
    else if (read.error == ENOENT)
        inFile.emplace();
    PropertyValue::Dictionary set;
    PropertyValue::Array removed;
    PropertyValue::Dictionary was;
    for (const auto& key : changed) {
        if (const auto it = values.find(key); it != values.end())
            set.emplace(key, it->second);
        else
            removed.emplace_back(key);
        if (inFile)
            if (auto held = valueIn(*inFile, key))
                was.emplace(key, std::move(*held));
    }
    PropertyValue::Dictionary record{
        {std::string(kValuesKey), std::move(set)}, {std::string(kRemovedKey), std::move(removed)}};
    if (inFile)
        record.emplace(std::string(kWasKey), std::move(was));
    const auto now
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    char time[kTimeDigits + 1];
    std::snprintf(time, sizeof time, "%020lld", static_cast<long long>(std::max<int64_t>(0, now.count())));
    fs::path pending = file;
    pending += std::string(kPendingMark) + time + "-" + std::to_string(::getpid());
    writeFileAtomically(pending, encodePlist(record));
    // After the change is in place, so a write that removes the signal before it looks finds it.
    signalPendingSettings(file);
    return pending;
}

void signalPendingSettings(const fs::path& file)
{
    // Without the signal a start still finds the changes kept.
    const int fd = ::open(pendingSettingsSignal(file).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::close(fd);
}

/// The names beside `file` that start with its name and the pending mark, and what follows the mark.
std::vector<std::pair<fs::path, std::string>> namesAfterTheMark(const fs::path& file)
{
    const std::string prefix = file.filename().string() + std::string(kPendingMark);
    std::vector<std::pair<fs::path, std::string>> found;
    std::error_code ec;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            found.emplace_back(it->path(), name.substr(prefix.size()));
    }
    return found;
}

std::vector<fs::path> pendingSettingsFiles(const fs::path& file)
{
    std::vector<fs::path> found;
    for (auto& [path, suffix] : namesAfterTheMark(file))
        if (isPendingName(suffix))
            found.push_back(std::move(path));
    std::sort(found.begin(), found.end());
    return found;
}

std::set<std::string, std::less<>> takePendingTakenInOut(PropertyValue::Dictionary& root)
{
    std::set<std::string, std::less<>> names;
    const auto it = root.find(kPendingTakenInKey);
    if (it == root.end())
        return names;
    if (const auto* list = it->second.getIf<PropertyValue::Array>())
        for (const auto& name : *list)
            if (const auto* text = name.getIf<std::string>())
                names.insert(*text);
    root.erase(it);
    return names;
}

PropertyValue::Dictionary withPendingTakenIn(PropertyValue::Dictionary values, const std::vector<std::string>& names)
{
    if (names.empty())
        return values;
    PropertyValue::Array list;
    for (const auto& name : names)
        list.emplace_back(name);
    values.insert_or_assign(std::string(kPendingTakenInKey), std::move(list));
    return values;
}

std::vector<fs::path> removeAbandonedPendingTemporaries(const fs::path& file)
{
    std::vector<fs::path> removed;
    for (const auto& [path, suffix] : namesAfterTheMark(file)) {
        const size_t mark = suffix.find(".tmp-");
        if (mark == std::string::npos || !isPendingName(std::string_view(suffix).substr(0, mark)))
            continue;
        fs::path pending = file;
        pending += std::string(kPendingMark) + suffix.substr(0, mark);
        for (auto& gone : removeAbandonedTemporaries(pending))
            removed.push_back(std::move(gone));
    }
    return removed;
}

PendingApplied applyPendingSettings(const std::vector<fs::path>& files, const PendingBase& base,
    PropertyValue::Dictionary& values, const KeyTakesValue& takesValue, std::vector<std::string>& reports)
{
    PendingApplied result;
    size_t looked = 0;
    for (const auto& pending : files) {
        const std::string name = pendingName(pending);
        if (base.takenIn.contains(name)) {
            // The file holds it: it goes, and is named again only while it cannot.
            if (!removeRedundantFile(pending)) {
                result.names.push_back(name);
                result.leftBehind = true;
            }
            continue;
        }
        if (looked == kMostPendingTakenIn) {
            reports.push_back(std::to_string(files.size()) + " changes are kept beside "
                + pending.parent_path().string() + "; the oldest " + std::to_string(kMostPendingTakenIn)
                + " are taken in now, the others with the next writes");
            result.pastBound = true;
            break;
        }
        ++looked;
        std::error_code ec;
        // Only a file a run of this program wrote is read; anything else under the name is set
        // aside, so it is neither followed nor met again at every write.
        if (const auto kind = notAFile(fs::symlink_status(pending, ec))) {
            result.leftBehind |= !setAside(pending, "it is " + *kind, reports);
            continue;
        }
        const SettingsFileRead read = readSettingsFile(pending);
        if (read.error == ENOENT)
            continue; // taken in by another process meanwhile
        PlistLeftOut leftOut;
        std::string whyNot;
        auto changes = read.error != 0 ? std::nullopt : readChanges(read, leftOut, whyNot);
        if (read.error != 0)
            whyNot = std::strerror(read.error);
        if (!changes) {
            result.leftBehind |= !setAside(pending, whyNot, reports);
            continue;
        }
        // A write of the file after this change was kept, which did not take it in, changed what it
        // found different from what the change was kept over: that change is the later one.
        const bool writtenSince = base.values && !base.writtenByThisWrite && base.modifiedNanoseconds > keptAt(name);
        std::vector<std::string> gaveWay;
        const auto laterInFile = [&](const std::string& key) {
            if (!writtenSince)
                return false;
            const bool later = !changes->was || valueIn(*changes->was, key) != valueIn(*base.values, key);
            if (later)
                gaveWay.push_back(key);
            return later;
        };
        for (auto& [key, value] : changes->values) {
            if (takesValue && !takesValue(key, value))
                leftOut.add(key, "of type " + std::string(kindName(value)) + ", not the kind the program keeps there");
            else if (!laterInFile(key))
                values.insert_or_assign(key, std::move(value));
        }
        for (const auto& key : changes->removed)
            if (!laterInFile(key))
                values.erase(key);
        if (leftOut.count > 0)
            reports.push_back(
                "kept changes " + pending.string() + ": " + leftOut.describe() + "; the rest is taken in");
        if (!gaveWay.empty()) {
            std::string keys;
            for (const auto& key : gaveWay)
                keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
            reports.push_back("kept changes " + pending.string()
                + " are older than the last write of the settings, which changed " + keys
                + " after them; the file's values of those stand");
        }
        result.names.push_back(name);
        result.toRemove.push_back(pending);
    }
    return result;
}

bool removePendingSettings(const std::vector<fs::path>& files)
{
    bool all = true;
    for (const auto& pending : files)
        all &= removeRedundantFile(pending);
    return all;
}

} // namespace tovalin::platform
