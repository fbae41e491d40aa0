#include "statusbar/MenuBarSampler.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "model/MenuBarGapPolicy.h"
#include "model/WorkspaceActivityClock.h"
#include "platform/Event.h"
#include "platform/NotificationCenter.h"
#include "platform/StatusBarButton.h"
#include "statusbar/AutoCollapsePolicy.h"
#include "statusbar/MenuBarSamplingPolicy.h"

#include <cmath>
#include <string>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

MenuBarSampler::MenuBarSampler(Environment& env, Host& host)
    : m_env(env)
    , m_host(host)
{
}

void MenuBarSampler::startMenuBarSampling()
{
    if (isSampling())
        return;
    auto token = m_liveness.token();
    // Common modes: the drags and menus this watches are exactly when default-mode work stalls.
    m_sampleTimer.replace(m_env.mainQueue().scheduleRepeating(
        Policy::menuBarSampleInterval,
        [this, token] {
            if (token.alive())
                tick();
        },
        platform::RunLoopModes::common));
    // Menus that grow or a neighbour that widens move the folded fold, or the placeholder beside
    // it, between two ticks, and a tick can be up to a whole interval away: the menus would give
    // way to it until then. On the shelf the same move carries the divider along its fit to the
    // menus.
    m_foldMoves = m_env.notifications().addObserver(
        std::string(platform::kWindowDidMove), [this, token](const platform::Notification& moved) {
            if (token.alive() && moved.object
                && (moved.object == m_host.foldSeparatorWindow() || moved.object == m_host.foldPlaceholderWindow()))
                lookAtMovedFold();
        });
}

void MenuBarSampler::lookAtMovedFold()
{
    // The window moves in the middle of the bar's layout: the look waits for the layout to end,
    // and one look serves every move of it.
    if (m_foldLookPending)
        return;
    m_foldLookPending = true;
    m_env.mainQueue().async([this, token = m_liveness.token()] {
        if (!token.alive())
            return;
        m_foldLookPending = false;
        const auto reading = m_host.readPresentation();
        if (reading.presentation == MenuBarPresentation::collapsed) {
            m_host.lookAtFoldedEdge(reading.foldFrame);
            return;
        }
        // A drag moves the items one by one; where it dropped them is read when it ends.
        if (reading.presentation == MenuBarPresentation::shelfExpanded && !leftButtonDown() && !m_rearrangeDragActive)
            m_host.followShelfShift();
    });
}

bool MenuBarSampler::isMouseInMenuBar(platform::Point point) const
{
    return Policy::isMouseInMenuBar(point, m_env.screens().screens());
}

void MenuBarSampler::tick()
{
    const double now = m_env.clock().now();
    if (isMouseInMenuBar(m_env.input().mouseLocation()))
        m_host.noteMenuBarPresence(now);
    noteMenuBarRearrangeDrag(now);
    noteMenuBarGaps(now);
}

bool MenuBarSampler::leftButtonDown() const
{
    return (m_env.input().pressedMouseButtons() & platform::MouseButtons::left) != 0;
}

bool MenuBarSampler::commandHeld() const
{
    const auto& input = m_env.input();
    return (input.combinedSessionFlags() & platform::ModifierFlags::command) != 0
        || (input.modifierFlags() & platform::ModifierFlags::command) != 0;
}

void MenuBarSampler::noteMenuBarRearrangeDrag(double now)
{
    if (leftButtonDown()) {
        // Sticky: the user may let go of the command key before the button while still dragging.
        if (!m_rearrangeDragActive && Policy::isMenuBarRearrangeDrag(true, commandHeld()))
            m_rearrangeDragActive = true;
        if (m_rearrangeDragActive)
            m_host.noteMenuBarPresence(now);
        return;
    }
    if (!m_rearrangeDragActive)
        return;
    m_rearrangeDragActive = false;
    m_host.noteMenuBarPresence(now);
    logDragEndGaps();
    // Items dragged while folded may now stand between the fold and the arrow: the gap the fold
    // was judged by no longer holds, and judged by it the fold would read as pushed off.
    if (m_host.currentPresentation() == MenuBarPresentation::collapsed)
        m_host.rebaselineCollapse();
    if (m_host.currentPresentation() == MenuBarPresentation::shelfExpanded) {
        // Where the item landed is read while it shows there: the divider fitted beside it next
        // takes what now stands left of it off the bar, where its place can no longer be read.
        m_host.observeZones();
        m_host.refitShelfAfterDrop();
    }
    // A pending shelf timer would fold the bar while the user checks where the item landed.
    if (m_host.presentationRequest().phase == PresentationRequest::Phase::shelf && m_host.autoCollapsePending()) {
        const double delay = Policy::shelfDelayAfterDrag(m_host.configuredAutoCollapseDelay());
        MenuBarLog::log("auto-collapse rearmed reason=drag-end delay=" + LogNumber::text(delay));
        m_host.scheduleAutoCollapseTimer(delay);
    }
}

void MenuBarSampler::noteMenuBarGaps(double now)
{
    const auto reading = m_host.readPresentation();
    const MenuBarPresentation presentation = reading.presentation;
    if (m_gapPresentation != presentation) {
        // Every unfolding starts from an empty baseline.
        m_gapPresentation = presentation;
        m_gapTracker = MenuBarGapTracker{};
        m_lastGapSample.reset();
    }
    if (presentation == MenuBarPresentation::collapsed) {
        m_host.watchFoldedLayout(reading.foldFrame);
        return;
    }
    if (presentation == MenuBarPresentation::shelfExpanded)
        m_host.watchShelfMenus();

    const bool mouseDown = leftButtonDown();
    const auto sinceMouseUp = gapSecondsSinceMouseUp(mouseDown, now);
    const auto workspaceChangeAge = WorkspaceActivityClock::age(now);
    const auto anchors = m_host.currentPlacementAnchors();
    const auto sample = anchors ? MenuBarGapPolicy::sample(*anchors, Policy::menuBarSampleShortLimit) : std::nullopt;
    const auto crossing = m_gapTracker.observe(sample, mouseDown, sinceMouseUp, workspaceChangeAge);

    if (m_gapTracker.pinnedGapMoved)
        m_host.forgetKnownGoodGap();
    if (crossing) {
        m_host.noteDividerCrossed();
        m_host.noteGapChange(now);
        MenuBarLog::log("gap crossing=" + std::string(text(*crossing)));
    } else if (m_gapTracker.gapMoved) {
        m_host.noteGapChange(now);
        MenuBarLog::log("gap moved");
    }
    // A zone that changed width between two ticks with the button up moved an item by other means
    // than a ⌘-drag (those are read when they settle): nothing else reads the bar before it is
    // next opened whole, and the shelf's tabs would list the item where it was.
    if (!mouseDown && sample && m_lastGapSample && zoneWidthsDiffer(*sample, *m_lastGapSample))
        m_host.observeZones();
    m_lastGapSample = sample;
}

bool MenuBarSampler::zoneWidthsDiffer(const MenuBarGapSample& a, const MenuBarGapSample& b)
{
    return std::abs(a.pinnedGap - b.pinnedGap) >= MenuBarGapPolicy::moveThreshold
        || std::abs(a.foldedGap - b.foldedGap) >= MenuBarGapPolicy::moveThreshold
        || std::abs(a.hiddenMaxX - b.hiddenMaxX) >= MenuBarGapPolicy::moveThreshold;
}

std::optional<double> MenuBarSampler::gapSecondsSinceMouseUp(bool mouseDown, double now)
{
    if (mouseDown) {
        m_gapMouseWasDown = true;
        m_gapMouseUpAt.reset();
        return std::nullopt;
    }
    if (m_gapMouseWasDown) {
        m_gapMouseUpAt = now;
        m_gapMouseWasDown = false;
    }
    if (!m_gapMouseUpAt)
        return std::nullopt;
    return now - *m_gapMouseUpAt;
}

void MenuBarSampler::logDragEndGaps()
{
    logDragGaps("drop");
    auto token = m_liveness.token();
    // Not held in a field: nothing replaces or cancels it while the sampler lives.
    m_env.mainQueue().asyncAfter(Policy::dragGapsSettleDelay, [this, token] {
        if (!token.alive())
            return;
        logDragGaps("settled");
        // Where the user dropped the item is a reading of the zones, whether or not the gap
        // tracker could judge the drag.
        m_host.observeZones();
    });
}

void MenuBarSampler::logDragGaps(std::string_view label) const
{
    std::string line
        = "drag gaps " + std::string(label) + " presentation=" + std::string(text(m_host.currentPresentation()));
    const auto anchors = m_host.currentPlacementAnchors();
    const auto sample = anchors ? MenuBarGapPolicy::sample(*anchors, Policy::menuBarSampleShortLimit) : std::nullopt;
    if (!sample) {
        MenuBarLog::log(line + " unread");
        return;
    }
    line += " pinned=" + std::to_string(LogNumber::truncated(sample->pinnedGap))
        + " folded=" + std::to_string(LogNumber::truncated(sample->foldedGap))
        + " hiddenMax=" + std::to_string(LogNumber::truncated(sample->hiddenMaxX));
    MenuBarLog::log(line);
}

} // namespace tovalin
