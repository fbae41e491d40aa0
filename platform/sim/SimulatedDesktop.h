#pragma once

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformServices.h"
#include "platform/Signal.h"
#include "platform/UserDefaults.h"
#include "platform/sim/KeptItemPositions.h"
#include "platform/sim/Scenario.h"
#include "platform/sim/SimulatedAccessibility.h"
#include "platform/sim/SimulatedAnimationContext.h"
#include "platform/sim/SimulatedEventPosting.h"
#include "platform/sim/SimulatedHotKeys.h"
#include "platform/sim/SimulatedInput.h"
#include "platform/sim/SimulatedLoginItems.h"
#include "platform/sim/SimulatedMenuBarFramework.h"
#include "platform/sim/SimulatedMenuTracker.h"
#include "platform/sim/SimulatedScreens.h"
#include "platform/sim/SimulatedStatusBar.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedUpdateFramework.h"
#include "platform/sim/SimulatedWindowList.h"
#include "platform/sim/SimulatedWorkspace.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::sim {

class VirtualRunLoop;
class SimulatedWindowSystem;

/// What the desktop runs on: the program's main queue, clock and user defaults (the bar stores
/// this program's item positions in them), the system facts it sets from the scenario, and how
/// to wait in place while a menu is tracked.
struct DesktopHost {
    platform::MainQueue& mainQueue;
    platform::Clock& clock;
    platform::UserDefaults& defaults;
    SimulatedSystemInfo& system;
    NestedRunner runNested;
    /// Present in the virtual world, where `advance` may move time.
    VirtualRunLoop* virtualLoop = nullptr;
    /// Where the desktop keeps what the real system keeps across restarts (other applications'
    /// item positions; see KeptItemPositions), empty: for the run only; and where it says that
    /// file cannot be used.
    std::filesystem::path keptPositionsFile;
    KeptItemPositions::Report reportKept;

    /// A host on the virtual run loop: menus are tracked by advancing virtual time in small
    /// steps with only common-mode work running.
    static DesktopHost onVirtualLoop(
        VirtualRunLoop& loop, platform::UserDefaults& defaults, SimulatedSystemInfo& system);
};

/// One consistent simulated desktop: screens, applications, the menu bar, the window list and
/// input, all reading the same state; plus the driver that tests and the console use to act as
/// the user would.
class SimulatedDesktop {
public:
    explicit SimulatedDesktop(DesktopHost host, Scenario scenario = defaultScenario());
    ~SimulatedDesktop();
    SimulatedDesktop(const SimulatedDesktop&) = delete;
    SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

    /// Replaces the whole world with a scenario (no notifications; this program's items are
    /// gone too, so load before the program creates any). Other applications' items stand where
    /// earlier runs kept them, else where the scenario places them.
    void load(Scenario scenario);
    /// Writes the item positions kept for the next start now rather than a moment later.
    void saveKeptPositions() { m_otherPositions.save(); }
    const Scenario& scenario() const { return m_scenario; }
    /// The options in force; changes take effect from the next layout pass.
    ScenarioOptions& options() { return m_scenario.options; }

    /// The default notification centre, for the screen-parameters and menu-tracking posts.
    void attachNotificationCenter(platform::NotificationCenter* center);

    // The services, as the program sees them and as tests drive them.
    SimulatedScreens& screens() { return m_screens; }
    SimulatedWorkspace& workspace() { return m_workspace; }
    SimulatedStatusBar& statusBar() { return *m_bar; }
    SimulatedAnimationContext& animation() { return m_animation; }
    SimulatedWindowList& windowList() { return *m_windowList; }
    SimulatedInput& input() { return m_input; }
    SimulatedMenuTracker& menuTracker() { return m_tracker; }
    /// The system services. The hot keys consume a registered chord before any key monitor sees
    /// it; the framework's governing assertion is the menu bar's allow-list.
    SimulatedHotKeys& hotKeys() { return *m_hotKeys; }
    SimulatedLoginItems& loginItems() { return *m_loginItems; }
    SimulatedMenuBarFramework& menuBarFramework() { return *m_menuBarFramework; }
    SimulatedUpdateFramework& updateFramework() { return *m_updateFramework; }
    /// Other applications' user interface as Accessibility reads it, and posting events.
    SimulatedAccessibility& accessibility() { return *m_accessibility; }
    SimulatedEventPosting& eventPosting() { return *m_eventPosting; }
    /// This program's windows, so that hit tests and posted clicks find them (optional).
    void attachWindowSystem(SimulatedWindowSystem* windows) { m_windowSystem = windows; }
    SimulatedWindowSystem* attachedWindowSystem() const { return m_windowSystem; }
    /// Fills in every desktop and system service of this desktop, leaving the others as they are.
    void provideServices(platform::PlatformServices& services);
    const SimulatedStatusBar& statusBar() const { return *m_bar; }
    const SimulatedScreens& screens() const { return m_screens; }
    const SimulatedWorkspace& workspace() const { return m_workspace; }
    /// This program's user defaults, as the desktop shares them with it.
    const platform::UserDefaults& programDefaults() const { return m_host.defaults; }

    // --- Driver -------------------------------------------------------------------------------
    // Items are named by autosave name, else by label or owner name (see SimulatedStatusBar::find).

    /// A left click on a status item that can be seen. False when there is no such item or it is
    /// not shown (pushed off, ejected, hidden, behind the notch).
    bool click(std::string_view item);
    bool rightClick(std::string_view item);
    /// A left click somewhere that is not a status item: delivered to the front application
    /// (another application's click unless this program is in front).
    void clickAt(platform::Point location);
    /// ⌘-drags `item` onto `target`; the drag plays out over `dragDuration` on the main queue
    /// (advance time to see it end). The item moves when the pointer is half-way.
    bool commandDrag(std::string_view item, std::string_view target);
    /// Presses and releases a key chord ("cmd+opt+shift+b", "⌥⇧⌘B"); the key goes to the front
    /// application. False when the chord cannot be read.
    bool pressKeyChord(std::string_view chord);
    /// Lets go of a key held since before (its key-up alone, with no modifiers), to where
    /// `pressKeyChord` sends keys. False when the chord cannot be read.
    bool releaseKey(std::string_view chord);
    bool launch(std::string_view bundleIdentifier) { return m_workspace.launch(bundleIdentifier).has_value(); }
    bool quit(std::string_view bundleIdentifier) { return m_workspace.terminate(bundleIdentifier); }
    bool activate(std::string_view bundleIdentifier) { return m_workspace.activate(bundleIdentifier); }
    /// Another application's item takes a new width, as a system-side item (the clock) does when
    /// its text changes: every item to its left moves with it. False for this program's items
    /// and for names the bar does not know.
    bool resizeItem(std::string_view item, double width);
    /// An application's menus take a new width (system menu included); false when it is unknown.
    bool setMenusWidth(std::string_view bundleIdentifier, double width)
    {
        return std::isfinite(width) && width >= 0 && m_workspace.setMenusWidth(bundleIdentifier, width);
    }
    void movePointer(platform::Point location);
    void setModifierFlags(uint64_t flags) { m_input.setModifierFlags(flags); }
    /// Connects, disconnects or rearranges displays, then posts the screen-parameters
    /// notification.
    void setScreens(std::vector<ScreenSetup> screens);
    /// Moves the menu bar with the status items to another screen (by index; out of range means
    /// the primary), as when the user focuses a display with its own menu bar.
    void setMenuBarScreen(int index);
    void wake() { m_workspace.postDidWake(); }
    void switchSpace() { m_workspace.postActiveSpaceDidChange(); }
    /// The user reorders the preferred languages (most preferred first; may become empty); posts
    /// the current-locale-changed notification on the attached notification centre.
    void setPreferredLanguages(std::vector<std::string> languages);
    /// What the user will do with the next menu of this program that opens.
    void scriptMenu(MenuScript script) { m_tracker.queue(std::move(script)); }
    /// The menu of another application's item that is open, if any (its label).
    const std::optional<std::string>& openForeignMenu() const { return m_foreignMenu; }
    /// The item whose menu is open, and which opening it is (each opening makes a new menu).
    std::shared_ptr<SimulatedStatusItem> foreignMenuItem() const;
    uint64_t foreignMenuSerial() const { return m_foreignMenuSerial; }
    /// Another application's item is pressed: its menu opens (an item without one does nothing).
    void pressForeignItem(const std::shared_ptr<SimulatedStatusItem>& item);
    /// The open menu of another application closes (Escape, a click elsewhere).
    void closeForeignMenu();
    /// The user grants or takes back this program's Accessibility trust.
    void setAccessibilityTrusted(bool trusted);
    /// Routes an event this program posted, as the window server does: to this program's window
    /// at the point, else to the status item shown there (another application's item opens its
    /// menu on the half of the click and after the delay the options give), else to the front
    /// application, closing an open menu. Events for other applications reach this program's
    /// global monitors, with their user data.
    void deliverPosted(const platform::SyntheticMouseEvent& event);
    /// A click on one of this program's windows at `location`: its local monitors see the mouse
    /// down and up. True when neither was swallowed (the control under it may act).
    bool clickOwnWindow(uint32_t windowNumber, platform::Point location);
    /// The user types `text` (UTF-8): a key down and up per character, to the application that
    /// takes keys.
    void typeText(std::string_view text);
    /// The user opens this program again while it runs (the reopen request).
    void reopen() { m_workspace.requestReopen(); }
    /// Global top-left coordinates (the event system's and Accessibility's) from AppKit's and back.
    platform::Point toTopLeft(platform::Point location) const;
    platform::Point fromTopLeft(platform::Point location) const;
    /// Moves virtual time (the virtual world only; throws otherwise).
    void advance(double seconds);
    /// Shows every pending layout now.
    void settle() { m_bar->layoutNow(); }

    /// One line per screen; see MenuBarText.h.
    std::string menuBarText() const;

    /// Fires when what the text rendering shows may have changed.
    platform::Signal<> changed;
    /// Fires with each event for this program that its local monitors let through, for the
    /// window host to hand to the view that takes it.
    platform::Signal<const platform::Event&> ownEventDispatched;

private:
    void createSystemServices();
    void loadSystemServices();
    platform::Event makeEvent(platform::EventType type, uint64_t flags, int targetPid) const;
    bool clickItem(const std::shared_ptr<SimulatedStatusItem>& item, bool right);
    void sendToOwnItem(SimulatedStatusItem& item, const platform::Event& event, bool& menuShown);
    void route(const platform::Event& event, int targetPid);
    int frontPid() const;
    /// Keys go to the front application, or to this program while one of its windows is key (a
    /// key panel takes keys without activating the program).
    int keyTargetPid() const;
    double primaryTop() const;
    void dragStep(std::shared_ptr<SimulatedStatusItem> item, std::shared_ptr<SimulatedStatusItem> target, int step,
        platform::Point from, platform::Point to);

    DesktopHost m_host;
    Scenario m_scenario;
    platform::NotificationCenter* m_center = nullptr;
    SimulatedScreens m_screens;
    SimulatedWorkspace m_workspace;
    SimulatedMenuTracker m_tracker;
    SimulatedAnimationContext m_animation;
    SimulatedInput m_input;
    KeptItemPositions m_otherPositions;
    std::unique_ptr<SimulatedStatusBar> m_bar;
    std::unique_ptr<SimulatedWindowList> m_windowList;
    std::unique_ptr<SimulatedHotKeys> m_hotKeys;
    std::unique_ptr<SimulatedLoginItems> m_loginItems;
    std::unique_ptr<SimulatedMenuBarFramework> m_menuBarFramework;
    std::unique_ptr<SimulatedUpdateFramework> m_updateFramework;
    std::optional<std::string> m_foreignMenu;
    std::weak_ptr<SimulatedStatusItem> m_foreignMenuItem;
    uint64_t m_foreignMenuSerial = 0;
    std::unique_ptr<SimulatedAccessibility> m_accessibility;
    std::unique_ptr<SimulatedEventPosting> m_eventPosting;
    SimulatedWindowSystem* m_windowSystem = nullptr;
    /// Positions a scenario wrote into the program's defaults, taken back by the next load.
    /// What the current scenario wrote into this program's defaults.
    std::map<std::string, platform::PropertyValue> m_seededDefaults;
    std::vector<platform::Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tovalin::sim
