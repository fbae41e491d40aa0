/*
 * Puts the app's own menu bar items back in order when they stand wrong. Automatic checks, refused
 * collapses and the user's requests each pass their own conditions and meet in begin(), which
 * applies the launch limit or the rate limit and calls repair(). That rewrites the stored
 * positions, remakes the three items and queues followUp(), which reads the order again and either
 * reports success or may open the anchor guide. m_inFlight spans the time from repair to
 * follow-up. An absent order reading means "cannot tell" and is kept apart from a wrong one
 * throughout.
 */
#include "calibration/OwnOrderRepair.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/LogNumber.h"
#include "app/OnboardingStore.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "calibration/OwnOrderRepairRules.h"
#include "model/NativeVisibilityEngine.h"
#include "model/PlacementGuideSeam.h"
#include "model/StatusItemManager.h"
#include "platform/MainQueue.h"
#include "platform/StatusBar.h"

#include <utility>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;
using OwnItem = CalibrationHost::OwnItem;

namespace {

constexpr double kCheckDelay = 0.6;
constexpr double kFollowUpDelay = 0.5;

// An item with no rectangle yields 0, the value the order policy takes for an item that is not
// laid out.
double rightEdge(const std::optional<platform::Rect>& rect)
{
    return rect ? rect->maxX() : 0;
}

} // namespace

OwnOrderRepair::OwnOrderRepair(Environment& env, CalibrationHost& host, CollapseCalibration& calibration)
    : m_env(env)
    , m_host(host)
    , m_calibration(calibration)
{
}

bool OwnOrderRepair::nativeEngineAvailable() const
{
    return NativeVisibilityEngine::shared().isAvailable();
}

bool OwnOrderRepair::guideOpen() const
{
    return PlacementGuideSeam::shared().hasSession();
}

void OwnOrderRepair::openAnchorGuide(bool userInitiated)
{
    auto& guide = PlacementGuideSeam::shared();
    if (!guide.isShowingAnchorRepair())
        guide.startAnchorRepair(false, userInitiated);
}

// The change is judged before the new reading replaces the remembered one; the other way round,
// right-then-wrong could not be seen. An absent reading leaves the memory alone, so right, absent,
// wrong still counts as a change and frees the automatic offer.
std::optional<bool> OwnOrderRepair::readOrderRemembering()
{
    const auto order = m_host.readOwnItemOrder();
    if (order) {
        // An offer made once is made again only after the order was seen right and then wrong.
        if (Policy::shouldResetAutoOfferAfterOrderChange(m_orderWasCorrect, order))
            m_didAutoOffer = false;
        m_orderWasCorrect = *order;
    }
    return order;
}

void OwnOrderRepair::scheduleCheck()
{
    // The delayed call can outlive this object, so the token is asked before any member is
    // touched.
    m_env.mainQueue().asyncAfter(kCheckDelay, [this, token = m_liveness.token()] {
        if (token.alive())
            considerAutomaticRepair();
    });
}

void OwnOrderRepair::considerAutomaticRepair()
{
    considerAutomaticRepair(std::nullopt);
}

void OwnOrderRepair::considerArrowOutOfPlaceWhileFolded()
{
    // The false passed in stands for the order only where the host's reading is absent. A repair
    // this call starts leaves m_inFlight set, which keeps the guide below from opening over it.
    considerAutomaticRepair(false);
    // Once the launch's automatic repair is spent the user puts the arrow back by hand; folded,
    // they would otherwise have no arrow to click at all.
    if (!m_inFlight && m_didAutomaticThisLaunch && !nativeEngineAvailable())
        openAnchorGuide(false);
}

void OwnOrderRepair::considerAutomaticRepair(std::optional<bool> knownOrder)
{
    if (nativeEngineAvailable() || m_host.startupCollapsePending())
        return;
    auto order = readOrderRemembering();
    // A present reading wins over the caller's. The known order also enters the memory, so a bar
    // last seen right and now folded with its arrow out of place gets the offer back.
    if (knownOrder && !order) {
        if (Policy::shouldResetAutoOfferAfterOrderChange(m_orderWasCorrect, knownOrder))
            m_didAutoOffer = false;
        m_orderWasCorrect = *knownOrder;
        order = knownOrder;
    }
    // With a known order a probe cannot defer, since the order is no longer absent; only the coach
    // can. The flag keeps no order, so the later run starts from a fresh reading.
    if (Policy::shouldDeferAutomaticOwnOrderRepair(
            m_calibration.cliffProbeInFlight(), order, m_didAutomaticThisLaunch, m_host.firstLaunchCoachVisible())) {
        m_pendingAutomatic = true;
        return;
    }
    // An open guide ends the check with the offer still unspent.
    const bool open = guideOpen();
    if (open || !Policy::shouldAutoOfferOrderRepair(m_didAutoOffer, order, open))
        return;
    // Spent before begin() decides, so a refusal there uses up the offer as well, until the order
    // is seen right and then wrong or allowAutomaticOffer() is called.
    m_didAutoOffer = true;
    // knownOrder is handed on rather than order: its presence tells begin() that a folded check
    // asked.
    begin(true, false, knownOrder);
}

void OwnOrderRepair::noteOnboardingCoachFinished()
{
    if (!m_pendingAutomatic)
        return;
    const auto order = m_host.readOwnItemOrder();
    const bool coachVisible = m_host.firstLaunchCoachVisible();
    if (m_didAutomaticThisLaunch) {
        m_pendingAutomatic = false;
        return;
    }
    // Still blocked: the flag stays set for the next call.
    if (coachVisible || (m_calibration.cliffProbeInFlight() && !order))
        return;
    // Cleared first, because the check below may defer again and set it anew. A right or absent
    // order drops the deferral without a repair.
    m_pendingAutomatic = false;
    if (Policy::shouldRunPendingAutomaticOwnOrderRepair(
            true, false, m_calibration.cliffProbeInFlight(), coachVisible, order))
        considerAutomaticRepair();
}

void OwnOrderRepair::considerRepairForUserCollapse()
{
    if (nativeEngineAvailable())
        return;
    const auto order = m_host.readOwnItemOrder();
    const double now = m_env.clock().now();
    const auto sinceLastOffer
        = m_lastUserCollapseOffer ? std::optional<double>(now - *m_lastUserCollapseOffer) : std::nullopt;
    if (!Policy::shouldOfferRepairOnCollapseAttempt(
            sinceLastOffer, order, guideOpen(), Policy::userCollapseRepairInterval))
        return;
    // Stamped before begin(), so a request the rate limit ignores still starts the 600 s wait:
    // after an offer at 100 s, a refused collapse at 500 s does nothing and one at 700 s offers
    // again.
    m_lastUserCollapseOffer = now;
    m_didAutoOffer = true;
    begin(false, true);
}

void OwnOrderRepair::repairMenuBarOrder()
{
    if (nativeEngineAvailable())
        return;
    // Read for its effect on the memory alone; the user's request goes ahead whatever the order
    // says, even right or unreadable.
    readOrderRemembering();
    begin(false, false);
}

// The automatic path needs a wrong order and an unused launch attempt. The other path looks at
// neither and goes by the failures and the time since the last user repair; a repair offered on a
// refused collapse takes it too.
void OwnOrderRepair::begin(bool automatic, bool openedByCollapseAttempt, std::optional<bool> knownOrder)
{
    if (nativeEngineAvailable())
        return;
    if (automatic) {
        if (m_inFlight)
            return;
        // While folded the host's reading can be absent, which would refuse the repair, so the
        // known order stands in for it.
        const auto order = knownOrder ? knownOrder : m_host.readOwnItemOrder();
        const bool open = guideOpen();
        if (open || !Policy::automaticOwnOrderRepairMayRun(m_inFlight, m_didAutomaticThisLaunch, order, open))
            return;
        m_repairWhileFolded = knownOrder.has_value();
        repair(true, openedByCollapseAttempt);
        return;
    }
    m_repairWhileFolded = false;
    const double now = m_env.clock().now();
    const auto sinceLast = m_lastUserRepairAt ? std::optional<double>(now - *m_lastUserRepairAt) : std::nullopt;
    // With an interval of 3 s and a limit of 2, a request 2 s after the last user repair is
    // ignored and one at 3 s runs; after two failures the guide opens even at 2 s.
    switch (Policy::userOwnOrderRepairAction(
        sinceLast, m_userFailures, Policy::userOwnOrderRepairMinimumInterval, Policy::userOwnOrderRepairFailureLimit)) {
    case UserOwnOrderRepairAction::manualGuide:
        openAnchorGuide(true);
        return;
    case UserOwnOrderRepairAction::ignore:
        if (Policy::ownOrderRepairRateLimitFeedback(m_calibration.noticePanel().isVisible()) == "busy")
            m_calibration.presentOrderRepairNotice(
                LocalizationManager::shared().tr("order_repair_busy"), std::nullopt, RepairNoticeKind::order);
        return;
    case UserOwnOrderRepairAction::repair:
        // The user's repair has no once-per-launch attempt: only one in flight stops it.
        if (!Policy::ownOrderRepairMayRun(m_inFlight, false))
            return;
        repair(false, openedByCollapseAttempt);
        return;
    }
}

void OwnOrderRepair::repair(bool automatic, bool openedByCollapseAttempt)
{
    using namespace Policy;
    // Set before the work below, so an automatic check that reaches begin() meanwhile turns back.
    m_inFlight = true;
    // With arrow 300, fold 200 and divider 400 stored, the separators ascend and only the arrow is
    // out of place: it takes 100, half of 200, and the other two keep their numbers.
    const auto positions = tierKeepingRepairPositions(m_calibration.storedPreferredPosition(toggleAutosaveName),
        m_calibration.storedPreferredPosition(foldSeparatorAutosaveName),
        m_calibration.storedPreferredPosition(hiddenSeparatorAutosaveName), rightEdge(m_host.arrowButtonRect()),
        rightEdge(m_host.foldSeparatorButtonRect()), rightEdge(m_host.dividerButtonRect()));
    if (!positions) {
        // Nothing usable to write: the user puts the arrow back by hand.
        m_inFlight = false;
        // The launch's attempt is spent though nothing was written, so later automatic checks do
        // not come back here.
        if (automatic)
            m_didAutomaticThisLaunch = true;
        openAnchorGuide(!automatic);
        return;
    }

    m_calibration.abortCliffSearch();
    // Remove, write, create, in that order: the platform places a new item by its stored number,
    // so numbers written after creation would come too late for this repair.
    for (const auto item : {OwnItem::arrow, OwnItem::foldSeparator, OwnItem::divider})
        m_host.removeOwnItem(item);
    auto& defaults = m_env.defaults();
    defaults.set(platform::preferredPositionKey(toggleAutosaveName), platform::PropertyValue(positions->arrow));
    defaults.set(platform::preferredPositionKey(foldSeparatorAutosaveName), platform::PropertyValue(positions->fold));
    defaults.set(
        platform::preferredPositionKey(hiddenSeparatorAutosaveName), platform::PropertyValue(positions->hidden));
    for (const auto item : {OwnItem::arrow, OwnItem::foldSeparator, OwnItem::divider})
        m_host.createOwnItem(item);
    m_host.ownItemsRecreated();
    // The shelf's divider length was worked out from the items just removed: laid out again as the
    // shelf, the remade divider would leave the hidden items in view until the check below.
    if (m_host.isShelfExpanded())
        m_host.openFullyAfterOrderRepair();
    else
        m_host.applyVisibility();
    MenuBarLog::log("own-order repair arrow=" + LogNumber::text(positions->arrow)
        + " fold=" + LogNumber::text(positions->fold) + " hidden=" + LogNumber::text(positions->hidden));

    // Only user repairs start the rate limit's clock; an automatic one leaves it as it was.
    if (!automatic)
        m_lastUserRepairAt = m_env.clock().now();
    // After any repair the automatic one does not run again in this launch.
    m_didAutomaticThisLaunch = true;
    // The number ties a follow-up to its repair: one overtaken by a newer repair finds m_attempt
    // moved on and leaves the state alone.
    const int attempt = ++m_attempt;
    m_env.mainQueue().asyncAfter(
        kFollowUpDelay, [this, token = m_liveness.token(), attempt, openedByCollapseAttempt, automatic] {
            if (token.alive())
                followUp(attempt, openedByCollapseAttempt, !automatic);
        });
}

void OwnOrderRepair::followUp(int attempt, bool openedByCollapseAttempt, bool userInitiated)
{
    if (attempt != m_attempt)
        return;
    m_inFlight = false;
    const auto order = m_host.readOwnItemOrder();
    // True and absent both pass, since an empty optional is unequal to false; only an order known
    // wrong holds this back.
    if (order != false)
        m_host.publishAlwaysVisibleAnchorReady(true);
    // Folded, the long fold leaves the order unreadable; the arrow back on the bar is the answer,
    // and the bar stays folded.
    if (std::exchange(m_repairWhileFolded, false) && !order && m_host.arrowIsOnScreen()
        && !m_host.ownItemPushedOff(OwnItem::arrow)) {
        // The exchange above clears the flag whatever the outcome, so it cannot colour the next
        // follow-up.
        m_orderWasCorrect = true;
        m_calibration.noteOwnOrderRepaired();
        m_host.publishFoldingEffective();
        MenuBarLog::log("own-order repair arrow back folded");
        return;
    }

    if (order == true) {
        m_orderWasCorrect = true;
        m_calibration.noteOwnOrderRepaired();
        // A right reading after an automatic repair clears the user's failures too.
        m_userFailures = 0;
        m_host.publishFoldingEffective();
        const auto done = LocalizationManager::shared().tr("order_repair_done");
        // The notice first: the toast stands aside for a notice that says the same.
        m_calibration.presentOrderRepairNotice(done, std::nullopt, RepairNoticeKind::order);
        StatusItemManager::shared().showToast(done);
        PlacementGuideSeam::shared().noteOwnOrderRepaired();
        m_host.openFullyAfterOrderRepair();
        return;
    }

    // An unreadable order is not counted as a failure.
    if (userInitiated && order == false)
        ++m_userFailures;
    // Reached with a wrong or an unreadable order. A direct request asks for the guide in both
    // cases; an automatic repair, or one offered on a refused collapse, does so only once start-up
    // collapsing is allowed and onboarding is finished.
    m_host.publishFoldingEffective();
    if ((m_host.startupCollapseAllowed() && OnboardingStore::isFinished())
        || (userInitiated && !openedByCollapseAttempt))
        openAnchorGuide(userInitiated);
}

} // namespace tovalin
