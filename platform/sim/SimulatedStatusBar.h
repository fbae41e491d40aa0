#pragma once

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Signal.h"
#include "platform/StatusBar.h"
#include "platform/SystemInfo.h"
#include "platform/UserDefaults.h"
#include "platform/WorkItem.h"
#include "platform/sim/KeptItemPositions.h"
#include "platform/sim/MenuBarLayout.h"
#include "platform/sim/SimulatedMenuTracker.h"
#include "platform/sim/SimulatedScreens.h"
#include "platform/sim/SimulatedStatusItem.h"
#include "platform/sim/SimulatedWorkspace.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tovalin::sim {

/// The menu bar: every application's status items, their order, and their laid-out frames.
///
/// Order: the system-side items at the right end in their fixed order, then every other item by
/// ascending stored position (ties: the earlier-created item further right). A position is read
/// when an item is created and when it gets an autosave name; this program's positions live in
/// the program's own user defaults, other applications' in `KeptItemPositions`. An item
/// with no stored position gets the largest position in the bar plus a step (so it appears left
/// of the others); stored 0 is simply the smallest usual value, so such an item stands rightmost,
/// next to the system side ("placed anew").
///
/// Frames: every change asks for a layout pass; the windows show its result after
/// `layoutLatency` and the buttons after `buttonLatency` (see ScenarioOptions). Without latency
/// the changes made in one turn share one pass: it runs when the turn ends, or earlier when
/// anything reads a frame, a button's width or where the menus end, so every read sees the
/// result of every change before it.
class SimulatedStatusBar final : public platform::StatusBar {
public:
    SimulatedStatusBar(platform::MainQueue& mainQueue, platform::UserDefaults& ownDefaults,
        KeptItemPositions& otherPositions, SimulatedScreens& screens, SimulatedWorkspace& workspace,
        platform::SystemInfo& system, const ScenarioOptions& options, SimulatedMenuTracker& tracker);
    ~SimulatedStatusBar() override;

    // platform::StatusBar
    std::shared_ptr<platform::StatusItem> statusItem(double length) override;
    void removeStatusItem(const std::shared_ptr<platform::StatusItem>& item) override;
    double thickness() const override { return m_screens.statusBarThickness(); }
    std::optional<platform::ButtonImage> systemSymbolImage(
        std::string_view name, std::string_view accessibilityDescription) const override;

    /// Where this program's item windows post their move, resize and screen notifications; null:
    /// nowhere.
    void setNotificationCenter(platform::NotificationCenter* center) { m_center = center; }
    /// This program's identity, for the items it creates.
    void setOwnProcess(ItemOwner own) { m_own = std::move(own); }
    /// Creates the status items of a running application from its setup.
    void addItemsOf(const SimulatedWorkspace::App& app);
    /// Takes away every item of a process.
    void removeItemsOf(int processIdentifier);
    /// Takes away every item (scenario reload); other applications' positions are those kept from
    /// earlier runs again.
    void clear();

    /// The private menu-bar framework's effect: while set, every item whose owner's lower-cased
    /// bundle identifier is not in the set is hidden and takes no room (this program's items too,
    /// unless allowed). System-side items are not affected. Absent: every item shows.
    void setAllowListFilter(std::optional<std::set<std::string>> lowercasedBundleIds);
    const std::optional<std::set<std::string>>& allowListFilter() const { return m_allowList; }

    /// Moves `item` across `target` as a ⌘-drag onto it does: from the right it lands just left
    /// of the target, from the left just right of it. Writes the moved item's new position into
    /// its owner's defaults (every item's, when the bar is numbered anew). False when either
    /// cannot move (system side, not in the bar).
    bool moveItem(SimulatedStatusItem& item, SimulatedStatusItem& target);

    /// Every item in bar order, right to left, hidden ones included.
    std::vector<std::shared_ptr<SimulatedStatusItem>> orderedItems() const;
    /// The items of the process `pid` in bar order: as orderedItems() less the others, with only
    /// that process's items sorted (a scan asks once per application).
    std::vector<std::shared_ptr<SimulatedStatusItem>> orderedItemsOf(int pid) const;
    /// By autosave name, else by label or window owner name (case-insensitive); the first in bar
    /// order wins.
    std::shared_ptr<SimulatedStatusItem> find(std::string_view name) const;

    /// The layout the bar would show now.
    LayoutInput layoutInput() const;
    /// Asks for a layout pass (coalesced; shown after the latencies).
    void setNeedsLayout();
    /// Runs the pass that changes without latency asked for, if one is waiting. Every read of
    /// laid-out state calls it first.
    void showPendingLayout() const
    {
        // A pass already running shows every change made before it; what its observers change
        // waits for the next read or the turn's end.
        if (!m_committing && (m_windowsPending || m_buttonsPending))
            runPendingPasses();
    }
    /// Shows the current layout at once, windows and buttons (cancels pending passes).
    void layoutNow();
    /// One title of an application's menu bar and where it stands when nothing crosses the menus.
    struct MenuTitle {
        std::string title;
        platform::Rect frame;
    };
    /// The system menu and the titles of the application with `processIdentifier` on the bar's
    /// screen, left to right, as Accessibility lists its menu bar: a title that gave way to an
    /// item is not drawn but keeps its element and frame. Empty without a screen or application.
    /// Kept until the bar next changes (every change to the screens, the applications or their
    /// menus asks for a layout), as Accessibility asks for them at every read of a title; valid
    /// until then.
    const std::vector<MenuTitle>& menuTitles(int processIdentifier) const;
    /// Where the front application's menus end as last shown (after giving way).
    double shownMenusRight() const
    {
        showPendingLayout();
        return m_shownMenusRight;
    }
    std::optional<uint64_t> menusGaveWayTo() const
    {
        showPendingLayout();
        return m_gaveWayTo;
    }
    bool statusRegion() const;
    /// The length cap on the bar's screen (only enforced in status-region versions).
    double lengthCap() const;

    /// The screen showing the largest part of `frame`, absent when it is on none.
    std::optional<platform::Screen> screenOf(const platform::Rect& frame) const;
    /// That screen's frame, without copying its description.
    std::optional<platform::Rect> screenFrameOf(const platform::Rect& frame) const;
    /// The width a variable-length item needs for this button's content.
    double contentWidth(const SimulatedStatusBarButton& button) const;

    /// The frame faults of the scenario options, for one item: the item whose window frame or
    /// button rectangle it reports in place of its own (null: its own), and how many points
    /// short of its length it is laid out.
    const SimulatedStatusItem* windowHost(const SimulatedStatusItem& item) const
    {
        return m_options.sharedWindowHosts.empty() ? nullptr : host(m_options.sharedWindowHosts, item);
    }
    const SimulatedStatusItem* buttonHost(const SimulatedStatusItem& item) const
    {
        return m_options.sharedButtonHosts.empty() ? nullptr : host(m_options.sharedButtonHosts, item);
    }
    double lengthShortfall(const SimulatedStatusItem& item) const;

    /// Sends a click to one of this program's items from code (`performClick`).
    void performClick(SimulatedStatusItem& item);

    /// Stored position of an item under an autosave name, in its owner's defaults.
    std::optional<double> storedPosition(const ItemOwner& owner, const std::string& autosaveName) const;
    /// Stores where an item stands: where the bar placed it (`moved` false) or the user moved it.
    void writePosition(const ItemOwner& owner, const std::string& autosaveName, double position, bool moved);
    /// Called by an item when its autosave name changed.
    void autosaveNameChanged(SimulatedStatusItem& item);

    /// Fires after the windows or the buttons show a new layout.
    platform::Signal<> layoutCommitted;
    /// Fires when an item's looks changed without a layout pass (tint, transparency).
    platform::Signal<> looksChanged;

private:
    std::shared_ptr<SimulatedStatusItem> makeItem(ItemOwner owner, double length, std::string autosaveName);
    double nextNewPosition() const;
    bool isFilteredOut(const SimulatedStatusItem& item) const;
    LayoutInput layoutInputFor(const std::vector<std::shared_ptr<SimulatedStatusItem>>& ordered) const;
    void runPendingPasses() const;
    void commitWindows();
    void commitButtons();
    /// Tells observers of this program's item windows what the last commit changed.
    void postWindowChanges(const std::vector<std::pair<platform::Rect, std::optional<platform::ScreenId>>>& before,
        const std::vector<std::shared_ptr<SimulatedStatusItem>>& ordered);
    double menusRightFor(const platform::Screen& screen) const;
    std::vector<MenuTitle> layOutMenuTitles(int processIdentifier) const;
    const SimulatedStatusItem* host(
        const std::map<std::string, std::string>& hosts, const SimulatedStatusItem& item) const;

    platform::MainQueue& m_mainQueue;
    platform::UserDefaults& m_ownDefaults;
    KeptItemPositions& m_otherPositions;
    SimulatedScreens& m_screens;
    SimulatedWorkspace& m_workspace;
    platform::SystemInfo& m_system;
    const ScenarioOptions& m_options;
    SimulatedMenuTracker& m_tracker;
    platform::NotificationCenter* m_center = nullptr;
    ItemOwner m_own;
    std::vector<std::shared_ptr<SimulatedStatusItem>> m_items;
    std::optional<std::set<std::string>> m_allowList;
    uint64_t m_nextId = 1;
    uint32_t m_nextWindowNumber = 100;
    int m_ownItemCount = 0;
    platform::WorkSlot m_windowPass;
    platform::WorkSlot m_buttonPass;
    /// Changes made without latency that no pass has shown yet, and the pass at the turn's end.
    bool m_windowsPending = false;
    bool m_buttonsPending = false;
    bool m_committing = false;
    platform::WorkSlot m_turnEndPass;
    double m_shownMenusRight = 0.0;
    std::optional<uint64_t> m_gaveWayTo;
    /// `menuTitles` by process id, as laid out since the last change to the bar.
    mutable std::map<int, std::vector<MenuTitle>> m_menuTitles;
    /// The last window pass's layout: a pass asked for by a change that moves nothing (a new
    /// image on an item of fixed length) lays out the same input again.
    std::optional<std::pair<LayoutInput, LayoutResult>> m_lastLayout;
};

} // namespace tovalin::sim
