/*
 * Works out which found applications are new enough to announce, and whether a bundle path counts
 * as an installed application. Identifiers and paths are compared in lower case, and paths are
 * first cleaned up as plain text without touching the disk. The plan stores nothing itself: its
 * known and seen lists have to come back as input to the next scan, or the same applications would
 * count as new again.
 */
#include "model/NewAppNoticePolicy.h"

#include "model/TextCase.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_set>

namespace tovalin {

std::vector<std::string> NewAppNoticePolicy::normalizedUnique(const std::vector<std::string>& ids)
{
    std::vector<std::string> result;
    std::unordered_set<std::string> met;
    for (const auto& id : ids) {
        std::string lower = TextCase::lowercased(id);
        if (lower.empty() || !met.insert(lower).second)
            continue;
        result.push_back(std::move(lower));
    }
    return result;
}

NewAppNoticePlan NewAppNoticePolicy::plan(const std::vector<std::string>& foundBundleIDs,
    const std::optional<std::vector<std::string>>& storedKnown, bool noticesEnabled,
    const std::vector<std::string>& seen)
{
    const auto found = normalizedUnique(foundBundleIDs);
    if (!storedKnown)
        return {found, found, {}};

    std::set<std::string> known;
    for (const auto& id : *storedKnown)
        known.insert(TextCase::lowercased(id));
    std::set<std::string> seenSet;
    for (const auto& id : seen)
        seenSet.insert(TextCase::lowercased(id));

    NewAppNoticePlan result;
    // With known {a}, seen {c} and found a, b, c, notices enabled: a is skipped, b is shown, c is
    // new but already noticed. The result is known {a, b, c}, seen {b, c}, show {b}.
    for (const auto& id : found) {
        if (known.count(id))
            continue;
        if (noticesEnabled && !seenSet.count(id))
            result.show.push_back(id);
        // Marked as seen even when notices are disabled, so enabling them later does not announce
        // applications found in the meantime.
        seenSet.insert(id);
    }
    known.insert(found.begin(), found.end());
    result.known.assign(known.begin(), known.end());
    result.seen.assign(seenSet.begin(), seenSet.end());
    return result;
}

std::string NewAppNoticePolicy::standardizedPath(std::string_view path)
{
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> parts;
    for (auto piece : TextCase::splitDroppingEmpty(path, '/')) {
        if (piece == ".")
            continue;
        if (piece == "..") {
            // "/a/./b//../c/" becomes "/a/c". A relative path keeps the ".." pieces it cannot
            // resolve: "a/../../b" becomes "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
            // Above the root there is only the root.
            if (absolute)
                continue;
        }
        parts.push_back(piece);
    }
    std::string result;
    if (absolute)
        result.push_back('/');
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result.push_back('/');
        result.append(parts[i]);
    }
    // A relative path that cancels out, such as "a/..", becomes "."; an empty path stays empty.
    if (result.empty() && !path.empty())
        result.push_back('.');
    return result;
}

namespace {

std::string appendingComponent(std::string_view base, std::string_view component)
{
    std::string result(base);
    if (result.empty() || result.back() != '/')
        result.push_back('/');
    result.append(component);
    return result;
}

std::string deletingLastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

bool NewAppNoticePolicy::isTopLevelApplication(
    const std::optional<std::string>& bundlePath, std::string_view homeDirectory)
{
    if (!bundlePath)
        return false;
    std::string path = *bundlePath;
    if (path.starts_with("~/"))
        path = appendingComponent(homeDirectory, std::string_view(path).substr(2));
    // Standardizing comes before the checks, so a trailing slash does not defeat the ".app" ending
    // and ".." cannot disguise the real parent folder.
    const std::string standardized = standardizedPath(path);
    const std::string lower = TextCase::lowercased(standardized);
    if (!lower.ends_with(".app"))
        return false;
    for (auto fragment : excludedPathFragments) {
        if (lower.find(fragment) != std::string::npos)
            return false;
    }
    const std::string parent = TextCase::lowercased(deletingLastComponent(standardized));
    // A bundle nested in another bundle is that bundle's part, not an installed application.
    if (parent.find(".app/") != std::string::npos || parent.ends_with(".app"))
        return false;
    // The parent must match exactly, so "/Applications/Tools/X.app" is rejected while
    // "/Applications/X.app" passes.
    if (parent == "/applications")
        return true;
    return parent == TextCase::lowercased(standardizedPath(appendingComponent(homeDirectory, "Applications")));
}

std::string NewAppNoticePolicy::realHomeDirectory()
{
    // The real user's entry, not $HOME: a sandboxed or redirected process may point $HOME
    // elsewhere, while the user's Applications folder stays in the real home.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // `sysconf` gives -1 when the system names no limit, so a fixed size stands in.
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    passwd entry{};
    passwd* found = nullptr;
    // `getpwuid_r` also returns 0 when there is no entry, leaving `found` null, hence both tests.
    // `pw_dir` points into `buffer`; the returned string copies it before the buffer is freed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] != '\0')
        return found->pw_dir;
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return home;
    return "/";
}

} // namespace tovalin
