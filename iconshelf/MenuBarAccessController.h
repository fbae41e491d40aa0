#pragma once

#include "iconshelf/AccessibleStatusItem.h"
#include "iconshelf/MenuBarAccessModel.h"
#include "iconshelf/MenuBarDiscoverySession.h"
#include "model/MenuBarAppItem.h"
#include "platform/Event.h"
#include "platform/Liveness.h"
#include "platform/Signal.h"
#include "platform/Window.h"
#include "platform/WorkItem.h"
#include "statusbar/IconShelfSeam.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovalin {

class Environment;
class ExternalMenuAccessSession;

/// The one controller of the Icon Shelf (`MenuBarAccessController::shared()`): it owns the
/// shelf's model and its panel, borrows the bar from the status bar controller while the panel
/// is open, places the panel right-aligned under the arrow on every change of the model, handles
/// the panel's keys, closes it on clicks elsewhere, keeps the list fresh while it is open and
/// hands the bar back when it closes. It also opens items' menus (activation and recovery) and
/// runs "Show All & Identify" (discovery). Main thread.
///
/// One thing, several names: the Icon Shelf is the user's word for it; its types are named
/// MenuBarAccess (this controller, its model, panel, tier and view); the bar calls the shelf's
/// hold on it the icon bar access (`StatusBarController::beginIconBarAccess`,
/// `iconBarAccessActive`); and its search, `DrawerSearch`, calls the same shelf the drawer.
///
/// Member definitions are spread over files by concern: MenuBarAccessController.cpp
/// (construction, observers, opening, closing), MenuBarAccessControllerPanel.cpp (the panel, its
/// size and place, keys, outside clicks), MenuBarAccessControllerActivation.cpp and
/// MenuBarAccessControllerDiscovery.cpp.
class MenuBarAccessController final : public IconShelfSeam {
public:
    /// How often the Accessibility permission is read while the shelf is open, seconds.
    static constexpr double permissionPollInterval = 1.0;
    /// A burst of launches and quits gives one rescan this long after the last of them, seconds.
    static constexpr double launchRescanDelay = 0.5;

    explicit MenuBarAccessController(Environment& env);
    ~MenuBarAccessController() override;
    MenuBarAccessController(const MenuBarAccessController&) = delete;
    MenuBarAccessController& operator=(const MenuBarAccessController&) = delete;

    static MenuBarAccessController& shared();

    MenuBarAccessModel& model() { return *m_model; }
    const MenuBarAccessModel& model() const { return *m_model; }

    bool active() const override { return m_active; }
    /// Opens the shelf, or refreshes the open one; a tier first selects that filter and clears
    /// the search. Nothing opens when the bar refuses to lend itself.
    void show(std::optional<MenuBarAccessTier> tier) override;
    void close() override;
    /// Makes the panel's content ahead of the first opening, which then only hosts it: the
    /// program calls this in an idle turn after start-up, so the first click does not wait for
    /// the content's making (Qt's fonts loaded, its first text laid out). Nothing once made, or
    /// once the shelf has opened.
    void prepareContent();

    /// Sizes and places the open panel; nothing while closed or without a screen.
    void resizePanel();
    /// Re-titles the panel for the current language and sizes it again.
    void updateTitle();
    /// The panel's close request: closes the shelf; the panel itself is only ordered out.
    bool windowShouldClose();
    /// "Organize": closes the shelf and opens the preferences on their Menu Bar Items tab.
    void organizeInPreferences();

    // --- Activation and recovery (MenuBarAccessControllerActivation.cpp) ---------------------------
    /// Opens the menu of the keyboard-selected item, else of the first listed one.
    void activateSelection();
    /// Opens the item's menu: reveals its owner when the native engine hides it, hides the
    /// panel, runs the item action and closes the shelf once the menu is open; a refusal brings
    /// the panel back with the error line.
    void activate(const AccessibleStatusItem& item);
    /// Finds the menu-bar item of an application the scan listed nothing of: reveals it, rescans
    /// up to three times, and opens the item when exactly one of the application's is found.
    void recover(const MenuBarAppItem& app);

    // --- Discovery (MenuBarAccessControllerDiscovery.cpp) -----------------------------------------
    /// "Show All & Identify": reveals hidden items so the scan can read them, then folds the bar.
    void discoverHiddenItems();
    MenuBarDiscoverySession& discoverySession();

    // --- Read by the view and by tests ------------------------------------------------------------
    /// Null until the shelf first opened; then kept for the run.
    std::shared_ptr<platform::Window> panel() const { return m_panel; }
    /// The content `prepareContent` made, until the first opening hosts it.
    bool contentPrepared() const { return m_preparedContent != nullptr; }
    /// The session of a menu the shelf opened is kept (it ends the external-menu access).
    bool holdsMenuAccess() const { return m_menuAccess != nullptr; }
    /// An item activation or recovery is in flight.
    bool activating() const { return m_activating; }
    /// Seconds of system uptime when the shelf last opened.
    double openedAt() const { return m_openedAt; }
    /// A delayed rescan waits in the one slot for it.
    bool rescanPending() const { return m_catalogReload.isPending(); }

private:
    void observeEnvironment();
    void rescan();
    void stopMenuAccess();
    void scheduleLaunchRescan();
    void installMonitors();
    void removeMonitors();
    void buildPanel();
    /// Shows or hides the panel; the notices under the arrow make way for it either way.
    void orderPanelFront();
    void orderPanelOut();
    std::optional<platform::Event> handleKeyDown(const platform::Event& event);
    void handleLocalMouseDown(const platform::Event& event);
    void handleGlobalMouseDown(const platform::Event& event);
    /// The rules both mouse monitors share: the program's own synthesized clicks, and the click
    /// that opened the shelf, never close it.
    bool ignoresClick(const platform::Event& event) const;
    void performRevealed(const AccessibleStatusItem& item);
    void scanRecovered(const std::string& bundleID, int token, size_t attempt);
    void finishRecoveryFailure();
    /// The stored work of an activation or recovery still counts: the shelf is open, one is in
    /// flight and no newer one (nor a close) has happened since `token` was taken.
    bool activationIsCurrent(int token) const;
    std::unique_ptr<MenuBarDiscoverySession> makeDiscoverySession();
    void discoveryFinished(MenuBarDiscoverySession::Outcome outcome);

    Environment& m_env;
    std::unique_ptr<MenuBarAccessModel> m_model;
    std::shared_ptr<platform::Window> m_panel;
    /// The notices under the arrow make way for the panel by themselves (`UnderArrowPanels`).
    platform::Subscription m_noticesKeepClear;
    /// Made by `prepareContent`, taken by `buildPanel`.
    std::shared_ptr<platform::View> m_preparedContent;
    bool m_active = false;
    double m_openedAt = 0;
    bool m_activating = false;
    platform::WorkSlot m_recoveryDeadline;
    platform::Subscription m_outsideMonitor;
    platform::Subscription m_keyboardMonitor;
    platform::Subscription m_localOutsideMonitor;
    platform::Subscription m_sizeObserver;
    /// Other running applications decide whether the pending-applications menu takes room.
    platform::Subscription m_pendingMenuObserver;
    platform::WorkSlot m_permissionTimer;
    std::vector<platform::Subscription> m_tierObservers;
    std::vector<platform::Subscription> m_environmentObservers;
    platform::Subscription m_languageObserver;
    /// The one pending delayed rescan: the debounce of launches and quits, or a recovery's wait.
    platform::WorkSlot m_catalogReload;
    /// What a recovery does with its next scan; whichever rescan comes next carries it.
    std::function<void()> m_recoveryScan;
    /// Watches the menu opened from the shelf until it closes.
    std::shared_ptr<ExternalMenuAccessSession> m_menuAccess;
    std::unique_ptr<MenuBarDiscoverySession> m_discoverySession;
    int m_activationGeneration = 0;
    platform::Liveness m_liveness;
};

} // namespace tovalin
