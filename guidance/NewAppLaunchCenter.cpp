/*
 * Decides for a reported launch whether and when its notice shows, and runs the notices one after
 * another. noteLaunch either marks the application seen at once or gives it a timed step in
 * m_pendingWork; that step, or a gap change, ends in offer or markSeen. offer feeds m_queue, and
 * present shows an entry on the panel. The dismiss timer and both buttons lead on to presentNext,
 * but Arrange first sets m_holdingForArrange, which stops the queue from advancing until the hold
 * ends. Timed steps carry a liveness token and do nothing once this object is gone.
 */
#include "guidance/NewAppLaunchCenter.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/TextFormat.h"
#include "app/UnderArrowPanels.h"
#include "guidance/PlacementGuideController.h"
#include "model/NewAppNoticePolicy.h"
#include "model/StatusItemManager.h"
#include "model/TextCase.h"

#include <algorithm>
#include <vector>

namespace tovalin {

using NewAppNoticePolicy::arrangeTimeout;
using NewAppNoticePolicy::launchDebounce;
using NewAppNoticePolicy::regularGapWindow;

namespace {

/// The shortest wait between two looks at a regular application's watch.
constexpr double kMinimumRecheck = 0.05;
/// Between 3 and 10 s a watch is looked at at least this often.
constexpr double kLateRecheck = 0.5;

} // namespace

NewAppLaunchCenter::NewAppLaunchCenter(Environment& env)
    : m_env(env)
    , m_makingWay(UnderArrowPanels::shared().join({[this] { return m_panel; }, [this] { placePanel(); }}))
{
}

NewAppLaunchCenter::~NewAppLaunchCenter()
{
    // Going with the program: nothing makes way any more.
    m_makingWay.reset();
    if (m_panel)
        m_panel->orderOut();
}

NewAppLaunchCenter& NewAppLaunchCenter::shared()
{
    return Environment::current().shared<NewAppLaunchCenter>();
}

// --- Launches and gap changes -----------------------------------------------------------------

void NewAppLaunchCenter::noteLaunch(std::optional<std::string> bundleID, std::optional<std::string> name,
    NewAppActivationKind kind, std::optional<std::string> bundlePath)
{
    // Seen marks, watches and queue entries are all keyed by the identifier, so a launch without
    // one can't be followed.
    if (!bundleID)
        return;
    // Lower case lets launches that report the identifier in different case share one watch and
    // one seen mark.
    const std::string id = TextCase::lowercased(*bundleID);
    if (id.empty())
        return;
    std::string displayName = name ? TextCase::trimmed(*name) : std::string();
    if (displayName.empty())
        displayName = id;

    auto& inventory = StatusItemManager::shared();
    const bool seen = inventory.launchNoticeAlreadySeen(id);
    if (inventory.noticesEnabled() && !seen
        && NewAppNoticePolicy::isTopLevelApplication(bundlePath, NewAppNoticePolicy::realHomeDirectory())) {
        switch (kind) {
        case NewAppActivationKind::accessory:
            scheduleAccessory(id, displayName);
            return;
        case NewAppActivationKind::regular:
            watchRegular(id, displayName);
            return;
        case NewAppActivationKind::other:
            break;
        }
    }
    // Reached with notices off, for an application already seen or not top level, and for the kind
    // other. Because it is marked seen, switching notices on later doesn't announce it at its next
    // launch.
    markSeen(id);
}

void NewAppLaunchCenter::scheduleAccessory(const std::string& id, const std::string& name)
{
    // Another launch within the 3 s that gets this far replaces the step, so the wait starts over.
    schedule(id, launchDebounce, [this, id, name] {
        m_pendingWork.erase(id);
        // The user may have switched notices off in the meantime.
        if (StatusItemManager::shared().noticesEnabled())
            offer(id, name);
        else
            markSeen(id);
    });
}

void NewAppLaunchCenter::watchRegular(const std::string& id, const std::string& name)
{
    // A relaunch during the watch starts it over: the launch time is new and an earlier gap change
    // is forgotten.
    m_watches[id] = RegularWatch{name, m_env.clock().now(), false};
    schedule(id, regularGapWindow, [this, id] { expireRegular(id); });
}

void NewAppLaunchCenter::expireRegular(const std::string& id)
{
    m_pendingWork.erase(id);
    const auto it = m_watches.find(id);
    if (it == m_watches.end())
        return;
    const double watched = age(it->second);
    settleWatch(id, it->second.gapChanged && watched >= launchDebounce && watched < regularGapWindow);
}

void NewAppLaunchCenter::noteGapChange(double now)
{
    // The identifiers are copied first because settleWatch erases from m_watches, which would
    // invalidate the iterator of a loop over the map itself.
    std::vector<std::string> ids;
    for (const auto& [id, watch] : m_watches)
        ids.push_back(id);
    for (const auto& id : ids) {
        const auto it = m_watches.find(id);
        if (it == m_watches.end())
            continue;
        it->second.gapChanged = true;
        // The launch time came from m_env.clock(), so now must be a reading of the same clock. A
        // change 1 s after the launch is remembered and looked at again 2 s later, when the watch
        // is 3 s old and the notice is offered. A change at 5 s offers it at once; one at 10 s or
        // later only marks the application seen.
        const double watched = now - it->second.launchedAt;
        if (watched >= regularGapWindow)
            settleWatch(id, false);
        else if (watched >= launchDebounce)
            settleWatch(id, true);
        else
            scheduleRecheck(id, std::max(launchDebounce - watched, kMinimumRecheck));
    }
}

void NewAppLaunchCenter::scheduleRecheck(const std::string& id, double delay)
{
    // An identifier has a single slot, so this replaces the expiry step set by watchRegular;
    // recheckRegular therefore has to check the 10 s limit itself.
    schedule(id, delay, [this, id] { recheckRegular(id); });
}

void NewAppLaunchCenter::recheckRegular(const std::string& id)
{
    const auto it = m_watches.find(id);
    if (it == m_watches.end())
        return;
    const double watched = age(it->second);
    if (watched >= regularGapWindow) {
        settleWatch(id, false);
        return;
    }
    if (it->second.gapChanged && watched >= launchDebounce) {
        settleWatch(id, true);
        return;
    }
    // If the step runs a little early, say at 2.98 s, the next look comes after 0.05 s rather than
    // 0.02 s, which keeps the rechecks from crowding.
    scheduleRecheck(id,
        watched >= launchDebounce ? std::min(std::max(regularGapWindow - watched, kMinimumRecheck), kLateRecheck)
                                  : std::max(launchDebounce - watched, kMinimumRecheck));
}

void NewAppLaunchCenter::settleWatch(const std::string& id, bool offerIt)
{
    // The pending step goes first, so a watch settled by a gap change isn't visited again by its
    // timer.
    cancelWork(id);
    const auto it = m_watches.find(id);
    if (it == m_watches.end())
        return;
    // Copied because erasing the watch destroys the name that offer still needs.
    const std::string name = it->second.name;
    m_watches.erase(it);
    if (offerIt)
        offer(id, name);
    else
        markSeen(id);
}

// --- The queue --------------------------------------------------------------------------------

void NewAppLaunchCenter::offer(const std::string& id, const std::string& name)
{
    // Queue entries are bare identifiers, so the name is kept here until present looks it up,
    // which may be several notices later.
    m_names[id] = name;
    if (!m_holdingForArrange) {
        if (const auto shown = m_queue.enqueue(id))
            present(*shown);
        return;
    }
    // Held for Arrange: it waits without showing.
    if (id != m_queue.showing && std::find(m_queue.pending.begin(), m_queue.pending.end(), id) == m_queue.pending.end())
        m_queue.pending.push_back(id);
}

void NewAppLaunchCenter::present(const std::string& id)
{
    const auto named = m_names.find(id);
    const std::string name = named != m_names.end() ? named->second : id;
    // Whatever the user does with the notice, it is not shown again.
    markSeen(id);
    const auto& strings = LocalizationManager::shared();
    showPanel(formatText(strings.tr("new_app_maybe_hidden"), {FormatArg::isolated(name)}),
        strings.tr("new_app_show_arrange"), strings.tr("new_app_ignore"));
}

void NewAppLaunchCenter::presentNext()
{
    // Arrange leaves the clicked notice as the queue's showing entry, so the queue must not move
    // on before the hold ends.
    if (m_holdingForArrange)
        return;
    if (m_queue.pending.empty()) {
        m_queue.showing.reset();
        hidePanel();
        return;
    }
    if (const auto next = m_queue.finishCurrent())
        present(*next);
}

void NewAppLaunchCenter::scheduleNoticeDismiss()
{
    // Replacing the slot restarts the 20 s with each notice, so the timer of an earlier one can't
    // cut the next one short.
    m_dismissWork.replace(
        m_env.mainQueue().asyncAfter(NewAppNoticePolicy::noticeVisibleDuration, [this, token = m_liveness.token()] {
            if (!token.alive() || m_holdingForArrange)
                return;
            hidePanel();
            presentNext();
        }));
}

// --- The buttons ------------------------------------------------------------------------------

void NewAppLaunchCenter::arrangeClicked()
{
    // Set before the guide is touched, so that an application offered while the tour starts waits
    // in the queue instead of showing.
    m_holdingForArrange = true;
    m_dismissWork.cancel();
    hidePanel();

    auto& guide = PlacementGuideController::shared();
    // The serial tells a new tour from a session that was already open. With 4 before and 5 after,
    // a tour started and 5 is held for; with 4 both times none did, so the hold is lifted and the
    // next notice shows.
    const uint64_t before = guide.sessionSerial();
    guide.startSlotTour();
    // Only a tour opened here is held for: a session the guide already had stays the user's.
    if (!guide.hasSession() || guide.sessionSerial() == before) {
        m_holdingForArrange = false;
        presentNext();
        return;
    }
    m_arrangedTour = guide.sessionSerial();
    // Another session replacing the tour ends it as far as the notices go; the guide reports no
    // end for a session it replaces.
    m_tourWatch = guide.onChange([this] {
        const auto& current = PlacementGuideController::shared();
        if (m_holdingForArrange && current.hasSession() && current.sessionSerial() != m_arrangedTour)
            endHold();
    });
    m_arrangeWork.replace(m_env.mainQueue().asyncAfter(arrangeTimeout, [this, token = m_liveness.token()] {
        if (token.alive())
            arrangeTimedOut();
    }));
}

void NewAppLaunchCenter::arrangeTimedOut()
{
    if (!m_holdingForArrange)
        return;
    auto& guide = PlacementGuideController::shared();
    // Only the tour opened by Arrange is confirmed, never another session; if that tour is gone,
    // the hold is ended directly.
    if (guide.hasSession() && guide.sessionSerial() == m_arrangedTour)
        guide.confirm(); // Closing the tour reports its end here.
    else
        noteGuideEnded();
}

void NewAppLaunchCenter::ignoreClicked()
{
    m_dismissWork.cancel();
    hidePanel();
    presentNext();
}

void NewAppLaunchCenter::noteGuideEnded()
{
    if (m_holdingForArrange)
        endHold();
}

void NewAppLaunchCenter::endHold()
{
    // The flag must be cleared before presentNext, which returns at once while it is set. Dropping
    // the watch and the timeout keeps this tour from ending a later hold.
    m_holdingForArrange = false;
    m_arrangedTour.reset();
    m_tourWatch.reset();
    m_arrangeWork.cancel();
    presentNext();
}

// --- Helpers ----------------------------------------------------------------------------------

void NewAppLaunchCenter::schedule(const std::string& id, double delay, std::function<void()> step)
{
    cancelWork(id);
    // The step captures the centre itself, so the token has to be checked before the step runs.
    m_pendingWork[id].replace(m_env.mainQueue().asyncAfter(delay, [token = m_liveness.token(), step = std::move(step)] {
        if (token.alive())
            step();
    }));
}

void NewAppLaunchCenter::cancelWork(const std::string& id)
{
    // Dropping the slot cancels what it holds.
    m_pendingWork.erase(id);
}

void NewAppLaunchCenter::markSeen(const std::string& id)
{
    StatusItemManager::shared().markLaunchNoticeSeen(id);
}

double NewAppLaunchCenter::age(const RegularWatch& watch) const
{
    return m_env.clock().now() - watch.launchedAt;
}

} // namespace tovalin
