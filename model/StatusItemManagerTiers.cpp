/*
 * Changes an application's tier after a pick from a list, a guided preview or a confirmed drag,
 * and keeps the records, the published lists and the saved tiers in step. A pick is either applied
 * and saved at once or staged: the record then shows the new tier while the old values wait in
 * m_stagedTierChange, and nothing is written to the defaults. A staged change ends by being
 * reverted, which puts the old values back, or committed, which just forgets them. One change at
 * most is staged at a time, so staging or applying a pick first reverts the one before.
 */
#include "model/StatusItemManager.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "app/SettingsKeys.h"
#include "app/TextFormat.h"
#include "model/CatalogOrder.h"
#include "model/LocalizedStandardCompare.h"
#include "model/NativeVisibilityEngine.h"
#include "model/PlacementGuideSeam.h"
#include "model/PlacementPolicy.h"
#include "model/StatusBarSeam.h"
#include "model/TextCase.h"
#include "model/UsageBookkeepingSeam.h"

#include <algorithm>

namespace tovalin {

namespace {

void sortByCatalogOrder(StatusItemManager::Items& items)
{
    // The sort is stable, so records that the catalog order treats as equal keep their present
    // relative order and do not swap places on each republish.
    const auto& names = LocalizedStandardCompare::forCurrentLocale();
    std::stable_sort(items.begin(), items.end(),
        [&names](const MenuBarAppItem::Ptr& a, const MenuBarAppItem::Ptr& b) { return catalogOrder(*a, *b, names); });
}

} // namespace

void StatusItemManager::setCategory(std::string_view bundleID, ItemCategory category)
{
    if (!StatusBarSeam::shared().requireOnboardingFinished())
        return;
    // Without the native engine the always-visible tier is a place left of the arrow that only a
    // drag reaches; say so instead of staging anything.
    if (!PlacementPolicy::clickAssignsTier(NativeVisibilityEngine::shared().isAvailable(), rawValue(category))) {
        showToast(LocalizationManager::shared().tr("store_row_drag_hint"));
        return;
    }
    // The work runs later on the main queue, so the viewed identifier is copied into the closure
    // and the liveness token is checked before the manager is touched again.
    m_env.mainQueue().async([this, token = m_liveness.token(), id = std::string(bundleID), category] {
        if (token.alive())
            applyCategoryChoice(id, category);
    });
}

void StatusItemManager::applyCategoryChoice(const std::string& bundleID, ItemCategory category)
{
    // The user picked from one of the lists, so the identifier is the record's own spelling.
    const auto& listed = m_items.get();
    auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& i) { return i->bundleId() == bundleID; });
    MenuBarAppItem::Ptr item = found != listed.end() ? *found : nullptr;
    if (!item) {
        // An application picked from the other list moves to the main one. This works on a copy,
        // and the record is taken out of the iterator before the erase invalidates it. The move
        // stands even if the pick then turns out to change nothing or its guide does not start.
        auto others = m_otherRunningItems.get();
        auto it = std::find_if(others.begin(), others.end(), [&](const auto& o) { return o->bundleId() == bundleID; });
        if (it == others.end())
            return;
        item = *it;
        others.erase(it);
        publish(m_otherRunningItems, std::move(others));
        item->setCatalogSection(MenuBarCatalogSection::likely);
        auto withItem = m_items.get();
        withItem.push_back(item);
        publish(m_items, std::move(withItem));
    }
    // The pick is compared with the tier on display, not with the record's stored category, since
    // that is what the user saw when choosing.
    const std::string_view shown = rawValue(displayedTier(*item));
    if (PlacementPolicy::reselectIsNoOp(rawValue(category), shown))
        return;

    if (PlacementPolicy::shouldGuide(NativeVisibilityEngine::shared().isAvailable(), rawValue(category), shown)) {
        if (stageTierForGuide(item->bundleId(), item->name(), category))
            postNotification(NotificationNames::itemCategoryDidChange);
        return;
    }

    // Reverting has to precede the new values. If this same record were still staged, a later
    // revert would put its old tier back over the choice saved here.
    revertStagedTierChange(std::nullopt);
    m_willChange.emit();
    item->setCategory(category);
    item->setHasSavedTier(true);
    sortItems();
    savePersistedCategory(item->bundleId(), category);
    UsageBookkeepingSeam::shared().noteEngagement();
    showToast(formatText(LocalizationManager::shared().tr("toast_item_category_set"),
        {FormatArg::isolated(item->name()), shortTitle(category)}));
    postNotification(NotificationNames::itemCategoryDidChange);
}

void StatusItemManager::prepareTierGuide(std::string_view bundleID, ItemCategory category)
{
    // Reverting first makes the values captured below the ones from before any preview. With a
    // hidden record staged as tier A and then as tier B, the capture holds hidden; without this
    // step it would hold A, and cancelling would land there.
    revertStagedTierChange(std::nullopt);
    auto item = findItemIgnoringCase(bundleID);
    if (!item)
        return;
    m_stagedTierChange = StagedTierChange{item->bundleId(), item->category(), item->hasSavedTier()};
    m_willChange.emit();
    item->setCategory(category);
    item->setHasSavedTier(true);
    sortItems();
}

bool StatusItemManager::stageTierForGuide(std::string_view bundleID, std::string_view appName, ItemCategory category)
{
    prepareTierGuide(bundleID, category);
    auto& guide = PlacementGuideSeam::shared();
    // Starting the guide gives no result here, so success is judged by asking which application
    // its session is for. A session for another bundle counts as a failure.
    guide.startApp(bundleID, appName, category);
    const auto session = guide.appSessionBundleID();
    if (session && TextCase::equalIgnoringCase(*session, bundleID))
        return true;
    // Only a guide session can store this change; without one the preview would stay shown
    // until the next scan silently dropped it.
    MenuBarLog::log("tier guide not started bundle=" + std::string(bundleID)
        + " category=" + std::string(rawValue(category)) + " preview=reverted");
    revertStagedTierChange(std::nullopt);
    return false;
}

void StatusItemManager::revertStagedTierChange(std::optional<std::string_view> keeping)
{
    if (!m_stagedTierChange)
        return;
    // A caller can spare one application's preview by naming it, in any letter case; passing
    // nullopt reverts whatever is staged.
    if (keeping && TextCase::equalIgnoringCase(*keeping, m_stagedTierChange->bundleID))
        return;
    const StagedTierChange staged = *m_stagedTierChange;
    // Cleared before the record is touched, so a listener that calls back in finds nothing staged,
    // and the entry goes away even if the application is no longer listed.
    m_stagedTierChange.reset();
    auto item = findItemIgnoringCase(staged.bundleID);
    if (!item)
        return;
    m_willChange.emit();
    item->setCategory(staged.category);
    item->setHasSavedTier(staged.hadSavedTier);
    sortItems();
    postNotification(NotificationNames::itemCategoryDidChange);
}

// Keeps the previewed tier on the record by dropping the values needed to undo it. Nothing is
// written to the defaults here.
void StatusItemManager::commitStagedTierChange()
{
    m_stagedTierChange.reset();
}

void StatusItemManager::applyDragConfirmation(std::vector<std::string> bundleIds, ItemCategory category)
{
    auto& mainQueue = m_env.mainQueue();
    // On the main thread the change is complete when this returns; from any other thread it is
    // only queued.
    if (mainQueue.isMainThread()) {
        applyDragConfirmationNow(bundleIds, category);
        return;
    }
    mainQueue.async([this, token = m_liveness.token(), ids = std::move(bundleIds), category] {
        if (token.alive())
            applyDragConfirmationNow(ids, category);
    });
}

void StatusItemManager::applyDragConfirmationNow(const std::vector<std::string>& bundleIds, ItemCategory category)
{
    bool changed = false;
    for (const auto& raw : bundleIds) {
        const std::string id = TextCase::trimmed(raw);
        if (id.empty())
            continue;
        // The record stays in whichever list holds it; only its tier changes.
        if (auto item = findItemIgnoringCase(id)) {
            item->setCategory(category);
            item->setHasSavedTier(true);
            changed = true;
        }
        // Stored also for an application that is not running, so it starts in its seat.
        savePersistedCategory(id, category);
    }
    if (changed) {
        m_willChange.emit();
        sortItems();
        sortOtherRunningItems();
    }
    // Posted even when no listed record matched, because a tier may have been saved for an
    // application that is not running.
    postNotification(NotificationNames::itemCategoryDidChange);
}

// The main list is searched first, so its record wins if both hold the identifier. The result is
// null when neither does, which callers must check.
MenuBarAppItem::Ptr StatusItemManager::findItemIgnoringCase(std::string_view bundleID) const
{
    auto matches
        = [&](const MenuBarAppItem::Ptr& item) { return TextCase::equalIgnoringCase(item->bundleId(), bundleID); };
    for (const auto* list : {&m_items.get(), &m_otherRunningItems.get()}) {
        auto it = std::find_if(list->begin(), list->end(), matches);
        if (it != list->end())
            return *it;
    }
    return nullptr;
}

// Sorts a copy and publishes it as the new list. Callers emit m_willChange beforehand.
void StatusItemManager::sortItems()
{
    auto sorted = m_items.get();
    sortByCatalogOrder(sorted);
    publish(m_items, std::move(sorted));
}

void StatusItemManager::sortOtherRunningItems()
{
    auto sorted = m_otherRunningItems.get();
    sortByCatalogOrder(sorted);
    publish(m_otherRunningItems, std::move(sorted));
}

// Reads the whole dictionary, changes the entries concerned and writes it all back, because the
// tiers share a single settings key. If the read does not succeed, the result starts empty and
// holds this choice alone.
void StatusItemManager::savePersistedCategory(std::string_view bundleID, ItemCategory category)
{
    auto& defaults = m_env.defaults();
    // Entries of another kind are kept as they are: dropping them here would lose what the
    // reader skipped. Only a stored value that is no dictionary at all is replaced.
    platform::PropertyValue::Dictionary tiers;
    if (auto read = defaults.readDictionary(SettingsKeys::tiers.name); read.ok()) {
        tiers = std::move(read.value);
    } else if (read.wrongType()) {
        MenuBarLog::log("saved tiers replaced stored value of type "
            + std::string(platform::kindName(*defaults.object(SettingsKeys::tiers.name))));
    }
    const std::string raw(rawValue(category));
    tiers[std::string(bundleID)] = raw;
    // The maker's three editions share one icon: a tier chosen for one holds for all three.
    if (TextCase::lowercased(bundleID).find("glimwort") != std::string::npos) {
        // The test is for the fragment anywhere in the lower-cased identifier, so a match
        // overwrites the saved tier of every family member as well as the entry just set.
        for (auto member : MenuBarVisibilityPolicy::glimwortFamily)
            tiers[std::string(member)] = raw;
    }
    defaults.set(SettingsKeys::tiers.name, std::move(tiers));
}

} // namespace tovalin
