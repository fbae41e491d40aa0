#include "model/MenuBarVisibilityPolicy.h"

#include "model/BundleChildIndex.h"
#include "model/SavedTierIndex.h"
#include "model/TextCase.h"

#include <unordered_map>
#include <unordered_set>

namespace tovalin {

namespace {

std::string joined(const std::vector<std::string_view>& pieces, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            out.push_back('.');
        out.append(pieces[i]);
    }
    return out;
}

bool startsWithChildPrefix(std::string_view lowerChild, std::string_view lowerParent)
{
    if (lowerChild.size() <= lowerParent.size() || !lowerChild.starts_with(lowerParent))
        return false;
    const char next = lowerChild[lowerParent.size()];
    return next == '.' || next == '-';
}

} // namespace

std::vector<std::string> MenuBarVisibilityPolicy::relatedBundleIDs(std::string_view bundleID)
{
    const std::string lower = TextCase::lowercased(bundleID);
    std::vector<std::string> related;
    if (lower.find("glimwort") != std::string::npos)
        related.insert(related.end(), glimwortFamily.begin(), glimwortFamily.end());
    if (lower.find("ishot") != std::string::npos)
        related.insert(related.end(), iShotFamily.begin(), iShotFamily.end());
    if (lower.find("wetype") != std::string::npos || lower.find("inputmethod") != std::string::npos
        || lower.find("squirrel") != std::string::npos) {
        related.emplace_back("com.tencent.inputmethod.wetype");
        related.insert(related.end(), inputMethodCompanions.begin(), inputMethodCompanions.end());
    }
    return related;
}

std::optional<std::string> MenuBarVisibilityPolicy::immediateParent(std::string_view bundleID)
{
    for (std::string_view suffix : roleSuffixes) {
        if (!bundleID.ends_with(suffix))
            continue;
        std::string_view base = bundleID.substr(0, bundleID.size() - suffix.size());
        if (base.ends_with('-') || base.ends_with('.'))
            base.remove_suffix(1);
        if (TextCase::splitDroppingEmpty(base, '.').size() >= 2)
            return std::string(base);
    }
    const auto pieces = TextCase::splitDroppingEmpty(bundleID, '.');
    if (pieces.size() < 4)
        return std::nullopt;
    return joined(pieces, pieces.size() - 1);
}

bool MenuBarVisibilityPolicy::isChildBundle(std::string_view child, std::string_view parent)
{
    const std::string lowerChild = TextCase::lowercased(child);
    const std::string lowerParent = TextCase::lowercased(parent);
    if (lowerChild == lowerParent)
        return false;
    return startsWithChildPrefix(lowerChild, lowerParent);
}

std::optional<std::string> MenuBarVisibilityPolicy::lookupRaw(std::string_view bundleID, const SavedTiers& saved)
{
    return SavedTierIndex(saved).lookupRaw(bundleID);
}

std::optional<ItemCategory> MenuBarVisibilityPolicy::resolveTier(std::string_view bundleID, const SavedTiers& saved)
{
    auto raw = lookupRaw(bundleID, saved);
    return raw ? ItemCategories::fromRaw(*raw) : std::nullopt;
}

std::vector<std::string> MenuBarVisibilityPolicy::expandAllowedBundleIDs(const std::vector<std::string>& allowed,
    const std::vector<std::string>& ownBundleIDs, const std::vector<std::string>& runningBundleIDs)
{
    std::vector<std::string> list;
    std::unordered_set<std::string> listed;
    auto add = [&list, &listed](std::string_view candidate) {
        std::string trimmed = TextCase::trimmed(candidate);
        if (trimmed.empty() || !listed.insert(TextCase::folded(trimmed)).second)
            return;
        list.push_back(std::move(trimmed));
    };

    for (const auto& id : allowed)
        add(id);
    for (const auto& id : ownBundleIDs)
        add(id);
    add(ownProductBundleID);
    for (auto id : alwaysOnSystemBundleIDs)
        add(id);

    // Entries appended while expanding are not expanded again; index, since `add` may
    // reallocate the list.
    const size_t beforeFamilies = list.size();
    for (size_t i = 0; i < beforeFamilies; ++i) {
        const std::string entry = list[i];
        for (const auto& related : relatedBundleIDs(entry))
            add(related);
    }
    if (runningBundleIDs.empty())
        return list;

    // The running applications indexed once, so each entry finds its helpers and its parent
    // without a pass over all of them.
    const BundleChildIndex runningChildren(
        std::vector<std::string_view>(runningBundleIDs.begin(), runningBundleIDs.end()));
    std::unordered_map<std::string, std::vector<size_t>> runningByFolding;
    for (size_t i = 0; i < runningBundleIDs.size(); ++i)
        runningByFolding[TextCase::folded(runningBundleIDs[i])].push_back(i);

    const size_t beforeRunning = list.size();
    for (size_t i = 0; i < beforeRunning; ++i) {
        const std::string entry = list[i];
        for (size_t child : runningChildren.childrenOf(TextCase::lowercased(entry)))
            add(runningBundleIDs[child]);
        if (auto parent = immediateParent(entry))
            if (auto it = runningByFolding.find(TextCase::folded(*parent)); it != runningByFolding.end())
                for (size_t running : it->second)
                    add(runningBundleIDs[running]);
    }
    return list;
}

} // namespace tovalin
