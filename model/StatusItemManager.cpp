/*
 * Holds the inventory's shared state and turns stored settings, workspace events and requests from
 * the interface into published changes. Construction hooks up the catalog, reads the stored lists,
 * runs a first scan and only then listens for launches and quits, each of which leads to another
 * scan. Setters go through publish, which emits the shared will-change signal first and then sets
 * the field.
 */
#include "model/StatusItemManager.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/SettingsKeys.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/ObservedZonesStore.h"
#include "model/TextCase.h"
#include "model/WorkspaceActivityClock.h"
#include "platform/Screens.h"

namespace tovalin {

namespace {

// Keeps an absent list apart from an empty one: no ids means no array was stored, an empty set
// means one was. loadStoredLists needs the difference to decide whether the inventory was seeded.
struct StoredList {
    std::optional<StatusItemManager::BundleIDSet> ids;
    /// What was wrong with the stored value, for the log; empty when nothing was.
    std::string problem;
};

// A stored list lower-cased into a set. A value that is not an array counts as absent; an array
// keeps its string entries even when others are malformed, because treating the whole list as
// absent would make the next write forget every identifier in it.
StoredList readStoredList(const platform::UserDefaults& defaults, std::string_view key)
{
    StoredList result;
    const auto stored = defaults.object(key);
    if (!stored)
        return result;
    const auto* array = stored->getIf<platform::PropertyValue::Array>();
    if (!array) {
        result.problem = "ignored stored value of type " + std::string(platform::kindName(*stored));
        return result;
    }
    // Engaged before the loop, so an array without a usable entry still yields a set. For example,
    // the entries Com.A, the number 7 and com.a give the single id com.a and a skipped count of 1;
    // the duplicate merges and is not counted.
    result.ids.emplace();
    size_t skipped = 0;
    for (const auto& element : *array) {
        if (const auto* id = element.getIf<std::string>())
            result.ids->insert(TextCase::lowercased(*id));
        else
            ++skipped;
    }
    if (skipped)
        result.problem = "skipped malformed entries count=" + std::to_string(skipped);
    return result;
}

} // namespace

StatusItemManager::StatusItemManager(Environment& env)
    : m_env(env)
    , m_menuBarScreenFrame([&env]() -> std::optional<platform::Rect> {
        // Until installMenuBarScreen hands over a provider the main screen stands in; without a
        // main screen the frame is absent.
        if (auto main = env.screens().mainScreen())
            return main->frame;
        return std::nullopt;
    })
{
    // The next catalog must be waiting in m_incomingCatalog before the set is published: the
    // exchange leaves null behind, so publishing without one would leave m_catalog null for
    // hasAccessibleMenuBarItem to dereference. The new generation makes the next ScanInputs
    // differ, so records built on the old catalog are not reused.
    m_catalogIndexing = m_accessibleMenuBarBundleIDs.onDidChange([this](const BundleIDSet&) {
        m_catalog = std::exchange(m_incomingCatalog, nullptr);
        ++m_catalogGeneration;
    });
    // The scan updates these lists, so they have to be loaded first; otherwise it would start from
    // empty sets.
    loadStoredLists();
    followStoredNoticeLists();
    scanRunningApplications();

    // The callbacks capture this. m_cancellables is the last member declared, so it is destroyed
    // before the state they touch.
    auto& center = env.workspace().notificationCenter();
    m_cancellables.push_back(center.addObserver(std::string(platform::kWorkspaceDidLaunchApplication),
        [this](const platform::Notification& n) { workspaceDidLaunch(n); }));
    m_cancellables.push_back(center.addObserver(std::string(platform::kWorkspaceDidTerminateApplication),
        [this](const platform::Notification& n) { workspaceDidTerminate(n); }));
}

StatusItemManager::~StatusItemManager() = default;

StatusItemManager& StatusItemManager::shared()
{
    return Environment::current().shared<StatusItemManager>();
}

void StatusItemManager::loadStoredLists()
{
    std::lock_guard guard(m_lock);
    const auto& defaults = m_env.defaults();

    auto known = readStoredList(defaults, SettingsKeys::knownApplications.name);
    if (!known.problem.empty())
        MenuBarLog::log("inventory known list " + known.problem);
    // An absent or wrongly typed value leaves the known set empty and the inventory unseeded.
    if (known.ids) {
        m_knownBundleIds = std::move(*known.ids);
        // A stored empty list still means the inventory was seeded once.
        m_inventorySeeded = true;
    }

    auto seen = readStoredList(defaults, SettingsKeys::noticedApplications.name);
    if (!seen.problem.empty())
        MenuBarLog::log("inventory noticed list " + seen.problem);
    if (seen.ids)
        m_seenNoticeIDs = std::move(*seen.ids);
    noticeSetsChanged();

    // Set directly, without the shared will-change signal: during construction nobody can have
    // subscribed yet.
    m_observedZones.set(ObservedZonesStore::load(defaults));
}

StatusItemManager::BundleIDSet StatusItemManager::loadPins() const
{
    auto pins = readStoredList(m_env.defaults(), SettingsKeys::pins.name);
    // Read on every scan: say it once, not on every scan.
    if (!pins.problem.empty() && !m_loggedPinProblem) {
        MenuBarLog::log("inventory pin list " + pins.problem);
        m_loggedPinProblem = true;
    }
    return pins.ids.value_or(BundleIDSet{});
}

void StatusItemManager::workspaceDidLaunch(const platform::Notification& notification)
{
    const auto app = platform::applicationFromNotification(notification);
    WorkspaceActivityClock::note(m_env.clock().now());
    MenuBarPlacementLedger::shared().noteLaunched(app ? app->bundleIdentifier : std::nullopt);
    // Handed over before the scan below, which itself brings the known and noticed lists up to
    // date. Without a readable application the ledger gets no identifier, but the scan still runs.
    noteLaunchForNotice(app);
    scanRunningApplications();
}

void StatusItemManager::workspaceDidTerminate(const platform::Notification& notification)
{
    const auto app = platform::applicationFromNotification(notification);
    WorkspaceActivityClock::note(m_env.clock().now());
    MenuBarPlacementLedger::shared().noteTerminated(app ? app->bundleIdentifier : std::nullopt);
    scanRunningApplications();
}

void StatusItemManager::setFocusBundleID(std::optional<std::string> bundleID)
{
    if (bundleID)
        bundleID = TextCase::lowercased(*bundleID);
    publish(m_focusBundleID, std::move(bundleID));
}

std::optional<std::string> StatusItemManager::consumeFocusBundleID()
{
    // A copy, because publishing the empty value replaces what get refers to. A second call finds
    // nothing and signals nothing.
    auto value = m_focusBundleID.get();
    if (value)
        publish(m_focusBundleID, std::optional<std::string>());
    return value;
}

void StatusItemManager::noteDividerCrossed()
{
    // Repeated samples of the same crossing stay silent until acknowledgeDividerCrossed resets the
    // flag.
    if (!m_dividerCrossed.get())
        publish(m_dividerCrossed, true);
}

void StatusItemManager::acknowledgeDividerCrossed()
{
    publish(m_dividerCrossed, false);
}

void StatusItemManager::installMenuBarScreen(ScreenFrameProvider provider)
{
    // Provider and flag are both in place before the refresh, so it already works with the new
    // screen.
    m_menuBarScreenFrame = std::move(provider);
    m_menuBarScreenInstalled = true;
    refreshAttributedMenuBarApps();
}

std::optional<platform::Rect> StatusItemManager::menuBarScreenFrame() const
{
    return m_menuBarScreenFrame ? m_menuBarScreenFrame() : std::nullopt;
}

platform::Subscription StatusItemManager::onWillChange(std::function<void()> slot)
{
    // Slots run before the value is stored, so a getter called from one still returns the old
    // value.
    return m_willChange.connect(std::move(slot));
}

platform::Subscription StatusItemManager::onItemsChange(std::function<void(const Items&)> slot)
{
    return m_items.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onOtherRunningItemsChange(std::function<void(const Items&)> slot)
{
    return m_otherRunningItems.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onStatusToastChange(
    std::function<void(const std::optional<std::string>&)> slot)
{
    return m_statusToast.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onAttributedBundleIDsChange(std::function<void(const BundleIDSet&)> slot)
{
    return m_attributedBundleIDs.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onAccessibleMenuBarBundleIDsChange(
    std::function<void(const BundleIDSet&)> slot)
{
    return m_accessibleMenuBarBundleIDs.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onAccessibleMenuBarCatalogReadyChange(std::function<void(const bool&)> slot)
{
    // When one walk changes both, the identifier set is published before readiness, so a slot here
    // already finds the new set.
    return m_accessibleMenuBarCatalogReady.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onDividerCrossedChange(std::function<void(const bool&)> slot)
{
    return m_dividerCrossed.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onFocusBundleIDChange(
    std::function<void(const std::optional<std::string>&)> slot)
{
    return m_focusBundleID.onWillChange(std::move(slot));
}

platform::Subscription StatusItemManager::onObservedZonesChange(
    std::function<void(const std::map<std::string, std::string>&)> slot)
{
    return m_observedZones.onWillChange(std::move(slot));
}

} // namespace tovalin
