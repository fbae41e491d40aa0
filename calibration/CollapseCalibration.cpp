/*
 * Keeps the remembered fold lengths and gaps in step with the connected screens and the front
 * application, and passes searches, order repair, divider checks and notices on to member objects.
 * At launch the memory is read back and then pruned to the screens; a screen change prunes again
 * and resets the current collapse. A newly recorded length or gap goes into the memory first, and
 * the outcome it reports decides what is written to the settings. A launch or quit opens a quiet
 * window whose delayed callback adopts or forgets the current gap and then schedules a new check.
 * Delayed rebaselines carry a generation number, so raising the counter is what cancels them.
 */
#include "calibration/CollapseCalibration.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/LogNumber.h"
#include "app/SystemVersionGates.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CalibrationMemoryStore.h"
#include "calibration/HiddenDividerRules.h"
#include "calibration/ScreenKeys.h"
#include "platform/StatusBar.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

namespace {

/// How long a launch or quit while collapsed keeps the verification from judging, seconds.
constexpr double kQuietWindow = 2.0;

// A zero width is no short separator, so an item without a laid-out width cannot serve as a
// reference. The limit itself still counts as short.
bool isShort(const platform::Rect& rect)
{
    return rect.width() > 0 && rect.width() <= Policy::shortDividerWidthLimit;
}

} // namespace

// The notice panel's callback reaches the order repair, a member constructed after the panel, so
// it must not run until construction is complete.
CollapseCalibration::CollapseCalibration(Environment& env, CalibrationHost& host)
    : m_env(env)
    , m_host(host)
    , m_notices(env, host, [this] { repairMenuBarOrder(); })
{
}

const std::vector<platform::Rect>& CollapseCalibration::screenFrames() const
{
    // Asked many times by every apply: the copy is renewed only when the screens changed.
    const auto& screens = m_env.screens().screens();
    // The four-iterator form also compares the number of screens, so one added or removed counts
    // as a change. Order matters too: the same screens listed differently renew the copy.
    const bool unchanged = std::equal(screens.begin(), screens.end(), m_screenFrames.begin(), m_screenFrames.end(),
        [](const platform::Screen& screen, const platform::Rect& frame) { return screen.frame == frame; });
    if (!unchanged) {
        m_screenFrames.clear();
        for (const auto& screen : screens)
            m_screenFrames.push_back(screen.frame);
    }
    return m_screenFrames;
}

const CalibrationScreens& CollapseCalibration::screens() const
{
    return screens(m_host.arrowScreenFrame());
}

// Holds one memo entry, for the last frames and arrow frame asked about. The result refers into
// that entry, so a later call for another arrow screen overwrites what an earlier caller still
// refers to; copy it to keep it.
const CalibrationScreens& CollapseCalibration::screens(const std::optional<platform::Rect>& arrowFrame) const
{
    const auto& frames = screenFrames();
    if (m_screensMemo && m_screensMemo->frames == frames && m_screensMemo->arrowFrame == arrowFrame)
        return m_screensMemo->screens;
    // Without an arrow frame the widest screen stands in for the arrow's screen width.
    CalibrationScreens screens{ScreenKeys::screenConfigKey(frames), ScreenKeys::collapseScreenKey(arrowFrame, frames),
        ScreenKeys::connectedScreenKeys(frames),
        arrowFrame ? arrowFrame->width() : ScreenKeys::widestScreenWidth(frames)};
    m_screensMemo = ScreensMemo{frames, arrowFrame, std::move(screens)};
    return m_screensMemo->screens;
}

// The word "none" is used as an ordinary application name in keys and comparisons, so callers need
// no separate case for an absent front application.
std::string CollapseCalibration::frontmostBundleID() const
{
    return m_env.workspace().frontmostBundleIdentifier().value_or("none");
}

std::optional<double> CollapseCalibration::storedPreferredPosition(std::string_view autosaveName) const
{
    return m_env.defaults().readNumber(platform::preferredPositionKey(autosaveName)).optional();
}

// The memory has to be read before the prune, which works on it and also resets the state of the
// current collapse.
void CollapseCalibration::restoreCliffCache()
{
    m_state.memory = CalibrationMemoryStore::restore(m_env.defaults(), screens(), frontmostBundleID());
    pruneCollapseLengthsToConnectedScreens();
    m_shelfDivider.restoreFoldedZoneMembers();
}

void CollapseCalibration::screensChanged()
{
    pruneCollapseLengthsToConnectedScreens();
    m_cliffSearch.noteScreensChanged();
    // Displays reconnecting leave no screen for a moment: the fit waits for them, as the memory does.
    if (!screenFrames().empty())
        holdPlaceholderAtLeastLength();
}

void CollapseCalibration::pruneCollapseLengthsToConnectedScreens()
{
    // A copy on purpose: the memo behind `screens()` may be rebuilt by calls made further down,
    // while the whole prune must work with one set of keys.
    const auto now = screens();
    // With no screen connected (displays reconnecting) the memory is kept as it is, in memory
    // and in the settings: pruning against nothing would erase every remembered length.
    if (m_state.memory.pruneLengths(now)) {
        if (const auto& record = m_state.memory.cliffCache(); record && m_state.memory.cliffTakenUpAgain()) {
            // Measured on this arrangement before: laid out from it, with no search; the next
            // launch on it starts from it too.
            MenuBarLog::log("cliff taken up again length=" + LogNumber::whole(record->length)
                + " screen=" + record->screenKey + " gap=" + LogNumber::whole(record->pinnedGap));
            CalibrationMemoryStore::persistCliffCache(m_state.memory, m_env.defaults());
        }
        CalibrationMemoryStore::persistPerAppLengths(m_state.memory, m_env.defaults());
        CalibrationMemoryStore::persistFoldTails(m_state.memory, m_env.defaults());
        // Comes after the fold tails are written, so that write works from the tails as they were
        // before this prune.
        m_state.memory.pruneFoldTailsAndMenuLimits(now.connected);
    }
    // From here the reset runs whether or not the memory was pruned: edges, trial length and
    // verified length were measured on the old layout, and stay invalid even while no screen is
    // connected.
    m_state.collapseProbeLength.reset();
    m_state.collapseReferenceEdge.reset();
    m_state.collapseReferenceToggle.reset();
    m_state.collapseReferenceCapturedAt.reset();
    m_state.collapseReferenceWasShort = false;
    m_state.collapseJudgedBySavedGap = false;
    m_state.recovery.resetForNewScreens();
    m_state.cliffVerifiedLength.reset();
    m_host.forgetCollapseFrontmostID();
    // Against an empty set each entry below would look disconnected and be erased.
    if (!now.connected.empty()) {
        m_state.recovery.budget.keepScreens(now.connected);
        // Serves two kinds of collection. The sets hold application keys, from which the screen
        // part is taken; the maps are keyed by the screen itself, so their key is compared
        // directly.
        auto keepConnected = [&](auto& collection) {
            std::erase_if(collection, [&](const auto& entry) {
                if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, std::string>)
                    return !now.connected.contains(Policy::CollapseLengthCache::screenPart(entry));
                else
                    return !now.connected.contains(entry.first);
            });
        };
        keepConnected(m_state.collapseMenusNoticeKeys);
        keepConnected(m_state.collapseMenusNoticeIsPartial);
        keepConnected(m_state.collapseEjectedNoticeKeys);
        keepConnected(m_state.collapseVerifiedAFrontmostByScreen);
        keepConnected(m_state.collapseGapBaselineLengthByScreen);
        keepConnected(m_state.collapseGapBaselineFrontmostByScreen);
    }
    cancelCollapseRebaseline();
    // Verification runs queued for the old screens carry the earlier number and no longer match.
    ++m_state.collapseVerifyGeneration;
}

std::string CollapseCalibration::screenConfigKey() const
{
    return ScreenKeys::screenConfigKey(screenFrames());
}

std::string CollapseCalibration::collapseScreenKey() const
{
    return screens().collapseKey;
}

double CollapseCalibration::widestScreenWidth() const
{
    return ScreenKeys::widestScreenWidth(screenFrames());
}

MenuBarVisibilityPolicy::CollapseLengthChoice CollapseCalibration::collapseLengthChoice(
    std::string_view bundleID, std::optional<double> menusRoom) const
{
    return m_state.memory.collapseLength(
        bundleID, screens(), m_state.collapseProbeLength, m_cliffSearch.fallback(), menusRoom);
}

// The stored room is handed out only when both the application and the arrow's screen key match
// the reading it came from.
std::optional<double> CollapseCalibration::lastMenusRoom(std::string_view bundleID) const
{
    return m_lastMenusRoom && lastMenusEndReadFor(bundleID, screens().collapseKey) ? m_lastMenusRoom : std::nullopt;
}

std::optional<double> CollapseCalibration::knownGoodMax(std::string_view bundleID) const
{
    return m_state.memory.lengths().knownGoodMax(collapseScreenKey(), bundleID);
}

// The record must match the key of the whole arrangement, not just the arrow's screen. The caller
// gets its own copy.
std::optional<CliffRecord> CollapseCalibration::cliffRecordForThisArrangement() const
{
    const auto& record = m_state.memory.cliffCache();
    if (record && record->screenKey == screenConfigKey())
        return record;
    return std::nullopt;
}

void CollapseCalibration::recordCollapseLength(
    double length, std::string_view bundleID, bool knownGood, std::optional<double> pinnedGap)
{
    writeMemory(m_state.memory.recordCollapseLength(length, bundleID, knownGood, pinnedGap, screens(), {}));
}

// At most one of the two writes happens; an outcome other than these two leaves the settings
// untouched.
void CollapseCalibration::writeMemory(LengthRecordOutcome outcome)
{
    if (outcome == LengthRecordOutcome::cliffChanged)
        CalibrationMemoryStore::persistCliffCache(m_state.memory, m_env.defaults());
    else if (outcome == LengthRecordOutcome::lengthsChanged)
        CalibrationMemoryStore::persistPerAppLengths(m_state.memory, m_env.defaults());
}

void CollapseCalibration::rememberPinnedGap(double gap)
{
    // Written as a negation so that NaN is turned away along with zero and negative gaps.
    if (!(gap > 0))
        return;
    writeMemory(m_state.memory.rememberPinnedGap(gap, collapseScreenKey()));
}

void CollapseCalibration::seedPinnedGapIfMissing(double gap)
{
    // A gap kept from an earlier run is a guess that a gap measured now replaces.
    const auto screen = collapseScreenKey();
    const auto& lengths = m_state.memory.lengths();
    // With a gap of 12 measured in this run, a new reading of 20 is ignored; with 12 kept from an
    // earlier run, 20 replaces it.
    if (gap > 0 && (!lengths.knownGoodGap(screen) || lengths.gapIsKept(screen)))
        rememberPinnedGap(gap);
}

void CollapseCalibration::forgetKnownGoodGap()
{
    writeMemory(m_state.memory.forgetPinnedGap(collapseScreenKey()));
}

// Must run while the fold separator is still short. With the fold at 1180 to 1200 and the arrow
// starting at 1204, the edge becomes 1200 and the toggle 1204. A missing or long fold leaves the
// previous reference as it was; a missing arrow only leaves the toggle absent.
void CollapseCalibration::captureCollapseReferenceIfShort()
{
    const auto fold = m_host.foldSeparatorButtonRect();
    if (!fold || !isShort(*fold))
        return;
    const auto arrow = m_host.arrowButtonRect();
    m_state.collapseReferenceEdge = fold->maxX();
    m_state.collapseReferenceToggle = arrow ? std::optional<double>(arrow->minX()) : std::nullopt;
    m_state.collapseReferenceWasShort = true;
    m_state.collapseReferenceCapturedAt = m_env.clock().now();
}

// Unlike `clearCollapseReference`, this keeps the old edge and toggle values and only withdraws
// their standing as a short, timed reference until a new capture.
void CollapseCalibration::prepareCollapseReference()
{
    m_state.collapseReferenceWasShort = false;
    m_state.collapseReferenceCapturedAt.reset();
    m_state.collapseJudgedBySavedGap = false;
}

void CollapseCalibration::clearCollapseReference()
{
    m_state.collapseReferenceEdge.reset();
    m_state.collapseReferenceToggle.reset();
    m_state.collapseReferenceWasShort = false;
    m_state.collapseReferenceCapturedAt.reset();
}

// A tie counts as stale: captured at 10.0 with a change at 10.0 is stale, with a change at 9.5 it
// is not. Without a short reference, a capture time or a recorded change the answer is false.
bool CollapseCalibration::collapseReferenceIsStale() const
{
    const auto changed = m_host.menuBarMembershipChangedAt();
    return m_state.collapseReferenceWasShort && m_state.collapseReferenceCapturedAt && changed
        && *m_state.collapseReferenceCapturedAt <= *changed;
}

void CollapseCalibration::resetCollapseNotices()
{
    // A collapse of the user's own is a change a new search may measure differently.
    m_cliffSearch.noteBarChanged();
    m_state.collapseMenusNoticeKeys.clear();
    m_state.collapseMenusNoticeIsPartial.clear();
    m_state.collapseEjectedNoticeKeys.clear();
    m_placeholderApartNoticeShown = false;
    m_placeholderShrunkOverMenusKey.reset();
}

// The identifier must already be lowercase, since the keys' application part is compared with it
// exactly. Only the partial marks are dropped here; the menus and ejected notice keys stay.
void CollapseCalibration::clearCollapseBudget(std::string_view lowercasedBundleID)
{
    m_state.recovery.budget.forgetApplication(lowercasedBundleID);
    m_cliffSearch.noteBarChanged();
    std::erase_if(m_state.collapseMenusNoticeIsPartial,
        [&](const std::string& key) { return Policy::CollapseLengthCache::bundlePart(key) == lowercasedBundleID; });
}

void CollapseCalibration::presentKeptExpandedNotice()
{
    presentOrderRepairNotice(
        LocalizationManager::shared().tr("collapse_menus_made_room_all"), std::nullopt, RepairNoticeKind::collapseAll);
}

void CollapseCalibration::dismissNotice(std::initializer_list<RepairNoticeKind> kinds)
{
    m_notices.dismiss(kinds);
}

// Each call restarts the window. With launches at 10.0 and 11.0 the quiet time ends at 13.0; the
// callback due at 12.0 carries the older generation and does nothing, and the one at 13.0 does the
// work.
void CollapseCalibration::scheduleCollapseRebaseline()
{
    m_state.collapseRebaselineAfterProbe = false;
    m_state.collapseQuietUntil = m_env.clock().now() + kQuietWindow;
    const int generation = ++m_state.collapseRebaselineGeneration;
    m_state.collapseRebaselinePending = true;
    // The token is checked before the object is touched, as the queue may run the callback after
    // the object is gone.
    m_env.mainQueue().asyncAfter(kQuietWindow, [this, token = m_liveness.token(), generation] {
        if (token.alive())
            rebaselineCollapseAfterQuiet(generation);
    });
}

// Clearing the flags alone would not stop a callback already queued; raising the generation does.
void CollapseCalibration::cancelCollapseRebaseline()
{
    endQuietWindow();
    ++m_state.collapseRebaselineGeneration;
}

void CollapseCalibration::endQuietWindow()
{
    m_state.collapseRebaselinePending = false;
    m_state.collapseQuietUntil.reset();
    m_state.collapseRebaselineAfterProbe = false;
}

// Decides what the gap left by a launch or quit is worth. It is adopted only when the last
// verified layout on this screen had the same application in front and the fold does not stand
// apart from its neighbours; otherwise the known-good gap and both baselines are dropped.
void CollapseCalibration::rebaselineCollapseAfterQuiet(int generation)
{
    if (generation != m_state.collapseRebaselineGeneration)
        return;
    // An open bar has no collapsed gap to measure, so the window just ends, with no check
    // scheduled.
    if (!m_host.isCollapsed()) {
        endQuietWindow();
        return;
    }
    if (m_cliffSearch.probeInFlight()) {
        // The end of the search runs this again.
        m_state.collapseRebaselineAfterProbe = true;
        // Returns without ending the quiet window, so the rebaseline stays pending until the
        // search is over.
        return;
    }
    endQuietWindow();
    const auto screen = collapseScreenKey();
    const auto front = frontmostBundleID();
    const auto verified = m_state.collapseVerifiedAFrontmostByScreen.find(screen);
    const auto fold = m_host.foldSeparatorButtonRect();
    // A neighbour that widened with the launch or quit can push the fold into the menus, which
    // give way: the gap that leaves is no good one to keep, and the check below judges it.
    if (verified != m_state.collapseVerifiedAFrontmostByScreen.end() && verified->second == front
        && !(fold && foldStandsApartFromItsNeighbours(fold->maxX()))) {
        const auto arrow = m_host.arrowButtonRect();
        // With the arrow starting at 1204 and the fold ending at 1200 the gap is 4 and is
        // remembered. A missing frame gives 0, which, like an overlap, makes the known-good gap be
        // forgotten.
        const double gap = fold && arrow ? arrow->minX() - fold->maxX() : 0;
        if (gap > 0)
            rememberPinnedGap(gap);
        else
            forgetKnownGoodGap();
        // The baseline is stored even when no positive gap was found: it ties this length and
        // application to the screen.
        m_state.collapseGapBaselineLengthByScreen[screen] = m_host.foldSeparatorLength();
        m_state.collapseGapBaselineFrontmostByScreen[screen] = front;
        const auto known = m_state.memory.lengths().knownGoodGap(screen);
        MenuBarLog::log("collapse rebaseline adopt frontmost=" + front
            + " gap=" + (known ? LogNumber::whole(*known) : std::string("-1")));
    } else {
        forgetKnownGoodGap();
        m_state.collapseGapBaselineLengthByScreen.erase(screen);
        m_state.collapseGapBaselineFrontmostByScreen.erase(screen);
        MenuBarLog::log("collapse rebaseline hold frontmost=" + front + " verified="
            + (verified == m_state.collapseVerifiedAFrontmostByScreen.end() ? std::string("none") : verified->second));
    }
    // Checks during the quiet window judged nothing, the fold placeholder's fit among it: the
    // layout the launch or quit left is looked at once now.
    scheduleCollapsedCliffVerify();
}

// Called-off checks are voided by number rather than removed from the queue. The folded watch is
// paused as well, or it would go on judging the fold against the former application's layout.
void CollapseCalibration::invalidateLayoutChecks()
{
    ++m_state.collapseVerifyGeneration;
    m_shelfDivider.invalidate();
    m_foldedWatchPaused = true;
}

void CollapseCalibration::scheduleShelfHiddenVerify()
{
    m_shelfDivider.scheduleVerify();
}

void CollapseCalibration::scheduleNativeToggleVisibilityCheck()
{
    m_nativeArrowCheck.schedule();
}

void CollapseCalibration::scheduleOrderRepairCheck()
{
    m_orderRepair.scheduleCheck();
}

void CollapseCalibration::considerOrderRepair(bool)
{
    m_orderRepair.considerAutomaticRepair();
}

void CollapseCalibration::considerRepairForUserCollapse()
{
    m_orderRepair.considerRepairForUserCollapse();
}

void CollapseCalibration::noteOnboardingCoachFinished()
{
    m_orderRepair.noteOnboardingCoachFinished();
}

void CollapseCalibration::repairMenuBarOrder()
{
    m_orderRepair.repairMenuBarOrder();
}

void CollapseCalibration::noteOwnOrderRepaired()
{
    m_cliffSearch.forgetGiveUps();
}

void CollapseCalibration::presentOrderRepairNotice(
    std::string text, std::optional<std::string> actionTitle, RepairNoticeKind kind)
{
    m_notices.present(std::move(text), std::move(actionTitle), kind);
}

} // namespace tovalin
