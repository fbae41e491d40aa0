/*
 * Turns mouse events on the status bar arrow and the two separators into actions on the bar, the
 * icon shelf or the context menu. For the arrow, statusItemClicked gathers event, modifier and
 * screen facts, lets decideArrowClick choose a step and an action, and carries them out. The state
 * in m_arrowPress links two events: one call stores the time and place of a press, and a later one
 * compares them with the release. Separator clicks skip that policy and go through
 * handleSeparatorClick to the menu or toggleBar.
 */
#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/OnboardingStore.h"
#include "model/PlacementGuideSeam.h"
#include "model/ZQMenuBarGeometry.h"
#include "platform/Input.h"
#include "statusbar/ArrowClickPolicy.h"
#include "statusbar/IconShelfSeam.h"

#include <string>

namespace tovalin {

namespace {

using platform::EventType;

} // namespace

void StatusBarController::recordArrowPress()
{
    m_arrowPress.at = m_env.clock().now();
    m_arrowPress.point = m_env.input().mouseLocation();
    // Cleared first, so that an arrow without a usable screen rectangle leaves no origin from an
    // earlier press to compare with.
    m_arrowPress.frameOrigin.reset();
    if (auto rect = arrowButtonScreenRect())
        m_arrowPress.frameOrigin = platform::Point{rect->minX(), rect->minY()};
}

// Compares the recorded press with the present pointer position, arrow origin and clock. A value
// that was not recorded, or cannot be read now, goes to the policy as absent and not as zero,
// since zero is a real coordinate.
bool StatusBarController::commandClickQualifies(bool guideOrManualOpen) const
{
    auto coordinate = [](const std::optional<platform::Point>& p, bool x) -> std::optional<double> {
        if (!p)
            return std::nullopt;
        return x ? p->x : p->y;
    };
    const platform::Point up = m_env.input().mouseLocation();
    std::optional<platform::Point> upOrigin;
    if (const auto upRect = arrowButtonScreenRect())
        upOrigin = platform::Point{upRect->minX(), upRect->minY()};
    std::optional<double> pressAge;
    if (m_arrowPress.at)
        pressAge = m_env.clock().now() - *m_arrowPress.at;
    return MenuBarVisibilityPolicy::commandClickRevealsHidden(true, guideOrManualOpen,
        coordinate(m_arrowPress.point, true), coordinate(m_arrowPress.point, false), up.x, up.y,
        coordinate(m_arrowPress.frameOrigin, true), coordinate(m_arrowPress.frameOrigin, false),
        coordinate(upOrigin, true), coordinate(upOrigin, false), pressAge,
        MenuBarVisibilityPolicy::commandClickTolerance, MenuBarVisibilityPolicy::commandClickMaxPressAge);
}

void StatusBarController::statusItemClicked(platform::StatusBarButton&)
{
    using namespace MenuBarVisibilityPolicy;
    auto& input = m_env.input();
    const auto event = input.currentEvent();
    Diag::log(std::string("statusItemClicked fired, currentEvent=")
        + (event ? std::string(platform::eventTypeName(event->type)) : std::string("nil")));

    // An event of another type, or no event at all, leaves facts.event at its default.
    ArrowClickFacts facts;
    if (event && event->type == EventType::rightMouseUp)
        facts.event = ArrowClickEvent::rightMouseUp;
    else if (event && event->type == EventType::leftMouseDown)
        facts.event = ArrowClickEvent::leftMouseDown;
    facts.onboarded = OnboardingStore::isFinished();
    // The two modifier sources can disagree for a moment around a click; either one counts.
    const uint64_t flags = input.combinedSessionFlags() | input.modifierFlags() | (event ? event->modifierFlags : 0);
    facts.option = (flags & platform::ModifierFlags::option) != 0;
    facts.command = (flags & platform::ModifierFlags::command) != 0;
    facts.guideOrManualOpen = PlacementGuideSeam::shared().hasSession() || manualPlacement();
    // The short circuit keeps the press comparison from running unless command is held.
    facts.commandClickQualifies = facts.command && commandClickQualifies(facts.guideOrManualOpen);
    // Icons revealed on a notched screen may land behind the notch; the shelf lists them instead.
    const auto* button = statusButton();
    // Without a button there is nothing to measure, and the arrow counts as not being on a notched
    // screen.
    facts.notch = button && ZQMenuBarGeometry::capture(*button, m_env.screens()).notchTopInset > 0;
    const auto decision = decideArrowClick(facts);

    switch (decision.step) {
    case ArrowClickStep::showContextMenu:
        showContextMenu();
        return;
    case ArrowClickStep::recordPress:
        // The press is kept on return, so that a later call for the release can be measured
        // against it.
        recordArrowPress();
        return;
    case ArrowClickStep::awaitOnboarding:
        openFullyAndPresentCoach();
        clearArrowPress();
        return;
    case ArrowClickStep::ignoreCommandDrag:
    case ArrowClickStep::act:
        break;
    }
    Diag::log(
        std::string("statusItemClicked: isOption=") + boolText(facts.option) + " isCommand=" + boolText(facts.command));
    if (decision.step == ArrowClickStep::ignoreCommandDrag) {
        // The system's ⌘-drag that moves items ends in this same mouse-up.
        Diag::log("statusItemClicked: ignored command drag or guide");
        clearArrowPress();
        return;
    }
    Diag::log(std::string("statusItemClicked: optionReveal=") + boolText(decision.optionReveal)
        + " commandReveal=" + boolText(decision.commandReveal));
    MenuBarLog::log(std::string("status click option=") + boolText(facts.option) + " notch=" + boolText(facts.notch)
        + " action=" + std::string(text(decision.action)));

    auto& shelf = IconShelfSeam::shared();
    switch (decision.action) {
    case ArrowAction::openShelf:
        // This action works as a toggle, while openShelfAll below shows the shelf even when it is
        // already open.
        if (shelf.active())
            shelf.close();
        else
            shelf.show(std::nullopt);
        break;
    case ArrowAction::openShelfAll:
        shelf.show(MenuBarAccessTier::all);
        break;
    case ArrowAction::expandFolded:
        // The shelf closes before the bar changes. toggleBar(false) then folds an open bar or
        // opens a folded one, after its own onboarding and folding checks.
        shelf.close();
        toggleBar(false);
        break;
    case ArrowAction::expandAll:
        shelf.close();
        // Not a toggle: repeating this action asks for the deep expansion again instead of folding
        // the bar.
        expandBar(true, true);
        break;
    }
    clearArrowPress();
}

void StatusBarController::separatorClicked(platform::StatusBarButton&)
{
    handleSeparatorClick(false);
}

void StatusBarController::alwaysHiddenSeparatorClicked(platform::StatusBarButton&)
{
    // With deep set, toggleBar goes from deep to plain expansion, and from any other state to
    // deep. Expanded and deep both true give expandBar(false, true); a folded bar gives
    // expandBar(true, true).
    handleSeparatorClick(true);
}

void StatusBarController::handleSeparatorClick(bool deep)
{
    const auto event = m_env.input().currentEvent();
    if (!event)
        return;
    if (event->type == EventType::rightMouseUp)
        showContextMenu();
    // The release that ends a command-drag moving the separator is the drop, not a click: folding
    // or unfolding there would lay out lengths fitted to where it stood before.
    else if (!rearrangeDragActive())
        toggleBar(deep);
}

} // namespace tovalin
