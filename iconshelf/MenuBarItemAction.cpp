/*
 * Carries out the action on one chosen status item away from the main thread and reports the
 * outcome there as one yes or no. `perform` displaces any earlier action and queues `runAction`,
 * which finds the item again through `resolve`, sends it press or show-menu, and falls back to a
 * synthetic click when these are unsupported. The link between the threads is the result holder: a
 * run is current while the model still stores that run's holder. Cancellation is cooperative, so
 * the worker asks about it between its slow steps.
 */
#include "iconshelf/MenuBarAccessModel.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "iconshelf/ExternalMenuAccessSession.h"
#include "iconshelf/MenuBarAccessPolicy.h"
#include "iconshelf/MenuBarAccessScan.h"
#include "iconshelf/NativeStatusItemClick.h"
#include "model/TextCase.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace tovalin {

namespace {

using platform::AXElement;
using platform::AXError;
using platform::axValueAs;
namespace AX = platform::AX;

std::string flag(bool value)
{
    return value ? "true" : "false";
}

} // namespace

/// What one action's work needs; the model, its operation and its holder only weakly.
struct MenuBarAccessModel::ActionWork {
    // A plain reference, so the environment must outlive queued work; unlike the model it has no
    // liveness token here.
    Environment& env;
    // May dangle once the model is gone, so it is followed only on the main thread after
    // `modelAlive` has said yes.
    MenuBarAccessModel* model;
    platform::Liveness::Token modelAlive;
    std::weak_ptr<MenuBarActionResult> result;
    AccessibleStatusItem item;
    int knownOwnerCount = 0;
    WillPerform willPerform;
};

void MenuBarAccessModel::perform(const AccessibleStatusItem& item, WillPerform willPerform, ActionCompletion completion)
{
    // The old work stays stored until replaced; cancelled, it stops at its next check.
    m_actionOperation.cancel();
    // The new holder is stored before the old completion runs, so a completion that calls
    // `perform` again displaces this action in the ordinary way.
    auto result = std::make_shared<MenuBarActionResult>(std::move(completion));
    auto previous = std::exchange(m_actionResult, result);
    if (previous) {
        // The displaced caller hears false here. The old worker's own report is dropped later,
        // because its holder is no longer the stored one.
        if (auto superseded = previous->take())
            superseded(false);
    }
    // The superseded caller may have started or cancelled another action meanwhile.
    if (m_actionResult != result)
        return;
    const std::string owner = item.ownerID();
    // Counted now because the item list belongs to the main thread. If the model lists three items
    // of this owner, `resolve` is given 3 to weigh against the candidates it finds.
    const auto knownOwnerCount = static_cast<int>(std::count_if(
        items().begin(), items().end(), [&](const AccessibleStatusItem& i) { return i.ownerID() == owner; }));
    ActionWork work{m_env, this, m_liveness.token(), result, item, knownOwnerCount, std::move(willPerform)};
    // The lambda does not capture `this`; the worker reaches the model through the guarded fields
    // of `work`.
    m_actionOperation
        = m_actionQueue->async([work = std::move(work)](const platform::WorkItem& self) { runAction(work, self); });
}

// Must run off the main thread, since it sleeps and waits synchronously for the main queue. A run
// that is cancelled while resolving returns without a report; later cancellations still reach the
// final hand-off, which tests again whether the run is current.
void MenuBarAccessModel::runAction(const ActionWork& work, const platform::WorkItem& self)
{
    auto& env = work.env;
    auto& accessibility = env.accessibility();
    auto& clock = env.clock();
    auto& mainQueue = env.mainQueue();
    const auto live = [&] { return work.modelAlive.alive() && !self.isCancelled(); };
    // Only read on the main thread, where the model's fields live.
    const auto stillCurrent = [&] {
        const auto holder = work.result.lock();
        return work.modelAlive.alive() && holder && work.model->m_actionResult == holder;
    };

    std::optional<AXElement> element;
    for (int attempt = 0; attempt < resolveAttempts; ++attempt) {
        if (!live())
            return;
        element = resolve(env, work.item, work.knownOwnerCount);
        if (element)
            break;
        // Waits fall between tries and not after the last, so n tries cost n - 1 waits.
        if (attempt + 1 < resolveAttempts)
            clock.sleep(resolveRetryWait);
    }

    bool ready = false;
    std::vector<std::string> actionNames;
    if (element) {
        const auto names = accessibility.copyActionNames(*element);
        if (names.error == AXError::success)
            actionNames = names.names;
        // One main-thread turn covers the check and `willPerform`, so no other action can slip in
        // between. `willPerform` comes last and is not called for a stale run; its false keeps the
        // item untouched.
        mainQueue.sync([&] { ready = stillCurrent() && live() && work.willPerform(*element); });
    }

    const double start = clock.uptime();
    if (element && ready)
        accessibility.setMessagingTimeout(*element, actionMessagingTimeout);
    // Press goes first when the item lists it. An unreadable list stays empty and so puts
    // show-menu first.
    const bool pressFirst = std::find(actionNames.begin(), actionNames.end(), AX::press) != actionNames.end();
    const std::array<std::string_view, 2> order
        = pressFirst ? std::array{AX::press, AX::showMenu} : std::array{AX::showMenu, AX::press};

    std::optional<std::string_view> lastAction;
    int lastCode = -1;
    bool menuVisible = false;
    if (ready) {
        // Only an unsupported reply leads to the second action, since any other reply may mean
        // that the item has already reacted. Press unsupported, then show-menu returning 0, ends
        // with `lastCode` 0 and is accepted.
        for (const auto action : order) {
            if (!live())
                break;
            const auto code = platform::rawValue(accessibility.performAction(*element, action));
            MenuBarLog::log("iconShelf attempt bundle=" + work.item.entry.bundleID + " action=" + std::string(action)
                + " result=" + std::to_string(code));
            lastAction = action;
            lastCode = code;
            if (code == platform::rawValue(AXError::actionUnsupported))
                continue;
            // This code can also come back when the application does not answer in time, for
            // instance while its menu is open, so a visible menu decides.
            if (code == platform::rawValue(AXError::cannotComplete))
                menuVisible = ExternalMenuAccessSession::visibleMenu(accessibility, *element);
            break;
        }
    }
    bool accepted = (lastAction && lastCode == 0) || menuVisible;
    // Also reached when a cancellation stopped the loop after one unsupported reply; the callback
    // then keeps the click from being sent.
    if (element && lastAction && !accepted && lastCode == platform::rawValue(AXError::actionUnsupported)) {
        accepted = NativeStatusItemClick::perform(env, *element, [&] { return ready && live(); });
    }
    MenuBarLog::log("iconShelf action resolved=" + flag(element.has_value()) + " ready=" + flag(ready)
        + " action=" + std::string(lastAction.value_or("none")) + " result=" + std::to_string(lastCode)
        + " menuVisible=" + flag(menuVisible) + " accepted=" + flag(accepted)
        + " elapsedMs=" + std::to_string(LogNumber::truncated((clock.uptime() - start) * 1000.0)));

    mainQueue.async([model = work.model, alive = work.modelAlive, weakResult = work.result, accepted] {
        const auto holder = weakResult.lock();
        if (!alive.alive() || !holder || model->m_actionResult != holder)
            return;
        // Both fields are cleared before the completion runs, so that an action started by the
        // completion is not wiped out.
        model->m_actionResult.reset();
        model->m_actionOperation = platform::WorkItem();
        if (auto completion = holder->take())
            completion(accepted);
    });
}

std::optional<AXElement> MenuBarAccessModel::resolve(
    Environment& env, const AccessibleStatusItem& item, int knownOwnerCount)
{
    auto& accessibility = env.accessibility();
    const auto pid = accessibility.pid(item.element);
    if (pid.error != AXError::success)
        return std::nullopt;
    std::optional<platform::RunningApplication> app;
    env.mainQueue().sync([&] { app = env.workspace().runningApplication(pid.pid); });
    // Process IDs are reused, so the bundle identifier must match too, or the action could go to
    // another program.
    if (!app || app->isTerminated || !app->bundleIdentifier
        || TextCase::lowercased(*app->bundleIdentifier) != TextCase::lowercased(item.entry.bundleID))
        return std::nullopt;

    AXElement appElement = accessibility.applicationElement(pid.pid);
    accessibility.setMessagingTimeout(appElement, resolveMessagingTimeout);
    const auto extras = accessibility.copyAttribute(appElement, AX::extrasMenuBar);
    auto extrasBar = extras.error == AXError::success ? axValueAs<AXElement>(extras.value) : std::nullopt;
    if (!extrasBar)
        return std::nullopt;
    // A reference read from another carries the system's default timeout.
    accessibility.setMessagingTimeout(*extrasBar, resolveMessagingTimeout);
    std::vector<AXElement> candidates;
    for (auto& child : platform::axChildren(accessibility, *extrasBar)) {
        accessibility.setMessagingTimeout(child, resolveMessagingTimeout);
        const auto role = MenuBarAccessScan::readText(accessibility, child, AX::role);
        if (role && (*role == AX::roleMenuBarItem || *role == AX::roleButton))
            candidates.push_back(child);
    }
    // The same reference is the surest match and spares reading identifiers and titles.
    for (const auto& candidate : candidates) {
        if (candidate == item.element)
            return candidate;
    }
    // Both lists run parallel to `candidates`, which is what lets the matched index pick the
    // element.
    std::vector<std::optional<std::string>> identifiers;
    std::vector<std::string> titles;
    for (const auto& candidate : candidates) {
        identifiers.push_back(MenuBarAccessScan::readText(accessibility, candidate, AX::identifier));
        titles.push_back(MenuBarAccessScan::itemTitle(accessibility, candidate));
    }
    const auto index = MenuBarAccessPolicy::matchingItemIndex(
        item.accessibilityID, item.entry.title, knownOwnerCount, identifiers, titles);
    if (!index)
        return std::nullopt;
    return candidates[*index];
}

} // namespace tovalin
