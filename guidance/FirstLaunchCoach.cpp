/*
 * Shows the first-launch coach in a panel under the arrow's status item, steps through it and
 * closes it when onboarding finishes. Window notifications and a bounded retry timer both lead to
 * captureAnchorAndReposition, which stores the anchor and screen that reposition reads. The view
 * reports its height through noteContentHeight, which resizes the panel and places it again. The
 * panel is built once and only ordered out when the coach closes, so a later present reuses it.
 */
#include "guidance/FirstLaunchCoach.h"

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "app/UnderArrowPanels.h"
#include "app/ViewMakers.h"
#include "guidance/CoachPanelPlacement.h"
#include "model/NativeVisibilityEngine.h"
#include "platform/Screens.h"
#include "platform/WindowSystem.h"
#include "statusbar/StatusBarController.h"

#include <cmath>

namespace tovalin {

namespace Placement = CoachPanelPlacement;

namespace {

/// Joins all spaces, full-screen auxiliary.
constexpr uint64_t kPanelCollectionBehavior
    = platform::WindowCollectionBehavior::canJoinAllSpaces | platform::WindowCollectionBehavior::fullScreenAuxiliary;

// Rounds outwards to whole points: a span from 10.2 to 20.5 becomes 10 to 21, width 11. Used for
// comparing frames only; the frame that is set keeps its fractions.
platform::Rect integral(const platform::Rect& r)
{
    const double x0 = std::floor(r.minX());
    const double y0 = std::floor(r.minY());
    return platform::Rect(x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0);
}

} // namespace

FirstLaunchCoach::FirstLaunchCoach(Environment& env)
    : m_env(env)
    , m_noticesKeepClear(UnderArrowPanels::shared().watch([this] { return m_panel; }, [this] { return drawnCard(); }))
    , m_finishedElsewhere(env.defaults().observe(SettingsKeys::onboardingFinished.name, [this] {
        // finishAndCollapse hides the panel before it stores the flag, so a change made by this
        // instance is not mistaken for one made elsewhere.
        if (isVisible() && OnboardingStore::isFinished())
            closeFinishedElsewhere();
    }))
{
}

FirstLaunchCoach::~FirstLaunchCoach()
{
    m_anchorRetry.cancel();
    removeWindowObservers();
    // Going with the program: nothing makes way any more.
    m_noticesKeepClear.reset();
    if (m_panel)
        m_panel->orderOut();
}

FirstLaunchCoach& FirstLaunchCoach::shared()
{
    return Environment::current().shared<FirstLaunchCoach>();
}

// Asked anew at each step, so the number of steps follows the engine's availability at that
// moment.
int FirstLaunchCoach::stepCount() const
{
    return NativeVisibilityEngine::shared().isAvailable() ? 1 : 4;
}

// --- Showing and stepping ---------------------------------------------------------------------

void FirstLaunchCoach::present(std::shared_ptr<platform::StatusItem> arrow)
{
    if (!m_panel)
        buildPanel();
    // The height first, so that the view's report on the step change is applied.
    m_appliedContentHeight = 0;
    m_step.set(0);
    m_anchorItem = std::move(arrow);
    m_anchorMidX.reset();
    // This queues a retry even when the capture below finds the anchor at once; that retry then
    // runs a single time and stops the chain.
    beginAnchorTracking();
    // Placed before it is ordered front, so the panel does not first appear at its old position.
    captureAnchorAndReposition();
    m_panel->setAlphaValue(1);
    m_panel->orderFrontRegardless();
    m_panel->makeKey();
}

void FirstLaunchCoach::buildPanel()
{
    const platform::Size size{Placement::panelWidth, Placement::initialPanelHeight};
    m_panel = m_env.windowSystem().makePanel(
        platform::Rect(platform::Point{0, 0}, size), platform::WindowStyleMask::nonactivatingPanel);
    m_panel->setIdentifier("FirstLaunchCoach");
    // A borderless panel declines to become key; this one must, so Return reaches its button.
    m_panel->setCanBecomeKey(true);
    m_panel->setCanBecomeMain(false);
    // Floating first: it sets its own level, which the status-bar level then replaces.
    m_panel->setFloatingPanel(true);
    m_panel->setLevel(platform::WindowLevel::statusBar);
    m_panel->setHidesOnDeactivate(false);
    m_panel->setOpaque(false);
    m_panel->setBackgroundColor("clear");
    m_panel->setHasShadow(true);
    m_panel->setCollectionBehavior(kPanelCollectionBehavior);
    m_panel->setReleasedWhenClosed(false);
    m_panel->setContentMinSize(platform::Size{Placement::panelWidth, Placement::minContentHeight});
    m_panel->setContentSize(size);
    // The view reports its height as it is made; the panel takes it from there.
    m_panel->setContentView(ViewMakers::shared().make(*this));
}

void FirstLaunchCoach::next()
{
    // Steps count from 0: with four of them, leaving step 3 gives 4 and finishes.
    const int n = m_step.get() + 1;
    if (n >= stepCount()) {
        finishAndCollapse();
        return;
    }
    m_step.set(n);
    // The arrow may have moved since the last step, so the anchor is read again rather than
    // reused.
    captureAnchorAndReposition();
}

void FirstLaunchCoach::finishAndCollapse()
{
    hidePanel();
    // Stored before the collapse, which is refused for as long as it is unset.
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.collapseBar("onboarding");
    bar.noteOnboardingCoachFinished();
}

// Does not store the flag or collapse the bar, unlike finishAndCollapse; it only closes the panel
// and tells the bar that the coach is done.
void FirstLaunchCoach::closeFinishedElsewhere()
{
    // Another instance on the same settings finished it; its write reaches this one's bar, which
    // folds on its own.
    hidePanel();
    StatusBarController::shared().noteOnboardingCoachFinished();
}

void FirstLaunchCoach::hidePanel()
{
    // Both sources of repositioning stop here, so a hidden panel is no longer moved by the timer
    // or the arrow's window.
    m_anchorRetry.cancel();
    removeWindowObservers();
    if (m_panel)
        m_panel->orderOut();
}

// Points a visible coach at a new status item, with a fresh round of looks. While hidden there is
// nothing to do, as present takes its own item.
void FirstLaunchCoach::rebind(std::shared_ptr<platform::StatusItem> arrow)
{
    if (!isVisible())
        return;
    m_anchorItem = std::move(arrow);
    m_anchorMidX.reset();
    beginAnchorTracking();
    captureAnchorAndReposition();
}

void FirstLaunchCoach::relayout()
{
    captureAnchorAndReposition();
}

// Keeps two heights: the measured one, which is what the card draws, and the clamped one, which
// sizes the panel. A card going from 120 to 150 pt leaves the panel at 180, yet the notices below
// must still hear of it.
void FirstLaunchCoach::noteContentHeight(double height)
{
    const double h = Placement::contentHeight(height);
    const bool cardMoved = std::abs(height - m_cardHeight) > Placement::heightTolerance;
    // Stored ahead of the returns below, so drawnCard has the latest height even when the panel
    // keeps its size.
    m_cardHeight = height;
    if (!m_panel)
        return;
    // After present has set the applied height to 0, any report passes this test, since the
    // clamped height is at least 180.
    if (std::abs(h - m_appliedContentHeight) <= Placement::heightTolerance) {
        // The panel keeps its frame, so only the notices under it learn of the card's new height.
        if (cardMoved && m_panel->isVisible())
            UnderArrowPanels::shared().drawnPartChanged();
        return;
    }
    m_appliedContentHeight = h;
    const platform::Size size{Placement::panelWidth, h};
    // Minimum and maximum are set to the same size, which pins the content to exactly this height.
    m_panel->setContentMinSize(size);
    m_panel->setContentMaxSize(size);
    m_panel->setContentSize(size);
    // The origin is the bottom-left corner and depends on the height, so it is worked out again to
    // keep the top edge at its gap.
    reposition();
}

std::optional<platform::Rect> FirstLaunchCoach::drawnCard() const
{
    if (!m_panel)
        return std::nullopt;
    return Placement::drawnCardFrame(m_panel->frame(), m_cardHeight);
}

// --- Following the arrow ----------------------------------------------------------------------

void FirstLaunchCoach::beginAnchorTracking()
{
    // Cancelling first keeps a single retry chain, and resetting the count gives the new anchor
    // its full number of looks.
    m_anchorRetry.cancel();
    removeWindowObservers();
    m_anchorAttempt = 0;
    bindWindowObservers();
    scheduleAnchorRetry();
}

void FirstLaunchCoach::bindWindowObservers()
{
    const auto* button = anchorButton();
    const platform::StatusBarWindow* window = button ? button->window() : nullptr;
    // The retry calls this on each look, so a window already watched is left alone instead of
    // being registered again. Without a window, earlier observers stay as they are.
    if (!window || window == m_watchingWindow)
        return;
    removeWindowObservers();
    m_watchingWindow = window;
    for (const auto name : {platform::kWindowDidMove, platform::kWindowDidChangeScreen, platform::kWindowDidResize}) {
        // The token is tested before any member is touched, as a notification may arrive once the
        // coach is gone.
        m_anchorTokens.push_back(m_env.notifications().addObserver(
            std::string(name), window, [this, token = m_liveness.token()](const platform::Notification&) {
                if (token.alive())
                    captureAnchorAndReposition();
            }));
    }
}

void FirstLaunchCoach::removeWindowObservers()
{
    m_anchorTokens.clear();
    // Must be cleared along with the tokens; otherwise bindWindowObservers would take the same
    // window as still watched and return without observing it.
    m_watchingWindow = nullptr;
}

void FirstLaunchCoach::scheduleAnchorRetry()
{
    m_anchorRetry.replace(m_env.mainQueue().asyncAfter(Placement::retryInterval, [this, token = m_liveness.token()] {
        if (!token.alive())
            return;
        // Counted before the test, so after the 20th failed look, 20 × 0.05 s = 1 s in, no further
        // one is queued. Window observers bound by then go on following the arrow.
        ++m_anchorAttempt;
        // The button may have gained a window since.
        bindWindowObservers();
        const bool found = captureAnchorAndReposition();
        if (Placement::shouldKeepWaiting(m_anchorAttempt, found))
            scheduleAnchorRetry();
    }));
}

// Returns whether a usable anchor was found, which decides if the retry goes on. The panel is
// placed either way.
bool FirstLaunchCoach::captureAnchorAndReposition()
{
    const auto* button = anchorButton();
    const platform::StatusBarWindow* window = button ? button->window() : nullptr;
    std::optional<platform::Rect> windowFrame;
    std::optional<platform::Rect> buttonFrame;
    if (window) {
        windowFrame = window->frame();
        buttonFrame = button->screenRect();
    }
    // Overwrites the earlier anchor even with nothing, so a lost arrow sends the panel to the
    // right edge rather than leaving it at a stale position.
    m_anchorMidX = Placement::arrowMidX(windowFrame, buttonFrame, m_env.screens().frames());
    // Taken from the window even when its frames were rejected as an anchor, so the panel can
    // still go to the right screen.
    m_anchorScreen = window ? window->screen() : std::nullopt;
    if (!m_anchorScreen)
        m_anchorScreen = StatusBarController::shared().screenForStatusItem();
    reposition();
    return m_anchorMidX.has_value();
}

void FirstLaunchCoach::reposition()
{
    if (!m_panel)
        return;
    // The anchor's screen comes first, then the panel's own, then the one the status bar
    // controller names. With none of them the panel stays where it is.
    auto screen = m_anchorScreen;
    if (!screen)
        screen = m_panel->screen();
    if (!screen)
        screen = StatusBarController::shared().screenForStatusItem();
    if (!screen)
        return;
    const platform::Rect current = m_panel->frame();
    const platform::Point origin
        = Placement::origin(m_anchorMidX, current.size, screen->visibleFrame, Placement::margin, Placement::gap);
    const platform::Rect frame(origin, current.size);
    // Frames that round to the same whole points count as equal, which spares a redraw for each
    // tiny shift among the repeated looks.
    if (integral(frame) != integral(current))
        m_panel->setFrame(frame, true);
}

// Null both without an item and when the item gives no button; callers must check before asking
// for its window.
platform::StatusBarButton* FirstLaunchCoach::anchorButton() const
{
    return m_anchorItem ? m_anchorItem->button() : nullptr;
}

} // namespace tovalin
