#pragma once

#include "model/AccessibleMenuBarCatalog.h"
#include "model/CatalogSort.h"
#include "model/ItemCategory.h"
#include "model/LocalizedStandardCompare.h"
#include "model/MenuBarAppItem.h"
#include "model/MenuBarAttribution.h"
#include "model/MenuBarVisibilityPolicy.h"
#include "model/PlacementAnchors.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"
#include "platform/Published.h"
#include "platform/Signal.h"
#include "platform/WorkItem.h"
#include "platform/Workspace.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class Environment;

/// The inventory: which running applications may own a status item, the tier the user gave
/// each, and which applications the program has already seen. Everyone reads it; the
/// preferences window observes it. Published state changes only on the main thread, and every
/// published field tells the shared will-change signal first.
///
/// Bundle identifiers are compared in lower case throughout (stored lists, catalog sets, pins);
/// a record keeps its identifier as the system reports it.
///
/// Member definitions are spread over files by concern: StatusItemManager.cpp (state, stored
/// lists, workspace changes), StatusItemManagerScan.cpp, StatusItemManagerScanReuse.cpp (keeping
/// the records when a scan would build the same), StatusItemManagerNotices.cpp,
/// StatusItemManagerCatalog.cpp, StatusItemManagerTiers.cpp, StatusItemManagerDisplay.cpp and
/// StatusItemManagerWindows.cpp (window attribution and observed zones).
class StatusItemManager {
public:
    using Items = std::vector<MenuBarAppItem::Ptr>;
    using BundleIDSet = std::set<std::string>;
    using ScreenFrameProvider = std::function<std::optional<platform::Rect>()>;
    /// Seconds a toast stays up after the last `showToast`.
    static constexpr double toastDuration = 2.5;

    /// Identifiers of applications that only own a status item where the native engine hides
    /// items; without it they are left out. Only the last ten are not already system ones.
    static const std::array<std::string_view, 38> nativeOnlyBundleIDs;

    /// Loads the known and noticed lists, runs the first scan and starts following launches
    /// and quits.
    explicit StatusItemManager(Environment& env);
    ~StatusItemManager();
    StatusItemManager(const StatusItemManager&) = delete;
    StatusItemManager& operator=(const StatusItemManager&) = delete;

    static StatusItemManager& shared();

    // --- Published state ----------------------------------------------------------------------

    /// Applications that take part in menu-bar rules, in catalog order.
    const Items& items() const { return m_items.get(); }
    /// Running ordinary applications that do not take part, in catalog order.
    const Items& otherRunningItems() const { return m_otherRunningItems.get(); }
    const std::optional<std::string>& statusToast() const { return m_statusToast.get(); }
    /// Lower-cased identifiers of applications with a window in the status items' menu bar.
    const BundleIDSet& attributedBundleIDs() const { return m_attributedBundleIDs.get(); }
    /// Lower-cased identifiers whose status item the last Accessibility walk saw.
    const BundleIDSet& accessibleMenuBarBundleIDs() const { return m_accessibleMenuBarBundleIDs.get(); }
    bool accessibleMenuBarCatalogReady() const { return m_accessibleMenuBarCatalogReady.get(); }
    bool dividerCrossed() const { return m_dividerCrossed.get(); }
    /// Lower-cased identifier of the row the preferences window is to bring into view.
    const std::optional<std::string>& focusBundleID() const { return m_focusBundleID.get(); }
    /// Lower-cased identifier → tier raw value of the zone its menu-bar window was last seen in,
    /// in this run or an earlier one: a reading changes only the applications it sees.
    const std::map<std::string, std::string>& observedZones() const { return m_observedZones.get(); }

    /// Before any published field changes.
    [[nodiscard]] platform::Subscription onWillChange(std::function<void()> slot);
    /// Each field's own stream: the new value, before it is stored.
    [[nodiscard]] platform::Subscription onItemsChange(std::function<void(const Items&)> slot);
    [[nodiscard]] platform::Subscription onOtherRunningItemsChange(std::function<void(const Items&)> slot);
    [[nodiscard]] platform::Subscription onStatusToastChange(
        std::function<void(const std::optional<std::string>&)> slot);
    [[nodiscard]] platform::Subscription onAttributedBundleIDsChange(std::function<void(const BundleIDSet&)> slot);
    [[nodiscard]] platform::Subscription onAccessibleMenuBarBundleIDsChange(
        std::function<void(const BundleIDSet&)> slot);
    [[nodiscard]] platform::Subscription onAccessibleMenuBarCatalogReadyChange(std::function<void(const bool&)> slot);
    [[nodiscard]] platform::Subscription onDividerCrossedChange(std::function<void(const bool&)> slot);
    [[nodiscard]] platform::Subscription onFocusBundleIDChange(
        std::function<void(const std::optional<std::string>&)> slot);
    [[nodiscard]] platform::Subscription onObservedZonesChange(
        std::function<void(const std::map<std::string, std::string>&)> slot);

    // --- Stored lists and bookkeeping (main thread, except as the scan says) --------------------

    const BundleIDSet& knownBundleIds() const { return m_knownBundleIds; }
    const BundleIDSet& seenNoticeIDs() const { return m_seenNoticeIDs; }
    /// The known list has been stored at least once.
    bool inventorySeeded() const { return m_inventorySeeded; }

    /// The stored pin list, lower-cased; read afresh on every call.
    BundleIDSet loadPins() const;
    /// The preferences window's request to show one application (stored lower-cased).
    void setFocusBundleID(std::optional<std::string> bundleID);
    /// Returns the request once and clears it.
    std::optional<std::string> consumeFocusBundleID();

    /// The gap sampling saw an item dragged across a separator.
    void noteDividerCrossed();
    /// The Zones page dismissed its notice.
    void acknowledgeDividerCrossed();

    /// The status bar controller hands over the frame of the screen that shows its items; from
    /// then on the scan refreshes the window attribution. Refreshes it once now.
    void installMenuBarScreen(ScreenFrameProvider provider);
    bool menuBarScreenInstalled() const { return m_menuBarScreenInstalled; }
    std::optional<platform::Rect> menuBarScreenFrame() const;

    // --- Running-application scan (StatusItemManagerScan.cpp) -----------------------------------

    /// Rebuilds `items` and `otherRunningItems` from the running applications and brings the
    /// known and noticed lists up to date. The lists are published at once on the main thread,
    /// otherwise queued there. Scan from one thread at a time.
    void scanRunningApplications();

    /// The saved tiers, entries whose value is not a string left out (and logged once).
    MenuBarVisibilityPolicy::SavedTiers savedTiers() const;

    // --- New-app notice bookkeeping (StatusItemManagerNotices.cpp) ------------------------------

    bool launchNoticeAlreadySeen(std::string_view bundleID) const;
    bool launchNoticesEnabled() const { return noticesEnabled(); }
    /// On when nothing is stored.
    bool noticesEnabled() const;
    /// Settles the notice: adds the lower-cased identifier to both lists and stores both.
    void markLaunchNoticeSeen(std::string_view bundleID);
    /// Hands a launched application to the notice centre.
    void noteLaunchForNotice(const std::optional<platform::RunningApplication>& app);

    // --- Accessibility catalog (StatusItemManagerCatalog.cpp) -----------------------------------

    /// After each completed Accessibility walk; rescans when the set changed.
    void updateAccessibleMenuBarCatalog(const BundleIDSet& bundleIDs);
    /// The same with the walk's catalog made already, off the main thread.
    void takeAccessibleMenuBarCatalog(std::shared_ptr<const AccessibleMenuBarCatalog> catalog);
    /// The walk found no permission: the catalog is empty and not ready. No rescan.
    void invalidateAccessibleMenuBarCatalog();
    /// The application, or one of its bundle family, showed a status item to the walk.
    bool hasAccessibleMenuBarItem(std::string_view bundleID) const;

    // --- Tier assignment (StatusItemManagerTiers.cpp) --------------------------------------------

    /// The user's tier choice. With the native engine it is stored at once; without it the
    /// change is staged and the placement guide coaches the drag, and when no guide session
    /// takes it the staged preview is reverted. The work after the onboarding gate and the
    /// always-visible hint runs later on the main queue.
    void setCategory(std::string_view bundleID, ItemCategory category);
    /// Shows `category` for the application as a preview without storing it.
    void prepareTierGuide(std::string_view bundleID, ItemCategory category);
    /// Stages `category` as a preview and asks the placement guide to coach the drag. A guide
    /// that takes no session for the application (onboarding unfinished, a system without
    /// per-application guides) could never store or undo the preview, so it is taken back at
    /// once. Returns whether a session took it.
    bool stageTierForGuide(std::string_view bundleID, std::string_view appName, ItemCategory category);
    /// Undoes the staged preview unless it belongs to `keeping` (ignoring case).
    void revertStagedTierChange(std::optional<std::string_view> keeping);
    /// Keeps the staged preview (the guide confirmed it) and forgets the undo record.
    void commitStagedTierChange();
    /// The applications were dragged into `category`'s zone: store and show it. Any thread.
    void applyDragConfirmation(std::vector<std::string> bundleIds, ItemCategory category);

    struct StagedTierChange {
        std::string bundleID;
        ItemCategory category = ItemCategory::hidden;
        bool hadSavedTier = false;

        bool operator==(const StagedTierChange&) const = default;
    };
    const std::optional<StagedTierChange>& stagedTierChange() const { return m_stagedTierChange; }

    // --- Displayed tier, listing, toasts (StatusItemManagerDisplay.cpp) --------------------------

    /// The tier the lists show: the chosen one with the native engine; otherwise derived from
    /// the saved tier, the confirmed seat and the observed zone.
    ItemCategory displayedTier(const MenuBarAppItem& item) const;
    /// Whether the item belongs in the preferences window's list of menu-bar rules.
    bool includesMenuBarRule(const MenuBarAppItem& item) const;
    /// The same two for many items at once: `nativeEngineAvailable` is what
    /// NativeVisibilityEngine::isAvailable() says, asked once for all of them.
    ItemCategory displayedTier(const MenuBarAppItem& item, bool nativeEngineAvailable) const;
    bool includesMenuBarRule(const MenuBarAppItem& item, bool nativeEngineAvailable) const;
    bool showsZonesPage() const;
    /// Shows `text` for 2.5 s after the last call; a newer toast replaces it at once.
    void showToast(std::string text);
    /// How long a cleared toast takes to leave the screen: a short fade, none with reduce motion.
    static double toastFadeSeconds(bool reduceMotion) { return reduceMotion ? 0.0 : 0.2; }

    // --- Window attribution and observed zones (StatusItemManagerWindows.cpp) -------------------

    void refreshAttributedMenuBarApps();
    /// The listed applications, in order, are the ones the attributed set was worked out from.
    bool attributionAppsUnchanged() const;
    /// Nothing until the status bar controller installed its screen. While the own items'
    /// anchors cannot be read (a separator is stretched to hide items, as whenever the bar is
    /// folded or shows the shelf) every application keeps the zone it was last seen in: an
    /// unreadable bar says nothing about where the icons sit. A readable one changes the zones
    /// of the applications whose icons it sees, and only those.
    void refreshObservedZones();
    /// The zones alone, and only while the anchors can be read; the bar calls it whenever its
    /// own items' frames settle, so an open bar is always looked at.
    void observeZonesIfReadable();
    /// Lower-cased identifier → displayed tier raw value of every listed application (the first
    /// record wins where identifiers differ only in case).
    std::map<std::string, std::string> menuBarAssignments() const;

private:
    /// The attribution over windows already read from the status items' screen.
    void refreshAttributedMenuBarApps(std::vector<ForeignMenuBarWindow> windows);
    /// The own items' anchors when the zone rules can use them, else absent.
    std::optional<PlacementAnchors> readableAnchors() const;
    void publishObservedZones(const PlacementAnchors& anchors, const std::vector<ForeignMenuBarWindow>& windows);

    template <class T> void publish(platform::Published<T>& field, T value)
    {
        m_willChange.emit();
        field.set(std::move(value));
    }
    template <class T> bool publishIfChanged(platform::Published<T>& field, const T& value)
    {
        if (field.get() == value)
            return false;
        publish(field, value);
        return true;
    }

    void loadStoredLists();
    void workspaceDidLaunch(const platform::Notification& notification);
    void workspaceDidTerminate(const platform::Notification& notification);

    // Scan
    struct ScanResult {
        Items participating;
        Items other;
        /// The participating applications' identifiers, lower-cased, in no particular order.
        std::vector<std::string> participatingLowerIDs;
    };
    /// Everything a scan builds its records from, read once at its start.
    struct ScanInputs {
        std::vector<platform::RunningApplication> apps;
        MenuBarVisibilityPolicy::SavedTiers savedTiers;
        BundleIDSet pins;
        bool nativeAvailable = false;
        /// Counts the changes of the Accessibility catalog the records' detection reads.
        uint64_t catalogGeneration = 0;
        /// The collation the lists are sorted by (one per language, never freed).
        const LocalizedStandardCompare* names = nullptr;

        bool operator==(const ScanInputs&) const = default;
    };
    ScanInputs readScanInputs() const;
    ScanResult buildRecords(const ScanInputs& inputs) const;
    /// The last scan's lists when a scan of `inputs` would build the same records again: the
    /// same inputs, and both published lists still exactly the ones it published with every
    /// record's fields as it left them (StatusItemManagerScanReuse.cpp). Main thread.
    const ScanResult* reusableScan(const ScanInputs& inputs) const;
    void rememberScan(ScanInputs inputs, const ScanResult& result);
    void updateNoticeBookkeeping(const ScanResult& scan);
    /// The scan's plan would keep both lists as they are: every found application is known
    /// already and both lists are lower-case (the plan's own form).
    bool noticeListsSettledFor(const std::vector<std::string>& participatingLowerIDs) const;
    void publishScan(Items participating, Items other);
    void storeNoticeLists(const std::vector<std::string>& known, const std::vector<std::string>& seen);
    /// Both sets as they are, in their own (ascending) order.
    void storeNoticeSets();
    /// After every change of the known or noticed set.
    void noticeSetsChanged();
    bool noticeSetsLowerCase() const;
    /// Watches both stored lists: any other write means they may no longer hold the sets.
    void followStoredNoticeLists();

    /// What a scan on the main thread was built from and published (StatusItemManagerScanReuse.cpp).
    struct ScanMemory;
    std::shared_ptr<const ScanMemory> m_lastScan;

    // Tiers
    void applyCategoryChoice(const std::string& bundleID, ItemCategory category);
    /// The first of `items`, else of `otherRunningItems`.
    MenuBarAppItem::Ptr findItemIgnoringCase(std::string_view bundleID) const;
    void sortItems();
    void sortOtherRunningItems();
    void savePersistedCategory(std::string_view bundleID, ItemCategory category);
    void applyDragConfirmationNow(const std::vector<std::string>& bundleIds, ItemCategory category);

    Environment& m_env;
    platform::Signal<> m_willChange;
    platform::Published<Items> m_items;
    platform::Published<Items> m_otherRunningItems;
    platform::Published<std::optional<std::string>> m_statusToast;
    platform::Published<BundleIDSet> m_attributedBundleIDs;
    platform::Published<BundleIDSet> m_accessibleMenuBarBundleIDs;
    /// Follows the catalog set; its subscription comes first, so every observer of the set
    /// already finds it in place. The next one waits in `m_incomingCatalog` while the set is
    /// published.
    std::shared_ptr<const AccessibleMenuBarCatalog> m_catalog = std::make_shared<const AccessibleMenuBarCatalog>();
    std::shared_ptr<const AccessibleMenuBarCatalog> m_incomingCatalog;
    std::atomic<uint64_t> m_catalogGeneration{0};
    platform::Subscription m_catalogIndexing;
    platform::Published<bool> m_accessibleMenuBarCatalogReady{false};
    platform::Published<bool> m_dividerCrossed{false};
    platform::Published<std::optional<std::string>> m_focusBundleID;
    platform::Published<std::map<std::string, std::string>> m_observedZones;
    /// What the attributed set was last worked out from: the same applications and windows
    /// attribute the same set, which is published already.
    struct AttributionInputs {
        std::vector<MenuBarAttribution::App> apps;
        std::vector<ForeignMenuBarWindow> windows;
    };
    std::optional<AttributionInputs> m_attributionInputs;

    BundleIDSet m_knownBundleIds;
    BundleIDSet m_seenNoticeIDs;
    bool m_inventorySeeded = false;
    /// The scan's two lists are sorted by these, which keep the order they found last.
    mutable CatalogSort m_participatingSort;
    mutable CatalogSort m_otherSort;
    /// Both sets are lower-case; worked out again after they change.
    mutable std::optional<bool> m_noticeSetsLowerCase;
    /// The last participating identifiers found all known, in the scan's order; forgotten when
    /// either set changes. Every expand rescans the same applications.
    mutable std::optional<std::vector<std::string>> m_settledLowerIDs;
    /// The stored lists are the sets as `storeNoticeSets` last wrote them: the sets have not
    /// changed since and nothing has written either key. Every expand rescans, and building
    /// both lists only to find them unchanged is most of the bookkeeping's cost.
    std::atomic<bool> m_noticeSetsStored{false};
    /// Guards only the loading of the two stored lists at construction.
    std::mutex m_lock;
    platform::WorkSlot m_toastWorkItem;
    bool m_menuBarScreenInstalled = false;
    ScreenFrameProvider m_menuBarScreenFrame;
    std::optional<StagedTierChange> m_stagedTierChange;
    /// The malformed saved-tier entries last logged, so each scan does not log them again.
    mutable std::optional<std::string> m_loggedTierProblem;
    mutable bool m_loggedPinProblem = false;
    platform::Liveness m_liveness;
    std::vector<platform::Subscription> m_cancellables;
};

} // namespace tovalin
