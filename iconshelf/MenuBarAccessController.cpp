/*
 * Opens and closes the shelf and keeps its list fresh in between. `show` borrows the bar, builds
 * the panel on first use, marks the shelf active, then scans and listens for input; `close` takes
 * these steps back and returns the bar. Scans started here go through `rescan`, which also hands a
 * waiting recovery its result. Work queued for later tests a liveness token before it touches the
 * controller.
 */
#include "iconshelf/MenuBarAccessController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "app/PreferenceTab.h"
#include "app/UnderArrowPanels.h"
#include "iconshelf/ExternalMenuAccessSession.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"
#include "statusbar/StatusBarController.h"

namespace tovalin {

MenuBarAccessController::MenuBarAccessController(Environment& env)
    : m_env(env)
    , m_model(std::make_unique<MenuBarAccessModel>(env))
    , m_noticesKeepClear(UnderArrowPanels::shared().watch([this] { return m_panel; }))
{
    auto& center = m_env.notifications();
    // What the shelf shows depends on the saved tiers and the catalog, which live elsewhere.
    for (auto name : {NotificationNames::itemCategoryDidChange, NotificationNames::menuBarCatalogDidChange})
        m_tierObservers.push_back(center.addMainQueueObserver(
            std::string(name), [this, token = m_liveness.token()](const platform::Notification&) {
                if (token.alive())
                    m_model->announceChange();
            }));
    // Announced before the change is stored: the resize reads the model on a later turn.
    m_sizeObserver = m_model->onWillChange([this, token = m_liveness.token()] {
        m_env.mainQueue().async([this, token] {
            if (token.alive())
                resizePanel();
        });
    });
    observeEnvironment();
    m_languageObserver = center.addMainQueueObserver(std::string(NotificationNames::appLanguageDidChange),
        [this, token = m_liveness.token()](const platform::Notification&) {
            if (token.alive())
                updateTitle();
        });
}

MenuBarAccessController::~MenuBarAccessController()
{
    removeMonitors();
    // Going with the program: nothing makes way any more.
    m_noticesKeepClear.reset();
    if (m_panel)
        m_panel->orderOut();
}

MenuBarAccessController& MenuBarAccessController::shared()
{
    return Environment::current().shared<MenuBarAccessController>();
}

void MenuBarAccessController::observeEnvironment()
{
    auto& center = m_env.notifications();
    auto& workspace = m_env.workspace().notificationCenter();
    auto token = m_liveness.token();
    m_environmentObservers.push_back(center.addMainQueueObserver(
        std::string(platform::kScreenParametersDidChange), [this, token](const platform::Notification&) {
            if (!token.alive() || !m_active)
                return;
            resizePanel();
            if (!discoverySession().isRunning())
                rescan();
        }));
    m_environmentObservers.push_back(workspace.addMainQueueObserver(
        std::string(platform::kWorkspaceActiveSpaceDidChange), [this, token](const platform::Notification&) {
            if (!token.alive())
                return;
            close();
            // A menu opened from the shelf does not outlive a change of Space either.
            stopMenuAccess();
        }));
    for (auto name : {platform::kWorkspaceDidLaunchApplication, platform::kWorkspaceDidTerminateApplication})
        m_environmentObservers.push_back(
            workspace.addMainQueueObserver(std::string(name), [this, token](const platform::Notification&) {
                if (token.alive())
                    scheduleLaunchRescan();
            }));
}

void MenuBarAccessController::rescan()
{
    if (!m_recoveryScan) {
        m_model->refresh(true, false);
        return;
    }
    m_model->refresh(true, false, [this, token = m_liveness.token()] {
        if (!token.alive())
            return;
        // The slot is emptied before the call because the recovery may store its next attempt
        // there through `scanRecovered`; clearing it afterwards would lose that attempt.
        if (auto recoveryScan = std::exchange(m_recoveryScan, nullptr))
            recoveryScan();
    });
}

void MenuBarAccessController::stopMenuAccess()
{
    // The member is emptied first, so code reached from the end handler sees no held session,
    // while the local pointer keeps the session alive until `stop` returns.
    if (auto session = std::exchange(m_menuAccess, nullptr))
        session->stop();
}

void MenuBarAccessController::scheduleLaunchRescan()
{
    if (!m_active || discoverySession().isRunning())
        return;
    // Replacing the waiting work restarts the delay: launches at 0.0 s and 0.3 s give one rescan,
    // at 0.8 s. The shelf may close meanwhile, hence the second look at `m_active`.
    m_catalogReload.replace(m_env.mainQueue().asyncAfter(launchRescanDelay, [this, token = m_liveness.token()] {
        if (token.alive() && m_active)
            rescan();
    }));
}

// --- Opening and closing --------------------------------------------------------------------------

void MenuBarAccessController::show(std::optional<MenuBarAccessTier> tier)
{
    // A running discovery has to end before the bar is borrowed below: its end handler,
    // `discoveryFinished`, ends the external-menu access and collapses the bar.
    discoverySession().finish(MenuBarDiscoverySession::Outcome::cancelled);
    // An activation in flight is abandoned: the shelf opens afresh.
    if (m_activating)
        close();
    if (tier) {
        m_model->setSelectedTier(*tier);
        m_model->setQuery("");
        m_model->setKeyboardSelectionID(std::nullopt);
        m_model->setSearchExpanded(false);
    }
    stopMenuAccess();

    // On a refusal nothing is built or marked active. A shelf that was already open stays open,
    // with a given tier already applied to its model.
    if (!StatusBarController::shared().beginIconBarAccess())
        return;
    if (!m_panel)
        buildPanel();
    if (!m_active) {
        m_model->setQuery("");
        m_model->setKeyboardSelectionID(std::nullopt);
        m_model->setSearchExpanded(false);
    }
    m_active = true;
    m_openedAt = m_env.clock().uptime();
    m_activating = false;

    m_permissionTimer.replace(
        m_env.mainQueue().scheduleRepeating(permissionPollInterval, [this, token = m_liveness.token()] {
            if (token.alive() && m_env.accessibility().isProcessTrusted() != m_model->trusted())
                rescan();
        }));

    // `resizePanel` does nothing until `m_active` is set, and the panel gets its size and place
    // before it comes to the front.
    resizePanel();
    m_panel->setTitle(LocalizationManager::shared().tr("iconbar.title"));
    resizePanel();
    orderPanelFront();
    rescan();
    Diag::log("iconShelf opened");
    installMonitors();
}

void MenuBarAccessController::close()
{
    if (!m_active)
        return;
    // Cleared first, so a nested `close` returns at once and handlers run from here see a closed
    // shelf.
    m_active = false;
    // Reveal and recovery callbacks still out hold the older number: one started as 4 now finds 5
    // and gives up. `m_active` alone would not stop them, since the shelf may be open again when
    // they answer.
    ++m_activationGeneration;
    discoverySession().finish(MenuBarDiscoverySession::Outcome::cancelled);
    m_recoveryDeadline.cancel();
    m_recoveryScan = nullptr;
    auto& bar = StatusBarController::shared();
    // An activation that has not handed a menu over yet has nobody else to end its access.
    if (m_activating && !m_menuAccess)
        bar.endExternalMenuAccess();
    m_activating = false;
    Diag::log("iconShelf closed");
    m_permissionTimer.cancel();
    m_catalogReload.cancel();
    m_model->cancel();
    orderPanelOut();
    removeMonitors();
    // `m_menuAccess` stays held: after a successful activation that session outlives the shelf and
    // ends the external-menu access when the menu closes.
    bar.endIconBarAccess();
}

void MenuBarAccessController::organizeInPreferences()
{
    close();
    PreferenceTabs::select(m_env.defaults(), PreferenceTab::items);
    StatusBarController::shared().openPreferences();
}

void MenuBarAccessController::updateTitle()
{
    if (m_panel)
        m_panel->setTitle(LocalizationManager::shared().tr("iconbar.title"));
    resizePanel();
}

bool MenuBarAccessController::windowShouldClose()
{
    close();
    // Refusing the close keeps the window for the next `show`; `close` has already ordered it out.
    return false;
}

} // namespace tovalin
