#pragma once

#include "iconshelf/AccessibleStatusItem.h"
#include "iconshelf/MenuBarAccessTier.h"
#include "iconshelf/MenuBarActionResult.h"
#include "model/AccessibleMenuBarCatalog.h"
#include "model/MenuBarAppItem.h"
#include "platform/Liveness.h"
#include "platform/Published.h"
#include "platform/Signal.h"
#include "platform/WorkItem.h"
#include "platform/WorkerQueue.h"
#include "platform/Workspace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class Environment;
class LocalizedStandardCompare;
class SavedTierIndex;

/// The Icon Shelf's observable state: the menu-bar items the Accessibility scan found in the
/// other running applications, the scan's loading and permission state, and the filter, search
/// and selection state the shelf binds to. Main thread, except the scan itself, which runs on
/// the scan queue and reaches the model only through the main queue. Late results are dropped
/// by the scan generation.
///
/// Member definitions are spread over files by concern: MenuBarAccessModel.cpp (state, refresh,
/// merge, cancel), MenuBarAccessModelSearch.cpp (filtering, search, recovery, panel height),
/// MenuBarItemAction.cpp (the item action and finding an item's element again) and
/// MenuBarAccessModelWidths.cpp (the measured widths of the shelf's header).
class MenuBarAccessModel {
public:
    using Items = std::vector<AccessibleStatusItem>;
    using Completion = std::function<void()>;
    static constexpr std::string_view scanQueueLabel = "com.zellaklabs.tovalin.status-access";
    static constexpr std::string_view accessibilitySettingsURL
        = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    static constexpr double initialViewportWidth = 480;

    /// Reads the stored tier filter and the Accessibility trust; writes nothing.
    explicit MenuBarAccessModel(Environment& env);
    /// Cancels nothing: a scan still running finds the model gone and publishes nothing.
    ~MenuBarAccessModel();
    MenuBarAccessModel(const MenuBarAccessModel&) = delete;
    MenuBarAccessModel& operator=(const MenuBarAccessModel&) = delete;

    // --- Published state (observers are told before a change) -----------------------------------

    const std::string& query() const { return m_query.get(); }
    void setQuery(std::string query) { publish(m_query, std::move(query)); }
    bool searchExpanded() const { return m_searchExpanded.get(); }
    void setSearchExpanded(bool expanded) { publish(m_searchExpanded, expanded); }
    MenuBarAccessTier selectedTier() const { return m_selectedTier.get(); }
    /// Also stores the tier's raw value, on every assignment.
    void setSelectedTier(MenuBarAccessTier tier);
    const std::optional<std::string>& keyboardSelectionID() const { return m_keyboardSelectionID.get(); }
    void setKeyboardSelectionID(std::optional<std::string> id) { publish(m_keyboardSelectionID, std::move(id)); }
    /// Each increment asks the view to focus its search field.
    int focusSearchRequest() const { return m_focusSearchRequest.get(); }
    /// The strip width the panel was sized for, in points.
    double viewportWidth() const { return m_viewportWidth.get(); }
    void setViewportWidth(double width) { publish(m_viewportWidth, width); }
    /// The scanned items, sorted by application name.
    const Items& items() const { return *m_items.get(); }
    /// The same list, shared: a list once published never changes, so a reader may keep it.
    const std::shared_ptr<const Items>& sharedItems() const { return m_items.get(); }
    bool isLoading() const { return m_isLoading.get(); }
    bool isDiscovering() const { return m_isDiscovering.get(); }
    void setDiscovering(bool discovering) { publish(m_isDiscovering, discovering); }
    /// The process may use Accessibility; read at creation and at every `refresh`.
    bool trusted() const { return m_trusted.get(); }
    /// The string-table key of the error line under the strip.
    const std::optional<std::string>& errorKey() const { return m_errorKey.get(); }
    void setErrorKey(std::optional<std::string> key) { publish(m_errorKey, std::move(key)); }
    /// Before any published field changes.
    [[nodiscard]] platform::Subscription onWillChange(std::function<void()> slot);
    /// Tells the observers that what the shelf shows changed outside the model (the saved tiers,
    /// the catalog), so they read it again.
    void announceChange() { m_willChange.emit(); }

    uint64_t generation() const { return m_generation; }

    // --- Scan -------------------------------------------------------------------------------------

    /// Starts a scan of every other running application's menu-bar items, superseding any scan
    /// in flight. Without Accessibility trust the list is emptied at once, the inventory's
    /// catalog invalidated and `completion` called before this returns. Otherwise `completion`
    /// runs on the main thread after this scan's list is published, and never when a later
    /// `refresh` or `cancel` supersedes it. With `retainMissing`, items of applications that
    /// still run but showed none this time are kept for one more list, without frames.
    /// `diagnostics` logs two lines per application.
    void refresh(bool retainMissing, bool diagnostics, Completion completion = {});
    /// Stops the scan in flight (its list is never published) and a pending item action, whose
    /// completion is answered false.
    void cancel();
    /// Rescans when trusted; otherwise opens the Accessibility privacy settings (no prompt).
    void openAccessibilitySettings();

    /// The element's frame in Accessibility coordinates; any thread.
    static std::optional<platform::Rect> frame(
        platform::Accessibility& accessibility, const platform::AXElement& element);

    struct MergeResult {
        Items items;
        size_t retainedCount = 0;
    };
    /// The list after a scan: the scanned items, then (with `retainMissing`) the previous items
    /// of owners in `liveOwners` that the scan saw nothing of, without frames; sorted stably by
    /// application name in the Finder's order.
    static MergeResult merged(
        const Items& previous, Items scanned, const std::set<std::string>& liveOwners, bool retainMissing);
    /// The same in `order`'s collation; any thread.
    static MergeResult merged(const Items& previous, Items scanned, const std::set<std::string>& liveOwners,
        bool retainMissing, const LocalizedStandardCompare& order);

    // --- Item action (MenuBarItemAction.cpp) -------------------------------------------------------

    /// Asked on the main thread, with the item's live element, whether the action may go on.
    using WillPerform = std::function<bool(const platform::AXElement& element)>;
    using ActionCompletion = MenuBarActionResult::Completion;

    static constexpr int resolveAttempts = 4;
    static constexpr double resolveRetryWait = 0.08;
    static constexpr double resolveMessagingTimeout = 0.12;
    static constexpr double actionMessagingTimeout = 1.0;

    /// Opens the menu of `item` off the main thread: finds its live element again, asks
    /// `willPerform` (at most once, only when found), tries "AXPress" and "AXShowMenu" in the order
    /// the element suggests and, when it supports neither, a synthesized click. `completion` gets
    /// whether the menu was opened, at most once, later on the main queue, and only while this is
    /// the current action; a newer `perform` or `cancel` answers it false at once instead.
    void perform(const AccessibleStatusItem& item, WillPerform willPerform, ActionCompletion completion);
    /// The live element of `item`: the stored element when its application still lists it, else
    /// the one candidate matching its identifier or title. Any thread; blocking reads of 0.12 s.
    static std::optional<platform::AXElement> resolve(
        Environment& env, const AccessibleStatusItem& item, int knownOwnerCount);
    /// An action was started and has neither reported nor been cancelled or superseded.
    bool hasPendingAction() const { return m_actionResult != nullptr; }

    // --- Filtering and search (MenuBarAccessModelSearch.cpp) --------------------------------------

    /// The items of the selected tier that match the query, in list order: the items themselves,
    /// valid until `items` next changes (copy one to keep it longer).
    std::vector<const AccessibleStatusItem*> filtered() const;
    /// Running applications with a saved tier whose item the scan did not find, in inventory
    /// order, by the same tier and query.
    std::vector<MenuBarAppItem::Ptr> recoveryItems() const;
    /// The pending-applications menu has something to offer: other applications run that may
    /// own hidden items, or `recoveryItems` is not empty.
    bool offersRecovery() const;
    /// The pending-applications menu stands in the row after the strip: trusted, with items
    /// listed and something to offer.
    bool pendingMenuInRow() const;
    /// The ids of `filtered`, the order the arrow keys walk.
    std::vector<std::string> displayedIDs() const;
    /// 64 points, 100 without trust, 28 more with an error line.
    double panelHeight() const;
    /// Opens the search field and asks for focus; clears the keyboard selection.
    void showSearch();
    /// Clears the query, else closes the field; false when there was nothing to dismiss.
    bool dismissSearch();

    // --- Widths measured from the current language's texts (MenuBarAccessModelWidths.cpp) -------

    /// The tier picker: its four labels side by side, plus room for the segments, at least 200.
    double tierPickerWidth() const;
    /// The Organize button: its title plus its bezel.
    double organizeWidth() const;
    /// The line that stands in an empty strip's place ("No matching icons", or "No accessible menu
    /// bar icons." when the scan found nothing): its one-line width plus its margins.
    double emptyTextWidth() const;

private:
    template <class T> void publish(platform::Published<T>& field, T value)
    {
        m_willChange.emit();
        field.set(std::move(value));
    }
    /// A scan's result made ready on the scan queue: the list to publish, what the log line
    /// counts, and the inventory's catalog of what it saw.
    struct Landing {
        std::shared_ptr<const Items> items;
        size_t observed = 0;
        size_t retained = 0;
        std::shared_ptr<const AccessibleMenuBarCatalog> catalog;
    };
    static Landing landingOf(const Items& previous, Items scanned,
        const std::vector<platform::RunningApplication>& apps, bool retainMissing,
        const LocalizedStandardCompare& order);
    void land(uint64_t generation, Landing landing, const Completion& completion);
    /// `assignments` indexes the inventory's displayed tiers; null when every tier passes.
    bool passesTier(std::string_view bundleID, const SavedTierIndex* assignments) const;
    /// What the search prepares once per list of items (MenuBarAccessModelSearch.cpp).
    struct SearchIndex;
    SearchIndex& searchIndex() const;
    struct ActionWork;
    static void runAction(const ActionWork& work, const platform::WorkItem& self);

    Environment& m_env;
    platform::Signal<> m_willChange;
    platform::Published<std::string> m_query;
    platform::Published<bool> m_searchExpanded{false};
    platform::Published<MenuBarAccessTier> m_selectedTier{MenuBarAccessTier::all};
    platform::Published<std::optional<std::string>> m_keyboardSelectionID;
    platform::Published<int> m_focusSearchRequest{0};
    platform::Published<double> m_viewportWidth{initialViewportWidth};
    platform::Published<std::shared_ptr<const Items>> m_items{std::make_shared<const Items>()};
    /// What `m_items` shows, by bundle family; replaced with it.
    std::shared_ptr<const AccessibleMenuBarCatalog> m_catalog = std::make_shared<const AccessibleMenuBarCatalog>();
    /// Made on the first search of a list and dropped with the list.
    mutable std::shared_ptr<SearchIndex> m_searchIndex;
    platform::Subscription m_itemsReplaced;
    platform::Published<bool> m_isLoading{false};
    platform::Published<bool> m_isDiscovering{false};
    platform::Published<bool> m_trusted{false};
    platform::Published<std::optional<std::string>> m_errorKey;
    uint64_t m_generation = 0;
    platform::WorkItem m_actionOperation;
    std::shared_ptr<MenuBarActionResult> m_actionResult;
    /// Not serial: a superseded action may still be finishing when the next one starts.
    std::unique_ptr<platform::WorkerQueue> m_actionQueue;
    platform::WorkerQueue m_scanQueue;
    platform::WorkItem m_scanOperation;
    platform::Liveness m_liveness;
};

} // namespace tovalin
