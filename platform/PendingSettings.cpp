#include "platform/PendingSettings.h"

#include "platform/AtomicFile.h"
#include "platform/PlistCodec.h"
#include "platform/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace tovalin::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPendingMark = ".pending-";
constexpr std::string_view kValuesKey = "values";
constexpr std::string_view kRemovedKey = "removed";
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

/// The changes a file keeps, or why it holds none this reader can read.
std::optional<PropertyValue::Dictionary> readChanges(
    const SettingsFileRead& read, std::vector<std::string>& removed, std::string& whyNot)
{
    auto root = decodePlist(read.bytes, &whyNot);
    if (!root)
        return std::nullopt;
    const auto values = root->find(kValuesKey);
    const auto gone = root->find(kRemovedKey);
    const auto* set = values == root->end() ? nullptr : values->second.getIf<PropertyValue::Dictionary>();
    const auto* names = gone == root->end() ? nullptr : gone->second.getIf<PropertyValue::Array>();
    if (!set || !names) {
        whyNot = "it holds no changed values and removed keys";
        return std::nullopt;
    }
    for (const auto& name : *names) {
        const auto* key = name.getIf<std::string>();
        if (!key) {
            whyNot = "a removed key is no text";
            return std::nullopt;
        }
        removed.push_back(*key);
    }
    return *set;
}

} // namespace

fs::path keepPendingSettings(
    const fs::path& file, const PropertyValue::Dictionary& values, const std::set<std::string, std::less<>>& changed)
{
    PropertyValue::Dictionary set;
    PropertyValue::Array removed;
    for (const auto& key : changed) {
        if (const auto it = values.find(key); it != values.end())
            set.emplace(key, it->second);
        else
            removed.emplace_back(key);
    }
    const auto now
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    char time[kTimeDigits + 1];
    std::snprintf(time, sizeof time, "%020lld", static_cast<long long>(std::max<int64_t>(0, now.count())));
    fs::path pending = file;
    pending += std::string(kPendingMark) + time + "-" + std::to_string(::getpid());
    writeFileAtomically(pending,
        encodePlist({{std::string(kValuesKey), std::move(set)}, {std::string(kRemovedKey), std::move(removed)}}));
    return pending;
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

std::vector<fs::path> applyPendingSettings(
    const std::vector<fs::path>& files, PropertyValue::Dictionary& values, std::vector<std::string>& reports)
{
    std::vector<fs::path> applied;
    for (const auto& pending : files) {
        std::error_code ec;
        // Only a file this program wrote: a link or anything else under the name is left alone.
        if (!fs::is_regular_file(fs::symlink_status(pending, ec)))
            continue;
        const SettingsFileRead read = readSettingsFile(pending);
        if (read.error == ENOENT)
            continue;
        if (read.error != 0 || !read.notRegular.empty())
            continue;
        std::vector<std::string> removed;
        std::string whyNot;
        auto set = readChanges(read, removed, whyNot);
        if (!set) {
            reports.push_back(
                setSettingsFileAside(pending, pending, whyNot, "; the changes it kept are not taken in").report);
            continue;
        }
        for (auto& [key, value] : *set)
            values.insert_or_assign(key, std::move(value));
        for (const auto& key : removed)
            values.erase(key);
        applied.push_back(pending);
    }
    return applied;
}

void removePendingSettings(const std::vector<fs::path>& files)
{
    for (const auto& pending : files) {
        std::error_code ignored;
        fs::remove(pending, ignored);
    }
}

} // namespace tovalin::platform
