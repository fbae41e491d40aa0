#include "iconshelf/MenuBarAccessController.h"

#include "app/Environment.h"
#include "iconshelf/ExternalMenuAccessSession.h"
#include "iconshelf/MenuBarAccessPolicy.h"
#include "model/ItemCategory.h"
#include "model/MenuBarVisibilityPolicy.h"
#include "model/NativeVisibilityEngine.h"
#include "model/TextCase.h"
#include "statusbar/StatusBarController.h"

namespace tovalin {

namespace {

constexpr double kRecoveryDeadline = 8.0;

// An item belongs to the application when its bundle is the application's or one of its family.
bool belongsTo(const AccessibleStatusItem& item, std::string_view bundleID)
{
    const MenuBarVisibilityPolicy::SavedTiers probe{{TextCase::lowercased(item.entry.bundleID), "hidden"}};
    const auto raw = MenuBarVisibilityPolicy::lookupRaw(bundleID, probe);
    return raw && ItemCategories::fromRaw(*raw).has_value();
}

} // namespace

bool MenuBarAccessController::activationIsCurrent(int token) const
{
    return m_active && m_activating && m_activationGeneration == token;
}

// --- Activation -------------------------------------------------------------------------------------

void MenuBarAccessController::activateSelection()
{
    const auto shown = m_model->filtered();
    if (shown.empty())
        return;
    const AccessibleStatusItem* chosen = shown.front();
    for (const auto* item : shown) {
        if (item->id() == m_model->keyboardSelectionID()) {
            chosen = item;
            break;
        }
    }
    activate(AccessibleStatusItem(*chosen));
}

void MenuBarAccessController::activate(const AccessibleStatusItem& item)
{
    if (!m_active || m_activating || discoverySession().isRunning())
        return;
    m_activating = true;
    const int token = ++m_activationGeneration;
    stopMenuAccess();
    auto& bar = StatusBarController::shared();
    bar.beginExternalMenuAccess();
    // With the native engine the owner's items join the allow-list first; the separators leave
    // the bar as it is and the answer is true at once.
    bar.revealExternalMenuItem(item.entry.bundleID, [this, alive = m_liveness.token(), token, item](bool revealed) {
        if (!alive.alive() || !activationIsCurrent(token))
            return;
        if (revealed) {
            performRevealed(item);
            return;
        }
        m_activating = false;
        StatusBarController::shared().endExternalMenuAccess();
        m_model->setErrorKey("iconbar.action_failed");
    });
}

void MenuBarAccessController::performRevealed(const AccessibleStatusItem& item)
{
    // The session made at the hand-off, shared by the two callbacks of this one action.
    auto holder = std::make_shared<std::shared_ptr<ExternalMenuAccessSession>>();
    auto alive = m_liveness.token();
    auto willPerform = [this, alive, holder](const platform::AXElement& element) {
        if (!alive.alive() || !m_active || !m_activating)
            return false;
        auto& bar = StatusBarController::shared();
        *holder = std::make_shared<ExternalMenuAccessSession>(
            m_env, element, ExternalMenuAccessSession::endingCurrentAccess(bar));
        m_menuAccess = *holder;
        // The shelf stays logically open until the action's outcome is known.
        orderPanelOut();
        return true;
    };
    auto completion = [this, alive, holder](bool accepted) {
        if (!alive.alive()) {
            if (*holder)
                (*holder)->stop();
            return;
        }
        if (accepted) {
            // The session ends the external-menu access once the opened menu closes.
            if (m_active)
                close();
            return;
        }
        if (*holder)
            (*holder)->stop();
        if (m_menuAccess == *holder)
            m_menuAccess.reset();
        StatusBarController::shared().endExternalMenuAccess();
        if (!m_active)
            return;
        m_activating = false;
        orderPanelFront();
        // A trusted rescan clears the error line as it starts, so the line is set after it.
        rescan();
        m_model->setErrorKey("iconbar.action_failed");
    };
    m_model->perform(item, std::move(willPerform), std::move(completion));
}

// --- Recovery ---------------------------------------------------------------------------------------

void MenuBarAccessController::recover(const MenuBarAppItem& app)
{
    if (!m_active || m_activating || discoverySession().isRunning())
        return;
    m_activating = true;
    const int token = ++m_activationGeneration;
    stopMenuAccess();
    auto alive = m_liveness.token();
    m_recoveryDeadline.replace(m_env.mainQueue().asyncAfter(kRecoveryDeadline, [this, alive, token] {
        if (!alive.alive() || !activationIsCurrent(token))
            return;
        ++m_activationGeneration; // drops the scan in flight
        m_model->cancel();
        finishRecoveryFailure();
    }));
    auto& bar = StatusBarController::shared();
    bar.beginExternalMenuAccess();
    bar.revealExternalMenuItem(app.bundleId(), [this, alive, token, bundleID = app.bundleId()](bool revealed) {
        if (!alive.alive() || !m_active || m_activationGeneration != token)
            return;
        if (revealed)
            scanRecovered(bundleID, token, 0);
        else
            finishRecoveryFailure();
    });
}

void MenuBarAccessController::scanRecovered(const std::string& bundleID, int token, size_t attempt)
{
    auto alive = m_liveness.token();
    // Whichever rescan runs next delivers the recovery's result, also one a launch or quit put in
    // the slot in place of this wait: the recovery never loses its scan to it.
    m_recoveryScan = [this, alive, bundleID, token, attempt] {
        if (!alive.alive() || !activationIsCurrent(token))
            return;
        std::vector<const AccessibleStatusItem*> candidates;
        for (const auto& item : m_model->items())
            if (belongsTo(item, bundleID))
                candidates.push_back(&item);
        if (candidates.size() == 1) {
            m_recoveryDeadline.cancel();
            performRevealed(AccessibleStatusItem(*candidates.front()));
        } else if (candidates.empty()) {
            if (attempt + 1 >= MenuBarAccessPolicy::discoveryScanDelays.size())
                finishRecoveryFailure();
            else
                scanRecovered(bundleID, token, attempt + 1);
        } else {
            // The shelf lists them all now: the user picks one.
            m_recoveryDeadline.cancel();
            m_recoveryScan = nullptr;
            m_activating = false;
            StatusBarController::shared().endExternalMenuAccess();
        }
    };
    m_catalogReload.replace(
        m_env.mainQueue().asyncAfter(MenuBarAccessPolicy::discoveryScanDelays[attempt], [this, alive, token] {
            if (alive.alive() && activationIsCurrent(token))
                rescan();
        }));
}

void MenuBarAccessController::finishRecoveryFailure()
{
    m_recoveryDeadline.cancel();
    m_catalogReload.cancel();
    m_recoveryScan = nullptr;
    m_activating = false;
    StatusBarController::shared().endExternalMenuAccess();
    m_model->setErrorKey("iconbar.not_found");
}

} // namespace tovalin
