/*
 * Runs the life of a placement session on the side of the coach panel: starting it, sizing and
 * placing the panel, and answering the bar's hooks and the coach's buttons. Each kind of start
 * builds a plan and hands it to `start`, which replaces the session, marks the zone in the bar,
 * shows the coach and starts the poll. From then on the poll places the panel again on each step,
 * while the coach view reports its content height through `noteContentHeight`. The session must be
 * set before the bar and the panel are addressed, because both take their target zone from it.
 */
#include "guidance/PlacementGuideController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "app/SystemVersionGates.h"
#include "app/UnderArrowPanels.h"
#include "app/ViewMakers.h"
#include "guidance/CoachPanelPlacement.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/PlacementGuidePolicy.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"

#include <algorithm>

namespace tovalin {

namespace {

/// Can join all spaces, stationary, full-screen auxiliary.
constexpr uint64_t kPanelCollectionBehavior = platform::WindowCollectionBehavior::canJoinAllSpaces
    | platform::WindowCollectionBehavior::stationary | platform::WindowCollectionBehavior::fullScreenAuxiliary;

} // namespace

// What tells one kind of start from another. The tour and the anchor repair fill it by position,
// so the order of the fields matters to them.
struct PlacementGuideController::StartPlan {
    SessionKind kind;
    std::optional<std::string> bundleID;
    std::string appName;
    bool userInitiated = true;
    /// The tour and the anchor repair have nothing to show where the native engine does the placing.
    bool yieldsToNativeEngine = true;
};

// Both closures capture `this`: one gives the panel, the other the part of it that is really
// drawn, so the notices can use the room left empty below short content.
PlacementGuideController::PlacementGuideController(Environment& env)
    : m_env(env)
    , m_noticesKeepClear(
          UnderArrowPanels::shared().watch([this] { return m_panel; }, [this] { return drawnCoachFrame(); }))
{
}

PlacementGuideController::~PlacementGuideController()
{
    // The timers stop first, so neither a poll step nor a delayed close can run while the panels
    // are being put away.
    m_poll.cancel();
    m_detectedCloseWork.cancel();
    // Going with the program: nothing makes way any more.
    m_noticesKeepClear.reset();
    if (m_panel)
        m_panel->orderOut();
    if (m_ring)
        m_ring->orderOut();
}

PlacementGuideController& PlacementGuideController::shared()
{
    return Environment::current().shared<PlacementGuideController>();
}

platform::Subscription PlacementGuideController::onChange(std::function<void()> observer)
{
    // Two subscriptions share one observer, so an action that changes both the session and the
    // pointer flag calls it twice. The closure of the returned subscription owns both and resets
    // them together.
    auto shared = std::make_shared<std::function<void()>>(std::move(observer));
    auto session = m_session.onDidChange([shared](const auto&) { (*shared)(); });
    auto pointer = m_showsMenuBarPointer.onDidChange([shared](bool) { (*shared)(); });
    return platform::Subscription([session = std::make_shared<platform::Subscription>(std::move(session)),
                                      pointer = std::make_shared<platform::Subscription>(std::move(pointer))] {
        session->reset();
        pointer->reset();
    });
}

// --- Starting ---------------------------------------------------------------------------------

void PlacementGuideController::startApp(std::string_view bundleID, std::string_view appName, ItemCategory category)
{
    if (SystemVersionGates::systemHidesMenuBarItems(m_env.system().osMajorVersion()))
        return;
    // An app session does not yield to the native engine; the system version check above is its
    // own gate instead.
    start(StartPlan{.kind = SessionKind::app(std::string(rawValue(category))),
        .bundleID = std::string(bundleID),
        .appName = std::string(appName),
        .yieldsToNativeEngine = false});
}

void PlacementGuideController::startSlotTour()
{
    start(StartPlan{SessionKind::tour(), std::nullopt, {}});
}

void PlacementGuideController::startAnchorRepair(bool /*openedByCollapseAttempt*/, bool userInitiated)
{
    start(StartPlan{SessionKind::anchor(), std::nullopt, {}, userInitiated});
}

void PlacementGuideController::start(const StartPlan& plan)
{
    // Both refusals come before anything is changed, so a refused start leaves a running session,
    // its panel and its staged change as they were.
    if (!OnboardingStore::isFinished()) {
        StatusBarController::shared().showOnboardingRefusal(std::nullopt);
        return;
    }
    if (plan.yieldsToNativeEngine && nativeEngineAvailable())
        return;
    // Given the application's ID, this spares a change staged for that application; the tour and
    // the anchor repair pass none.
    StatusItemManager::shared().revertStagedTierChange(plan.bundleID);
    // A close still pending from a detected placement belongs to the session being replaced: left
    // alone it would close this one and collapse the bar under the user.
    m_detectedCloseWork.cancel();
    // Counted up before the session is published, so an observer told of the new session already
    // reads its number.
    ++m_sessionSerial;
    m_session.set(Session{plan.kind, plan.bundleID, plan.appName, false, false});
    // Must be cleared before polling starts: a flag left over from a session that was finishing
    // would make each poll step return at once.
    m_completing = false;
    StatusBarController::shared().beginPlacementChrome(targetZone(m_session.get()), false, plan.userInitiated);
    presentCoach();
    startPolling();
}

// --- The coach panel --------------------------------------------------------------------------

void PlacementGuideController::presentCoach()
{
    m_showsMenuBarPointer.setIfChanged(true);
    auto content = m_env.shared<ViewMakers>().make(*this);
    // Measured before the panel is built, so the first frame already fits. Missing content counts
    // as height 0, which `coachHeight` raises to the minimum. The raw height is kept beside the
    // clamped one: content of 150 pt gives a panel of 196 pt, yet only its top 150 pt count as
    // drawn.
    const double fitting = content ? content->fittingSize().height : 0;
    m_contentHeight = fitting;
    m_coachSize = platform::Size{PlacementGuidePolicy::coachWidth, PlacementGuidePolicy::coachHeight(fitting)};
    // The panel is built once and reused by later sessions; closing merely orders it out, and each
    // start puts in a new content view.
    if (!m_panel)
        buildPanel();
    m_panel->setContentView(std::move(content));
    applyCoachSize();
    m_panel->orderFrontRegardless();
    m_panel->makeKey();
    reposition();
}

void PlacementGuideController::buildPanel()
{
    m_panel = m_env.windowSystem().makePanel(
        platform::Rect(platform::Point{0, 0}, m_coachSize), platform::WindowStyleMask::nonactivatingPanel);
    m_panel->setIdentifier("PlacementCoach");
    // Key without activating the program, so Return and Escape reach the coach's buttons.
    m_panel->setCanBecomeKey(true);
    m_panel->setCanBecomeMain(false);
    // Floating first: it sets its own level, which the status-bar level then replaces.
    m_panel->setFloatingPanel(true);
    m_panel->setLevel(platform::WindowLevel::statusBar);
    m_panel->setCollectionBehavior(kPanelCollectionBehavior);
    m_panel->setHidesOnDeactivate(false);
    m_panel->setMovable(false);
    m_panel->setBackgroundColor("clear");
    m_panel->setOpaque(false);
    m_panel->setHasShadow(true);
    m_panel->setReleasedWhenClosed(false);
}

void PlacementGuideController::startPolling()
{
    // The common modes keep the poll running while the run loop tracks events, as during an open
    // menu. The liveness token stops a step that would arrive after the controller is gone.
    m_poll.replace(m_env.mainQueue().scheduleRepeating(
        PlacementGuidePolicy::pollInterval,
        [this, token = m_liveness.token()] {
            if (token.alive())
                tick();
        },
        platform::RunLoopModes::common));
    // The first step runs at once, so an icon already in view gets its ring without waiting for
    // the first interval.
    tick();
}

void PlacementGuideController::relayout()
{
    reposition();
}

void PlacementGuideController::reposition()
{
    // Without a panel or a screen for the status item nothing moves, and the coach stays where it
    // last stood. A missing anchor alone does not stop it: `coachOrigin` then puts the panel at
    // the right of the screen.
    if (!m_panel)
        return;
    auto& bar = StatusBarController::shared();
    const auto screen = bar.screenForStatusItem();
    if (!screen)
        return;
    const auto anchor = bar.menuBarGuideAnchor(targetZone(m_session.get()));
    const std::optional<double> anchorX = anchor ? std::optional<double>(anchor->x) : std::nullopt;
    const auto origin = PlacementGuidePolicy::coachOrigin(screen->visibleFrame, m_coachSize, anchorX);
    m_showsMenuBarPointer.setIfChanged(true);
    m_panel->setFrame(platform::Rect(origin, m_coachSize), true);
    if (bar.placementZoneHighlight())
        bar.paintPlacementHighlight();
    auto line = PlacementGuidePolicy::anchorLogLine(origin, anchorX, screen->visibleFrame.maxY());
    // Runs on each poll step, so a line is logged only when it differs from the last one. Its
    // numbers are whole points, which keeps smaller movements out of the log.
    if (line != m_lastGuideAnchorLog) {
        MenuBarLog::log(line);
        m_lastGuideAnchorLog = std::move(line);
    }
}

void PlacementGuideController::noteContentHeight(double height)
{
    const platform::Size size{PlacementGuidePolicy::coachWidth, PlacementGuidePolicy::coachHeight(height)};
    const bool contentMoved = height != m_contentHeight;
    m_contentHeight = height;
    // A hidden panel keeps its old size; `presentCoach` measures the content afresh when it next
    // shows.
    if (!m_panel || !m_panel->isVisible())
        return;
    // Content growing from 150 to 170 pt leaves the panel at its 196 pt minimum, so only the drawn
    // part has changed. Growing on to 210 pt changes the panel itself, which is then resized and
    // placed again so that its top edge stays put.
    if (size == m_coachSize) {
        // The panel keeps its frame, so only the notices under it learn of the new content.
        if (contentMoved)
            UnderArrowPanels::shared().drawnPartChanged();
        return;
    }
    m_coachSize = size;
    applyCoachSize();
    reposition();
}

void PlacementGuideController::applyCoachSize()
{
    // Equal limits pin the content to one size. There is no check for a panel here: `presentCoach`
    // builds one first and `noteContentHeight` returns without one.
    m_panel->setContentMinSize(m_coachSize);
    m_panel->setContentMaxSize(m_coachSize);
    m_panel->setContentSize(m_coachSize);
}

std::optional<platform::Rect> PlacementGuideController::drawnCoachFrame() const
{
    if (!m_panel)
        return std::nullopt;
    return CoachPanelPlacement::drawnCardFrame(m_panel->frame(), m_contentHeight);
}

void PlacementGuideController::tearDownWindows()
{
    m_poll.cancel();
    // Forgotten so that the next session logs its first position even when it equals the last one
    // of this session.
    m_lastGuideAnchorLog.reset();
    if (m_panel)
        m_panel->orderOut();
    if (m_ring)
        m_ring->orderOut();
}

void PlacementGuideController::clearSession()
{
    m_session.set(std::nullopt);
    m_completing = false;
    tearDownWindows();
}

// --- The bar's hooks --------------------------------------------------------------------------

void PlacementGuideController::noteBarCollapsed()
{
    m_detectedCloseWork.cancel();
    // When the collapse comes from `closeSession`, the session is already cleared and this block
    // is skipped, so a change just committed is not reverted. With a session still open, the user
    // has not finished it and its preview is undone.
    if (m_session.get()) {
        m_session.set(std::nullopt);
        m_completing = false;
        StatusItemManager::shared().revertStagedTierChange(std::nullopt);
        tearDownWindows();
    }
    noteGuideEnded();
}

void PlacementGuideController::noteOwnOrderRepaired()
{
    // An app session or a tour stays open when the order reads right, since neither is about the
    // program's own items.
    if (!isShowingAnchorRepair())
        return;
    clearSession();
    StatusBarController::shared().clearPlacementChrome();
}

std::optional<std::string> PlacementGuideController::appSessionBundleID() const
{
    const auto& session = m_session.get();
    if (!session || !session->kind.isApp())
        return std::nullopt;
    return session->bundleID;
}

bool PlacementGuideController::isShowingAnchorRepair() const
{
    const auto& session = m_session.get();
    return session && session->kind.isAnchor();
}

bool PlacementGuideController::containsMouse(platform::Point point) const
{
    // Pointers to the members avoid copying the shared pointers. The ring counts as well, although
    // it lets mouse events through.
    for (const auto* window : {&m_panel, &m_ring}) {
        if (*window && (*window)->isVisible() && (*window)->frame().contains(point))
            return true;
    }
    return false;
}

// --- The coach's buttons ----------------------------------------------------------------------

std::string_view PlacementGuideController::confirmTitleKey() const
{
    return PlacementGuidePolicy::confirmTitleKey(m_session.get());
}

void PlacementGuideController::repairOrderAutomatically()
{
    // The session is left to the poll, whose anchor step finishes it once the repair is no longer
    // running and the order reads right.
    StatusBarController::shared().repairMenuBarOrder();
}

void PlacementGuideController::adjustOrderManually()
{
    clearSession();
    auto& bar = StatusBarController::shared();
    bar.clearPlacementChrome();
    bar.revealMenuBarForManualPlacement();
}

void PlacementGuideController::confirm()
{
    // Closes at once, without the pause that follows a detected placement. Pressed during that
    // pause it does nothing, because `finish` has already run for this session.
    finish(false);
}

// --- Helpers ----------------------------------------------------------------------------------

void PlacementGuideController::noteGuideEnded()
{
    // Every end of a session passes here: the new-app notices held back for a tour go on.
    NewAppLaunchCenter::shared().noteGuideEnded();
}

bool PlacementGuideController::nativeEngineAvailable() const
{
    return NativeVisibilityEngine::shared().isAvailable();
}

} // namespace tovalin
