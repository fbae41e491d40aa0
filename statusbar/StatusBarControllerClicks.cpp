#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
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
    m_arrowPress.frameOrigin.reset();
    if (auto rect = arrowButtonScreenRect())
        m_arrowPress.frameOrigin = platform::Point{rect->minX(), rect->minY()};
}

void StatusBarController::statusItemClicked(platform::StatusBarButton&)
{
    using namespace MenuBarVisibilityPolicy;
    auto& input = m_env.input();
    const auto event = input.currentEvent();
    Diag::log(std::string("statusItemClicked fired, currentEvent=")
        + (event ? std::string(platform::eventTypeName(event->type)) : std::string("nil")));

    if (event && event->type == EventType::rightMouseUp) {
        showContextMenu();
        return;
    }
    if (event && event->type == EventType::leftMouseDown) {
        recordArrowPress();
        return;
    }

    // A left mouse-up, or a click from code without an event.
    if (refuseUntilOnboarded()) {
        clearArrowPress();
        return;
    }
    // The two modifier sources can disagree for a moment around a click; either one counts.
    const uint64_t flags = input.combinedSessionFlags() | input.modifierFlags() | (event ? event->modifierFlags : 0);
    const bool isOption = (flags & platform::ModifierFlags::option) != 0;
    const bool isCommand = (flags & platform::ModifierFlags::command) != 0;
    Diag::log(std::string("statusItemClicked: isOption=") + boolText(isOption) + " isCommand=" + boolText(isCommand));

    const platform::Point up = input.mouseLocation();
    const auto upRect = arrowButtonScreenRect();
    const bool guideOrManualOpen = PlacementGuideSeam::shared().hasSession() || m_manualPlacement;
    std::optional<double> pressAge;
    if (m_arrowPress.at)
        pressAge = m_env.clock().now() - *m_arrowPress.at;

    if (isCommand) {
        auto coordinate = [](const std::optional<platform::Point>& p, bool x) -> std::optional<double> {
            if (!p)
                return std::nullopt;
            return x ? p->x : p->y;
        };
        std::optional<platform::Point> upOrigin;
        if (upRect)
            upOrigin = platform::Point{upRect->minX(), upRect->minY()};
        const bool qualifies = commandClickRevealsHidden(true, guideOrManualOpen, coordinate(m_arrowPress.point, true),
            coordinate(m_arrowPress.point, false), up.x, up.y, coordinate(m_arrowPress.frameOrigin, true),
            coordinate(m_arrowPress.frameOrigin, false), coordinate(upOrigin, true), coordinate(upOrigin, false),
            pressAge, commandClickTolerance, commandClickMaxPressAge);
        if (!qualifies) {
            // The system's ⌘-drag that moves items ends in this same mouse-up.
            Diag::log("statusItemClicked: ignored command drag or guide");
            clearArrowPress();
            return;
        }
    }

    const bool optionReveal = isOption && !guideOrManualOpen;
    const bool commandReveal = isCommand;
    Diag::log(std::string("statusItemClicked: optionReveal=") + boolText(optionReveal)
        + " commandReveal=" + boolText(commandReveal));
    const bool reveal = arrowClickAction(isOption, optionReveal || commandReveal) == ArrowClickAction::revealHidden;

    // Icons revealed on a notched screen may land behind the notch; the shelf lists them instead.
    const auto* button = statusButton();
    const bool notch = button && ZQMenuBarGeometry::capture(*button, m_env.screens()).notchTopInset > 0;
    const ArrowAction action = arrowAction(notch, reveal);
    MenuBarLog::log(std::string("status click option=") + boolText(isOption) + " notch=" + boolText(notch)
        + " action=" + std::string(text(action)));

    auto& shelf = IconShelfSeam::shared();
    switch (action) {
    case ArrowAction::openShelf:
        if (shelf.active())
            shelf.close();
        else
            shelf.show(std::nullopt);
        break;
    case ArrowAction::openShelfAll:
        shelf.show(MenuBarAccessTier::all);
        break;
    case ArrowAction::expandFolded:
        shelf.close();
        toggleBar(false);
        break;
    case ArrowAction::expandAll:
        shelf.close();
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
    handleSeparatorClick(true);
}

void StatusBarController::handleSeparatorClick(bool deep)
{
    const auto event = m_env.input().currentEvent();
    if (!event)
        return;
    if (event->type == EventType::rightMouseUp)
        showContextMenu();
    else
        toggleBar(deep);
}

} // namespace tovalin
