/*
 * Keeps the shelf's list current by scanning other applications on a worker queue and publishing
 * on the main thread. A refresh raises the generation, the scan queue reads and merges against the
 * list shown at the start, and the landing is accepted only if the generation still matches. A
 * cancel raises the same counter, so a result already queued for the main thread is dropped too.
 * The list, the catalog and the inventory are replaced together in one landing.
 */
#include "iconshelf/MenuBarAccessModel.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/SettingsKeys.h"
#include "iconshelf/MenuBarAccessPolicy.h"
#include "iconshelf/MenuBarAccessScan.h"
#include "model/LocalizedStandardCompare.h"
#include "model/StatusItemManager.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace tovalin {

namespace {

// The stored filter; anything that is not a tier's raw value starts the shelf on all.
MenuBarAccessTier storedTier(const platform::UserDefaults& defaults)
{
    const auto read = defaults.readString(SettingsKeys::iconShelfTier.name);
    if (read.wrongType()) {
        // A wrong type means that some value is stored, which is why the object is dereferenced
        // here without a check.
        MenuBarLog::log("iconShelf selectedTier ignored stored value of type "
            + std::string(platform::kindName(*defaults.object(SettingsKeys::iconShelfTier.name))));
        return MenuBarAccessTier::all;
    }
    return read.ok() ? MenuBarAccessTiers::fromRaw(read.value).value_or(MenuBarAccessTier::all)
                     : MenuBarAccessTier::all;
}

} // namespace

MenuBarAccessModel::MenuBarAccessModel(Environment& env)
    : m_env(env)
    , m_selectedTier(storedTier(env.defaults()))
    , m_trusted(env.accessibility().isProcessTrusted())
    , m_actionQueue(platform::WorkerQueue::concurrent("", env.workerActivity()))
    , m_scanQueue(std::string(scanQueueLabel), env.workerActivity())
{
    // The search index is prepared from one list, so replacing the list drops it and the next
    // search builds a new one.
    m_itemsReplaced = m_items.onDidChange([this](const std::shared_ptr<const Items>&) { m_searchIndex.reset(); });
}

MenuBarAccessModel::~MenuBarAccessModel() = default;

platform::Subscription MenuBarAccessModel::onWillChange(std::function<void()> slot)
{
    return m_willChange.connect(std::move(slot));
}

void MenuBarAccessModel::setSelectedTier(MenuBarAccessTier tier)
{
    publish(m_selectedTier, tier);
    m_env.defaults().set(SettingsKeys::iconShelfTier.name, std::string(rawValue(tier)));
}

std::optional<platform::Rect> MenuBarAccessModel::frame(
    platform::Accessibility& accessibility, const platform::AXElement& element)
{
    return platform::axFrame(accessibility, element);
}

void MenuBarAccessModel::refresh(bool retainMissing, bool diagnostics, Completion completion)
{
    // Raised before anything else, even without trust: cancelling the work item cannot recall a
    // landing already posted to the main queue, but the changed number makes it a no-op.
    const uint64_t generation = ++m_generation;
    m_scanOperation.cancel();
    auto& accessibility = m_env.accessibility();
    publish(m_trusted, accessibility.isProcessTrusted());
    if (!m_trusted.get()) {
        // Catalog and list are emptied together so that they keep describing the same items.
        m_catalog = std::make_shared<const AccessibleMenuBarCatalog>();
        publish(m_items, std::make_shared<const Items>());
        publish(m_isLoading, false);
        StatusItemManager::shared().invalidateAccessibleMenuBarCatalog();
        if (completion)
            completion();
        return;
    }
    publish(m_errorKey, std::optional<std::string>());
    publish(m_isLoading, true);

    auto& workspace = m_env.workspace();
    const int ownPid = workspace.currentApplication().processIdentifier;
    // Filtered in place: copied into a growing list, thousands of records would move many times over.
    auto apps = workspace.runningApplications();
    // The filtered list also supplies the live owners for the merge, so items of a terminated
    // application are not retained either.
    std::erase_if(apps, [ownPid](const platform::RunningApplication& app) {
        return app.processIdentifier == ownPid || app.isTerminated;
    });

    // The worker merges with the list shown now: the list changes only where the generation does,
    // so a merge that lands for this generation lands on this list. The collation is the
    // language's now, per language and never freed.
    m_scanOperation
        = m_scanQueue.async([&accessibility, &mainQueue = m_env.mainQueue(), token = m_liveness.token(), this,
                                generation, previous = m_items.get(), apps = std::move(apps), retainMissing,
                                diagnostics, completion = std::move(completion),
                                &order = LocalizedStandardCompare::forCurrentLocale()](const platform::WorkItem& self) {
              const auto isLive = [&] { return token.alive() && !self.isCancelled(); };
              auto scanned = MenuBarAccessScan::readItems(accessibility, apps, diagnostics, isLive);
              // Nothing is posted here, so neither the list nor the completion is touched by a
              // scan that gave no result.
              if (!scanned)
                  return;
              auto landing
                  = std::make_shared<Landing>(landingOf(*previous, std::move(*scanned), apps, retainMissing, order));
              // The token is checked again on the main thread because the model may have been
              // destroyed after the scan finished.
              mainQueue.async([token, this, generation, landing = std::move(landing), completion]() {
                  if (token.alive())
                      land(generation, std::move(*landing), completion);
              });
          });
}

MenuBarAccessModel::Landing MenuBarAccessModel::landingOf(const Items& previous, Items scanned,
    const std::vector<platform::RunningApplication>& apps, bool retainMissing, const LocalizedStandardCompare& order)
{
    // Built with the same id shape as the items' own owner ids; a missing bundle identifier counts
    // as empty, giving "501:" for process 501.
    std::set<std::string> liveOwners;
    for (const auto& app : apps)
        liveOwners.insert(menuBarOwnerID(app.processIdentifier, app.bundleIdentifier.value_or("")));
    Landing landing;
    // Counted before the list is moved into the merge.
    landing.observed = scanned.size();
    auto result = merged(previous, std::move(scanned), liveOwners, retainMissing, order);
    landing.retained = result.retainedCount;
    // Taken from the merged list, so the catalog covers retained items as well as those just
    // scanned.
    std::set<std::string> seen;
    for (const auto& item : result.items)
        seen.insert(item.entry.bundleID);
    landing.catalog = std::make_shared<const AccessibleMenuBarCatalog>(seen);
    landing.items = std::make_shared<const Items>(std::move(result.items));
    return landing;
}

MenuBarAccessModel::MergeResult MenuBarAccessModel::merged(
    const Items& previous, Items scanned, const std::set<std::string>& liveOwners, bool retainMissing)
{
    return merged(
        previous, std::move(scanned), liveOwners, retainMissing, LocalizedStandardCompare::forCurrentLocale());
}

MenuBarAccessModel::MergeResult MenuBarAccessModel::merged(const Items& previous, Items scanned,
    const std::set<std::string>& liveOwners, bool retainMissing, const LocalizedStandardCompare& order)
{
    std::map<std::string, std::string> knownOwners;
    for (const auto& item : previous)
        knownOwners.emplace(item.id(), item.ownerID());
    // Collected before the scanned items are moved into the result. If owners 10 and 20 were
    // listed, both still run and only 10 was seen, the items of 20 are candidates for retention;
    // those of 10 are not, even if one of them vanished.
    std::set<std::string> observedOwners;
    for (const auto& item : scanned)
        observedOwners.insert(item.ownerID());

    MergeResult result;
    result.items = std::move(scanned);
    if (retainMissing) {
        const auto retained = MenuBarAccessPolicy::retainedItemIDs(knownOwners, observedOwners, liveOwners);
        for (const auto& item : previous) {
            if (!retained.contains(item.id()))
                continue;
            auto kept = item;
            // The scan did not see this item, so its old position can no longer be relied on.
            kept.frame.reset();
            result.items.push_back(std::move(kept));
            ++result.retainedCount;
        }
    }
    // One collation key per item, then a stable sort on the keys.
    std::vector<std::pair<std::string, size_t>> keyed;
    keyed.reserve(result.items.size());
    for (size_t i = 0; i < result.items.size(); ++i)
        keyed.emplace_back(order.sortKey(result.items[i].entry.appName), i);
    // Only the keys are compared, so items of equal name keep their order, scanned before
    // retained. Mail, Clock, Mail at indexes 0, 1, 2 come out as 1, 0, 2.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Items sorted;
    sorted.reserve(result.items.size());
    // Each index occurs once, so no item is moved from twice.
    for (const auto& [key, index] : keyed)
        sorted.push_back(std::move(result.items[index]));
    result.items = std::move(sorted);
    return result;
}

void MenuBarAccessModel::land(uint64_t generation, Landing landing, const Completion& completion)
{
    // If refresh made the generation 5 and a later cancel made it 6, the landing for 5 stops here
    // without calling its completion.
    if (generation != m_generation)
        return;
    // Copied before the list is published, so observers of the new list find its catalog in place;
    // the inventory then takes the landing's own pointer.
    m_catalog = landing.catalog;
    publish(m_items, std::move(landing.items));
    auto& inventory = StatusItemManager::shared();
    inventory.takeAccessibleMenuBarCatalog(std::move(landing.catalog));
    // The tier filter reads the tiers shown for the items, which follow where each one was last
    // seen on the bar: seen again now, or a pinned item would be missing from its tier.
    inventory.refreshObservedZones();

    MenuBarLog::log("iconShelf scan observed=" + std::to_string(landing.observed)
        + " retained=" + std::to_string(landing.retained) + " total=" + std::to_string(items().size()));
    // Loading ends after the list and zones are up to date, and the completion runs last, so it
    // sees the finished state.
    publish(m_isLoading, false);
    if (completion)
        completion();
}

void MenuBarAccessModel::cancel()
{
    ++m_generation;
    m_scanOperation.cancel();
    m_scanOperation = platform::WorkItem();
    m_actionOperation.cancel();
    m_actionOperation = platform::WorkItem();
    // Detached before the completion is called, so that code sees no pending action and may start
    // a new one without it being cleared here afterwards.
    const auto pending = std::exchange(m_actionResult, nullptr);
    // The superseded scan will not land, so the loading state has to be ended here.
    publish(m_isLoading, false);
    if (pending) {
        if (auto completion = pending->take())
            completion(false);
    }
}

void MenuBarAccessModel::openAccessibilitySettings()
{
    // Asks the system rather than the published value, which may date from before the user granted
    // access; the refresh then publishes the new state.
    if (m_env.accessibility().isProcessTrusted()) {
        refresh(true, false);
        return;
    }
    if (!m_env.workspace().openURL(accessibilitySettingsURL))
        MenuBarLog::log("iconShelf could not open the Accessibility settings");
}

} // namespace tovalin
