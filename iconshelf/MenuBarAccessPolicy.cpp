/*
 * Decides, from the values passed in alone, which old items survive a scan, where the keyboard
 * selection moves, which applications need recovery and which candidate is a stored item. The
 * recovery test borrows the saved-tier lookup by dressing the observed bundle identifiers up as
 * saved tiers.
 */
#include "iconshelf/MenuBarAccessPolicy.h"

#include "model/MenuBarVisibilityPolicy.h"
#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

// With items a of X and b of Y, both owners live and only X observed, b alone is kept.
std::set<std::string> MenuBarAccessPolicy::retainedItemIDs(const std::map<std::string, std::string>& knownOwners,
    const std::set<std::string>& observedOwners, const std::set<std::string>& liveOwners)
{
    std::set<std::string> retained;
    if (liveOwners.empty())
        return retained;
    for (const auto& [itemID, owner] : knownOwners)
        if (liveOwners.contains(owner) && !observedOwners.contains(owner))
            retained.insert(itemID);
    return retained;
}

std::optional<std::string> MenuBarAccessPolicy::nextSelection(
    const std::optional<std::string>& current, const std::vector<std::string>& ids, int delta)
{
    // Past this check front() and back() exist and the upper bound of the clamp is not below zero.
    if (ids.empty())
        return std::nullopt;
    const auto found = current ? std::find(ids.begin(), ids.end(), *current) : ids.end();
    if (found == ids.end())
        return delta < 0 ? ids.back() : ids.front();
    // In 64 bits, so no delta can overflow the step.
    const auto last = static_cast<long long>(ids.size()) - 1;
    // From the second of three ids a delta of 5 gives 1 + 5 = 6, held to 2.
    const auto index = std::clamp(static_cast<long long>(found - ids.begin()) + delta, 0LL, last);
    return ids[static_cast<size_t>(index)];
}

bool MenuBarAccessPolicy::needsRecovery(
    std::string_view bundleID, bool isRunning, bool hasSavedTier, const std::set<std::string>& observedBundleIDs)
{
    return needsRecovery(bundleID, isRunning, hasSavedTier, observedIndex(observedBundleIDs));
}

bool MenuBarAccessPolicy::needsRecovery(
    std::string_view bundleID, bool isRunning, bool hasSavedTier, const SavedTierIndex& observed)
{
    // The two flags are tested first, so the family lookup runs only for applications that could
    // qualify.
    if (!isRunning || !hasSavedTier)
        return false;
    return !observed.lookupRaw(bundleID);
}

SavedTierIndex MenuBarAccessPolicy::observedIndex(const std::set<std::string>& observedBundleIDs)
{
    // The family rules of the saved-tier lookup decide what counts as the same product.
    MenuBarVisibilityPolicy::SavedTiers observed;
    // The tier stored here has no meaning of its own: needsRecovery() asks only whether an entry
    // is found. Identifiers that differ in letter case alone fall together into one key.
    for (const auto& seen : observedBundleIDs)
        observed.emplace(TextCase::lowercased(seen), rawValue(ItemCategory::hidden));
    return SavedTierIndex(observed);
}

namespace {

// The index of the one element equal to `wanted`; absent for none and for several, with `several`
// telling them apart.
template <class List, class Value>
std::optional<size_t> uniqueIndex(const List& list, const Value& wanted, bool& several)
{
    std::optional<size_t> found;
    several = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!(list[i] == wanted))
            continue;
        // In a, b, a the search for a ends here at the second hit; the search for b gives 1.
        if (found) {
            several = true;
            return std::nullopt;
        }
        found = i;
    }
    return found;
}

} // namespace

std::optional<size_t> MenuBarAccessPolicy::matchingItemIndex(const std::optional<std::string>& originalID,
    std::string_view originalTitle, int knownOwnerCount, const std::vector<std::optional<std::string>>& identifiers,
    const std::vector<std::string>& titles)
{
    // A position must mean the same candidate in both lists.
    if (identifiers.size() != titles.size())
        return std::nullopt;
    bool several = false;
    if (originalID && !originalID->empty()) {
        const auto byID = uniqueIndex(identifiers, std::optional<std::string>(*originalID), several);
        // A repeated identifier ends the matching with no result; only one found nowhere goes on
        // to the title.
        if (byID || several)
            return byID;
    }
    // Lets a lone item be recognised after its title has changed, provided its owner was known to
    // have just one.
    const std::optional<size_t> fallback
        = knownOwnerCount == 1 && titles.size() == 1 ? std::optional<size_t>(0) : std::nullopt;
    if (originalTitle.empty())
        return fallback;
    const auto byTitle = uniqueIndex(titles, std::string(originalTitle), several);
    if (byTitle || several)
        return byTitle;
    return fallback;
}

} // namespace tovalin
