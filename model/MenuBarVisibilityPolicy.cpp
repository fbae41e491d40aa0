/*
 * Relates bundle identifiers to their families, helpers and parents, and widens an allow list with
 * them. expandAllowedBundleIDs collects the listed entries, adds family members by name, then adds
 * running helpers and parents found through an index. Tier lookups go to SavedTierIndex.
 * Comparison works on lower-cased or folded text, while the expanded list keeps the spelling it
 * was given, less surrounding blanks.
 */
#include "model/MenuBarVisibilityPolicy.h"

#include "model/BundleChildIndex.h"
#include "model/SavedTierIndex.h"
#include "model/TextCase.h"

#include <unordered_map>
#include <unordered_set>

namespace tovalin {

namespace {

// count must not exceed the number of pieces; 0 gives an empty string.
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

// The number of non-empty dot-separated pieces.
size_t pieceCount(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '.' && (i == 0 || text[i - 1] == '.'))
            ++count;
    return count;
}

// Expects lower-case input, since the searches are case-sensitive. The tests are independent, so
// one identifier can collect several families, and duplicates are left for the caller to remove.
std::vector<std::string> relatedToLowered(std::string_view lower)
{
    std::vector<std::string> related;
    if (lower.find("glimwort") != std::string::npos)
        related.insert(related.end(), MenuBarVisibilityPolicy::glimwortFamily.begin(),
            MenuBarVisibilityPolicy::glimwortFamily.end());
    if (lower.find("ishot") != std::string::npos)
        related.insert(
            related.end(), MenuBarVisibilityPolicy::iShotFamily.begin(), MenuBarVisibilityPolicy::iShotFamily.end());
    if (lower.find("wetype") != std::string::npos || lower.find("inputmethod") != std::string::npos
        || lower.find("squirrel") != std::string::npos) {
        related.emplace_back("com.tencent.inputmethod.wetype");
        related.insert(related.end(), MenuBarVisibilityPolicy::inputMethodCompanions.begin(),
            MenuBarVisibilityPolicy::inputMethodCompanions.end());
    }
    return related;
}

} // namespace

std::vector<std::string> MenuBarVisibilityPolicy::relatedBundleIDs(std::string_view bundleID)
{
    return relatedToLowered(TextCase::lowercased(bundleID));
}

std::optional<std::string> MenuBarVisibilityPolicy::immediateParent(std::string_view bundleID)
{
    // A role suffix is tried before the piece count, so a three-piece identifier can still have a
    // parent. A base with fewer than two pieces is too general and the next suffix is tried.
    for (std::string_view suffix : roleSuffixes) {
        if (!bundleID.ends_with(suffix))
            continue;
        std::string_view base = bundleID.substr(0, bundleID.size() - suffix.size());
        // Drops one separator left behind by the suffix, so the parent does not end in a dash or
        // dot.
        if (base.ends_with('-') || base.ends_with('.'))
            base.remove_suffix(1);
        if (pieceCount(base) >= 2)
            return std::string(base);
    }
    // Most identifiers have three pieces and no parent: counted first, split only when needed.
    if (pieceCount(bundleID) < 4)
        return std::nullopt;
    // Empty pieces are dropped just as pieceCount ignores them, so at least four remain: "a.b.c.d"
    // gives "a.b.c", and so does "a..b.c.d".
    const auto pieces = TextCase::splitDroppingEmpty(bundleID, '.');
    return joined(pieces, pieces.size() - 1);
}

bool MenuBarVisibilityPolicy::isChildBundle(std::string_view child, std::string_view parent)
{
    const std::string lowerChild = TextCase::lowercased(child);
    const std::string lowerParent = TextCase::lowercased(parent);
    // Longer than the parent, so never the parent itself.
    if (lowerChild.size() <= lowerParent.size() || !lowerChild.starts_with(lowerParent))
        return false;
    // The prefix must end at a separator: "com.foo.helper" and "com.foo-helper" are children of
    // "com.foo", "com.foobar" is not. The size test above guarantees that this character exists.
    const char next = lowerChild[lowerParent.size()];
    return next == '.' || next == '-';
}

std::optional<std::string> MenuBarVisibilityPolicy::lookupRaw(std::string_view bundleID, const SavedTiers& saved)
{
    return SavedTierIndex(saved).lookupRaw(bundleID);
}

// Absent both when no tier is found and when the raw value found is not a known category.
std::optional<ItemCategory> MenuBarVisibilityPolicy::resolveTier(std::string_view bundleID, const SavedTiers& saved)
{
    auto raw = lookupRaw(bundleID, saved);
    return raw ? ItemCategories::fromRaw(*raw) : std::nullopt;
}

std::vector<std::string> MenuBarVisibilityPolicy::expandAllowedBundleIDs(const std::vector<std::string>& allowed,
    const std::vector<std::string>& ownBundleIDs, const std::vector<std::string>& runningBundleIDs)
{
    std::vector<std::string> list;
    // The folding of each listed entry, kept in the set's nodes (which never move) so the passes
    // below need not fold or lower-case an entry again.
    std::unordered_set<std::string> listed;
    // Runs parallel to list: entry i of one belongs to entry i of the other, so the two must grow
    // together.
    std::vector<const std::string*> foldings;
    list.reserve(allowed.size() + ownBundleIDs.size() + runningBundleIDs.size() + 8);
    foldings.reserve(list.capacity());
    // The first spelling of an entry wins; later ones with the same folding are dropped, and blank
    // entries never get in.
    auto add = [&](std::string_view candidate) {
        std::string trimmed = TextCase::trimmed(candidate);
        if (trimmed.empty())
            return;
        auto [it, inserted] = listed.insert(TextCase::folded(trimmed));
        if (!inserted)
            return;
        list.push_back(std::move(trimmed));
        foldings.push_back(&*it);
    };
    // For 7-bit text the folding is the lower-casing.
    std::string nonAsciiLower;
    // The view may point into nonAsciiLower, which the next call overwrites, so it must be used up
    // before then.
    auto loweredEntry = [&](size_t i) -> std::string_view {
        if (TextCase::isAscii(list[i]))
            return *foldings[i];
        nonAsciiLower = TextCase::lowercased(list[i]);
        return nonAsciiLower;
    };

    for (const auto& id : allowed)
        add(id);
    for (const auto& id : ownBundleIDs)
        add(id);
    add(ownProductBundleID);
    for (auto id : alwaysOnSystemBundleIDs)
        add(id);

    // Entries appended while expanding are not expanded again.
    const size_t beforeFamilies = list.size();
    for (size_t i = 0; i < beforeFamilies; ++i)
        for (const auto& related : relatedToLowered(loweredEntry(i)))
            add(related);
    if (runningBundleIDs.empty())
        return list;

    // The running applications indexed once, so each entry finds its helpers and its parent
    // without a pass over all of them. Where every one is 7-bit, lower-casing is folding and the
    // child index finds parents as well.
    const BundleChildIndex runningChildren(
        std::vector<std::string_view>(runningBundleIDs.begin(), runningBundleIDs.end()));
    // Filled only when some running identifier is not 7-bit. It holds positions rather than one
    // entry, because several identifiers can share a folding.
    std::unordered_map<std::string, std::vector<size_t>> runningByFolding;
    if (!runningChildren.allAscii())
        for (size_t i = 0; i < runningBundleIDs.size(); ++i)
            runningByFolding[TextCase::folded(runningBundleIDs[i])].push_back(i);
    // Returns positions in runningBundleIDs, and none if the parent is not running, so a derived
    // parent name is never added by itself.
    auto runningNamed = [&](std::string_view id) {
        const std::string folding = TextCase::folded(id);
        if (runningChildren.allAscii())
            return runningChildren.positionsOf(folding);
        auto it = runningByFolding.find(folding);
        return it == runningByFolding.end() ? std::vector<size_t>{} : it->second;
    };

    // Family members are included in this bound, but applications added below are not, so the
    // expansion goes one step and cannot run on through chains of helpers.
    const size_t beforeRunning = list.size();
    for (size_t i = 0; i < beforeRunning; ++i) {
        // Read before `add` grows the list.
        const auto parent = immediateParent(list[i]);
        for (size_t child : runningChildren.childrenOf(loweredEntry(i)))
            add(runningBundleIDs[child]);
        if (parent)
            for (size_t running : runningNamed(*parent))
                add(runningBundleIDs[running]);
    }
    return list;
}

} // namespace tovalin
