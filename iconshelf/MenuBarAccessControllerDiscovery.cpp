/*
 * Reveals hidden items so that a scan can list them, then folds the bar again. The session object
 * decides the sequence and reaches the program through the four callbacks wired here: delay,
 * reveal, scan and finish. `discoverHiddenItems` readies the model and the bar and starts the
 * session; `discoveryFinished` puts both back, whatever the outcome.
 */
#include "iconshelf/MenuBarAccessController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "calibration/CollapseReason.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"

namespace tovalin {

MenuBarDiscoverySession& MenuBarAccessController::discoverySession()
{
    if (!m_discoverySession)
        m_discoverySession = makeDiscoverySession();
    return *m_discoverySession;
}

std::unique_ptr<MenuBarDiscoverySession> MenuBarAccessController::makeDiscoverySession()
{
    auto token = m_liveness.token();
    auto schedule = [this, token](double seconds, std::function<void()> work) -> std::function<void()> {
        // The caller gets something it can call in either case; here there is no delay to cancel.
        if (!token.alive())
            return [] {};
        auto item = m_env.mainQueue().asyncAfter(seconds, std::move(work));
        return [item] { item.cancel(); };
    };
    auto reveal = [token](const std::string& owner, std::function<void(bool)> done) {
        if (!token.alive())
            return;
        MenuBarLog::log("iconShelf discovery revealing owner=" + owner);
        // Without the native engine the bar is fully open already and this answers true at once.
        StatusBarController::shared().revealExternalMenuItem(owner, std::move(done));
    };
    auto scan = [this, token](std::function<void()> completion) {
        // Items read while one owner was revealed stay listed once it is hidden again.
        if (token.alive())
            m_model->refresh(true, true, std::move(completion));
    };
    auto finished = [this, token](MenuBarDiscoverySession::Outcome outcome) {
        if (token.alive())
            discoveryFinished(outcome);
    };
    return std::make_unique<MenuBarDiscoverySession>(
        std::move(schedule), std::move(reveal), std::move(scan), std::move(finished));
}

void MenuBarAccessController::discoverHiddenItems()
{
    if (!m_active || discoverySession().isRunning() || m_activating)
        return;
    // A waiting rescan or a scan in flight is a plain one, which does not ask to keep items found
    // under earlier reveals, so both are dropped before discovery starts.
    m_catalogReload.cancel();
    m_model->cancel();
    m_model->setDiscovering(true);
    m_model->setErrorKey(std::nullopt);
    auto& bar = StatusBarController::shared();
    if (!NativeVisibilityEngine::shared().isAvailable()) {
        bar.expandBar(true, false);
        discoverySession().start(std::nullopt);
        return;
    }
    std::vector<std::string> owners;
    // Only running applications with a saved tier are revealed. When none qualifies the list is
    // empty but present, unlike the `nullopt` passed above when the native engine is unavailable.
    for (const auto& app : StatusItemManager::shared().items())
        if (app->isRunning() && app->hasSavedTier())
            owners.push_back(app->bundleId());
    bar.beginExternalMenuAccess();
    discoverySession().start(std::move(owners));
}

void MenuBarAccessController::discoveryFinished(MenuBarDiscoverySession::Outcome outcome)
{
    m_model->cancel();
    m_model->setDiscovering(false);
    auto& bar = StatusBarController::shared();
    bar.endExternalMenuAccess();
    bar.collapseBar(CollapseReason::iconShelfDiscovery);
    MenuBarLog::log("iconShelf discovery finished outcome=" + std::string(MenuBarDiscoverySession::name(outcome))
        + " total=" + std::to_string(m_model->items().size()));
    const bool overdue
        = outcome == MenuBarDiscoverySession::Outcome::failed || outcome == MenuBarDiscoverySession::Outcome::timedOut;
    // A cancelled run shows no error. `close` clears `m_active` before it ends the session, so a
    // shelf that is going away gets no error line either.
    if (m_active && overdue)
        m_model->setErrorKey("iconbar.discover_timeout");
}

} // namespace tovalin
