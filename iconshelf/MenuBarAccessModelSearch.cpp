/*
 * Works out what the panel shows for the chosen tier and search text. filtered() walks items()
 * once, using a search index that is built on first need and kept for later calls; displayedIDs()
 * and pendingMenuInRow() read its result. recoveryItems() puts the same two filters on running
 * applications the scan did not find.
 */
#include "iconshelf/MenuBarAccessModel.h"

#include "iconshelf/DrawerSearch.h"
#include "iconshelf/MenuBarAccessPolicy.h"
#include "model/MenuBarVisibilityPolicy.h"
#include "model/SavedTierIndex.h"
#include "model/StatusItemManager.h"

namespace tovalin {

namespace {

constexpr double kPanelHeightTrusted = 64;
constexpr double kPanelHeightUntrusted = 100;
constexpr double kErrorLineHeight = 28;

// The inventory's displayed tiers, indexed once per pass and only when a tier is selected.
std::optional<SavedTierIndex> assignmentsFor(MenuBarAccessTier tier)
{
    // Without an index passesTier() lets everything through, so the saved assignments need not be
    // read here.
    if (tier == MenuBarAccessTier::all)
        return std::nullopt;
    return SavedTierIndex(StatusItemManager::shared().menuBarAssignments());
}

// The pointer leads into the caller's optional, which has to outlive its use.
const SavedTierIndex* pointer(const std::optional<SavedTierIndex>& index)
{
    return index ? &*index : nullptr;
}

} // namespace

bool MenuBarAccessModel::passesTier(std::string_view bundleID, const SavedTierIndex* assignments) const
{
    const auto tier = selectedTier();
    if (tier == MenuBarAccessTier::all || !assignments)
        return true;
    // The system's own items have no tier the user could have chosen.
    if (isAppleBundleID(bundleID))
        return false;
    // An application with no saved tier, or with a stored value that is no category, is left out.
    // For the folded tier rawValue() gives "hidden", so a saved "hidden" passes and
    // "always_hidden" does not.
    const auto raw = assignments->lookupRaw(bundleID);
    return raw && ItemCategories::fromRaw(*raw) && *raw == rawValue(tier);
}

// Items of one application share its name and bundle identifier: those are folded once per
// list (the initials on first need) and each title on its first search, not at every keystroke.
struct MenuBarAccessModel::SearchIndex {
    // The views point into the strings of items(), so the index holds good only while that list
    // stays unchanged.
    struct Owner {
        std::string_view name;
        std::string_view bundleID;
        std::optional<DrawerSearch::Candidate> candidate;

        const DrawerSearch::Candidate& prepared()
        {
            if (!candidate)
                candidate.emplace(name, bundleID);
            return *candidate;
        }
    };
    std::vector<Owner> owners;
    std::vector<size_t> ownerOfItem;
    std::vector<std::optional<std::string>> foldedTitles;
};

// Built in one pass over items(). Items of applications A, B, A give two owners and ownerOfItem 0,
// 1, 0.
MenuBarAccessModel::SearchIndex& MenuBarAccessModel::searchIndex() const
{
    if (!m_searchIndex) {
        auto index = std::make_shared<SearchIndex>();
        std::map<std::pair<std::string_view, std::string_view>, size_t> byOwner;
        for (const auto& item : items()) {
            const auto& entry = item.entry;
            // The size before the push is the position a new owner will take; for a known pair
            // try_emplace keeps the old position.
            const auto [it, added] = byOwner.try_emplace({entry.appName, entry.bundleID}, index->owners.size());
            if (added)
                index->owners.push_back({entry.appName, entry.bundleID, std::nullopt});
            index->ownerOfItem.push_back(it->second);
        }
        index->foldedTitles.resize(items().size());
        m_searchIndex = std::move(index);
    }
    return *m_searchIndex;
}

// The pointers lead into items(), in its order, and must not be used after that list changes.
std::vector<const AccessibleStatusItem*> MenuBarAccessModel::filtered() const
{
    const auto assignments = assignmentsFor(selectedTier());
    const auto pieces = DrawerSearch::foldedPieces(query());
    auto& index = searchIndex();
    // The tier is tested once per application, not once per item.
    std::vector<std::optional<bool>> passes(index.owners.size());
    std::vector<const AccessibleStatusItem*> shown;
    const auto& all = items();
    for (size_t i = 0; i < all.size(); ++i) {
        const size_t ownerIndex = index.ownerOfItem[i];
        auto& owner = index.owners[ownerIndex];
        auto& passesTierOnce = passes[ownerIndex];
        if (!passesTierOnce)
            passesTierOnce = passesTier(owner.bundleID, pointer(assignments));
        if (!*passesTierOnce)
            continue;
        // With no search text the test stops at the first operand, so no name or title is folded.
        if (pieces.empty() || all[i].entry.matches(pieces, owner.prepared(), index.foldedTitles[i]))
            shown.push_back(&all[i]);
    }
    return shown;
}

std::vector<std::string> MenuBarAccessModel::displayedIDs() const
{
    std::vector<std::string> ids;
    for (const auto* item : filtered())
        ids.push_back(item->id());
    return ids;
}

std::vector<MenuBarAppItem::Ptr> MenuBarAccessModel::recoveryItems() const
{
    const auto assignments = assignmentsFor(selectedTier());
    const auto pieces = DrawerSearch::foldedPieces(query());
    std::vector<MenuBarAppItem::Ptr> missing;
    for (const auto& app : StatusItemManager::shared().items()) {
        if (!MenuBarAccessPolicy::needsRecovery(
                app->bundleId(), app->isRunning(), app->hasSavedTier(), m_catalog->index))
            continue;
        if (!passesTier(app->bundleId(), pointer(assignments)))
            continue;
        // No title: each piece has to name the application itself.
        MenuBarAccessEntry entry;
        entry.appName = app->name();
        entry.bundleID = app->bundleId();
        if (entry.matches(pieces))
            missing.push_back(app);
    }
    return missing;
}

// The first list is taken whatever the tier and search text, so recovery can be offered while
// recoveryItems() is empty.
bool MenuBarAccessModel::offersRecovery() const
{
    return !StatusItemManager::shared().otherRunningItems().empty() || !recoveryItems().empty();
}

bool MenuBarAccessModel::pendingMenuInRow() const
{
    // An empty strip gets no menu beside it; contentWidthWithText() relies on this and counts
    // none.
    return trusted() && !filtered().empty() && offersRecovery();
}

double MenuBarAccessModel::panelHeight() const
{
    const double base = trusted() ? kPanelHeightTrusted : kPanelHeightUntrusted;
    return errorKey() ? base + kErrorLineHeight : base;
}

void MenuBarAccessModel::showSearch()
{
    publish(m_searchExpanded, true);
    publish(m_keyboardSelectionID, std::optional<std::string>());
    // A counter, not a flag: asking again while the field is already expanded still gives a new
    // value.
    publish(m_focusSearchRequest, m_focusSearchRequest.get() + 1);
}

// One call undoes one stage: with text in an expanded field the first clears the text, the second
// folds the field, and a third returns false, having nothing left to dismiss.
bool MenuBarAccessModel::dismissSearch()
{
    if (!query().empty()) {
        publish(m_query, std::string());
        publish(m_keyboardSelectionID, std::optional<std::string>());
        return true;
    }
    if (searchExpanded()) {
        publish(m_searchExpanded, false);
        publish(m_keyboardSelectionID, std::optional<std::string>());
        return true;
    }
    return false;
}

} // namespace tovalin
