#include "iconshelf/MenuBarAccessModel.h"

#include "iconshelf/DrawerSearch.h"
#include "iconshelf/MenuBarAccessPolicy.h"
#include "model/MenuBarVisibilityPolicy.h"
#include "model/SavedTierIndex.h"
#include "model/StatusItemManager.h"
#include "model/TextCase.h"

namespace tovalin {

namespace {

constexpr double kPanelHeightTrusted = 64;
constexpr double kPanelHeightUntrusted = 100;
constexpr double kErrorLineHeight = 28;

// The inventory's displayed tiers, indexed once per pass and only when a tier is selected.
std::optional<SavedTierIndex> assignmentsFor(MenuBarAccessTier tier)
{
    if (tier == MenuBarAccessTier::all)
        return std::nullopt;
    return SavedTierIndex(StatusItemManager::shared().menuBarAssignments());
}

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
    const auto raw = assignments->lookupRaw(bundleID);
    return raw && ItemCategories::fromRaw(*raw) && *raw == rawValue(tier);
}

std::vector<const AccessibleStatusItem*> MenuBarAccessModel::filtered() const
{
    const auto assignments = assignmentsFor(selectedTier());
    const auto pieces = DrawerSearch::foldedPieces(query());
    // Items of one application share its name and bundle identifier: fold those and test the
    // tier once per application, not once per item.
    struct Owner {
        bool passesTier;
        std::optional<DrawerSearch::Candidate> candidate;
    };
    std::map<std::pair<std::string_view, std::string_view>, Owner> owners;
    std::vector<const AccessibleStatusItem*> shown;
    for (const auto& item : items()) {
        const auto& entry = item.entry;
        auto [it, added] = owners.try_emplace({entry.appName, entry.bundleID}, Owner{false, std::nullopt});
        Owner& owner = it->second;
        if (added) {
            owner.passesTier = passesTier(entry.bundleID, pointer(assignments));
            if (owner.passesTier && !pieces.empty())
                owner.candidate.emplace(entry.appName, entry.bundleID);
        }
        if (owner.passesTier && (pieces.empty() || entry.matches(pieces, *owner.candidate)))
            shown.push_back(&item);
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
    std::set<std::string> observed;
    for (const auto& item : items())
        observed.insert(TextCase::lowercased(item.entry.bundleID));
    const auto observedFamilies = MenuBarAccessPolicy::observedIndex(observed);
    const auto assignments = assignmentsFor(selectedTier());
    const auto pieces = DrawerSearch::foldedPieces(query());
    std::vector<MenuBarAppItem::Ptr> missing;
    for (const auto& app : StatusItemManager::shared().items()) {
        if (!MenuBarAccessPolicy::needsRecovery(
                app->bundleId(), app->isRunning(), app->hasSavedTier(), observedFamilies))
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

double MenuBarAccessModel::panelHeight() const
{
    const double base = trusted() ? kPanelHeightTrusted : kPanelHeightUntrusted;
    return errorKey() ? base + kErrorLineHeight : base;
}

void MenuBarAccessModel::showSearch()
{
    publish(m_searchExpanded, true);
    publish(m_keyboardSelectionID, std::optional<std::string>());
    publish(m_focusSearchRequest, m_focusSearchRequest.get() + 1);
}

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
