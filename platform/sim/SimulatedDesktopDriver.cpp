/*
 * Turns scripted user actions, such as clicks, drags, key chords and item resizes, into platform
 * events inside the simulated desktop. A click or drag first closes an open foreign menu, then
 * moves the pointer, then updates the pressed buttons, and builds the event last, because
 * makeEvent reads the pointer and the clock at that moment. The finished event takes the own-event
 * path of m_input or goes to deliverToOthers, depending on the target process. A drag is a chain
 * of timed steps on the main queue, so it is still under way when the call that started it
 * returns.
 */
#include "platform/sim/KeyChord.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedWindowSystem.h"

#include <algorithm>
#include <cmath>

namespace tovalin::sim {

using platform::Event;
using platform::EventType;
using platform::Point;

int SimulatedDesktop::frontPid() const
{
    auto front = m_workspace.frontmostApplication();
    // With nothing in front, clicks and keys land on the system, not on this program.
    return front ? front->processIdentifier : 0;
}

// Callers move the pointer first, since the location is read here. The flags come from the caller
// and not from m_input, which lets releaseKey send 0 and deliverPosted send the posted flags.
// Fields the caller knows better are overwritten on the returned event.
Event SimulatedDesktop::makeEvent(EventType type, uint64_t flags, int targetPid) const
{
    Event e;
    e.type = type;
    e.modifierFlags = flags;
    e.locationInScreen = m_input.mouseLocation();
    e.timestamp = m_host.clock.uptime();
    e.targetProcessIdentifier = targetPid;
    const bool key = type == EventType::keyDown || type == EventType::keyUp;
    e.clickCount = key ? 0 : 1;
    // Keys go to this program's key window while it shows one, and name it as theirs.
    if (key && m_windowSystem && targetPid == m_workspace.currentApplication().processIdentifier) {
        if (auto window = m_windowSystem->keyWindow(); window && window->isVisible())
            e.windowNumber = window->windowNumber();
    }
    return e;
}

// What gets emitted is the event beginOwnEvent returned, not the argument; an empty result means
// nothing is emitted.
void SimulatedDesktop::route(const Event& event, int targetPid)
{
    if (targetPid == m_workspace.currentApplication().processIdentifier) {
        auto passing = m_input.beginOwnEvent(event);
        if (passing)
            ownEventDispatched.emit(*passing);
        // Runs even when the event was held back, so that each beginOwnEvent is matched by an
        // endEvent.
        m_input.endEvent();
    } else {
        m_input.deliverToOthers(event);
    }
}

// menuShown is only ever set to true here, so the caller must initialise it. Without a menu to
// show, the button's action fires if its mask contains the event type.
void SimulatedDesktop::sendToOwnItem(SimulatedStatusItem& item, const Event& event, bool& menuShown)
{
    // A menu or action handler can drop the item from the bar; this reference keeps it alive until
    // the call ends.
    auto keep = item.shared_from_this();
    auto passing = m_input.beginOwnEvent(event);
    if (passing) {
        const bool down = passing->type == EventType::leftMouseDown || passing->type == EventType::rightMouseDown;
        const bool commandDown = (passing->modifierFlags & platform::ModifierFlags::command) != 0;
        // With command held, a press skips the menu and is tested against the action mask instead.
        // A command-drag relies on this to avoid starting menu tracking.
        if (auto menu = item.menu(); menu && down && !commandDown) {
            // An item with a menu shows it on mouse-down; the release belongs to the menu.
            menuShown = true;
            m_tracker.track(menu);
        } else if (platform::maskContains(item.simulatedButton().sendActionMask(), passing->type)) {
            item.simulatedButton().sendAction();
        }
    }
    m_input.endEvent();
}

// Returns false, with nothing changed, for a null item or one that is not shown. An item of this
// program gets its events directly through sendToOwnItem; any other item goes through route and
// then has its menu opened.
bool SimulatedDesktop::clickItem(const std::shared_ptr<SimulatedStatusItem>& item, bool right)
{
    if (!item || item->placement() != ItemPlacement::shown)
        return false;
    closeForeignMenu();
    movePointer(item->committedFrame().center());
    const auto downType = right ? EventType::rightMouseDown : EventType::leftMouseDown;
    const auto upType = right ? EventType::rightMouseUp : EventType::leftMouseUp;
    const uint32_t bit = right ? platform::MouseButtons::right : platform::MouseButtons::left;
    // Read once, so the press and the release carry the same flags even if a handler changes them
    // in between.
    const uint64_t flags = m_input.modifierFlags();
    const int pid = item->owner().processIdentifier;

    if (item->owner().ownProcess) {
        bool menuShown = false;
        m_input.setPressedMouseButtons(m_input.pressedMouseButtons() | bit);
        Event down = makeEvent(downType, flags, pid);
        // makeEvent fills in a window number for key events only, so a mouse event gets the item's
        // number here.
        down.windowNumber = item->windowNumber();
        sendToOwnItem(*item, down, menuShown);
        // The button counts as up before the release is built and sent, so code handling the
        // release already sees it that way. Only this click's bit is cleared; another held button
        // stays pressed.
        m_input.setPressedMouseButtons(m_input.pressedMouseButtons() & ~bit);
        // No release is sent after a menu was tracked, nor when the item no longer has a bar after
        // its press.
        if (!menuShown && item->bar()) {
            Event up = makeEvent(upType, flags, pid);
            up.windowNumber = item->windowNumber();
            sendToOwnItem(*item, up, menuShown);
        }
        return true;
    }
    m_input.setPressedMouseButtons(m_input.pressedMouseButtons() | bit);
    route(makeEvent(downType, flags, pid), pid);
    m_input.setPressedMouseButtons(m_input.pressedMouseButtons() & ~bit);
    route(makeEvent(upType, flags, pid), pid);
    pressForeignItem(item);
    return true;
}

bool SimulatedDesktop::click(std::string_view item)
{
    return clickItem(m_bar->find(item), false);
}

bool SimulatedDesktop::rightClick(std::string_view item)
{
    return clickItem(m_bar->find(item), true);
}

// A shown status item under the point takes the click, and the pointer then goes to the item's
// centre, not to the given location. Elsewhere the click belongs to the front process.
void SimulatedDesktop::clickAt(Point location)
{
    for (const auto& item : m_bar->orderedItems()) {
        if (item->placement() == ItemPlacement::shown && item->committedFrame().contains(location)) {
            clickItem(item, false);
            return;
        }
    }
    closeForeignMenu();
    movePointer(location);
    const int pid = frontPid();
    const uint64_t flags = m_input.modifierFlags();
    m_input.setPressedMouseButtons(m_input.pressedMouseButtons() | platform::MouseButtons::left);
    route(makeEvent(EventType::leftMouseDown, flags, pid), pid);
    m_input.setPressedMouseButtons(m_input.pressedMouseButtons() & ~platform::MouseButtons::left);
    route(makeEvent(EventType::leftMouseUp, flags, pid), pid);
}

bool SimulatedDesktop::resizeItem(std::string_view name, double width)
{
    auto item = m_bar->find(name);
    // A width of zero is accepted. The finite check is needed for NaN, which the comparison with
    // zero would let through.
    if (!item || item->owner().ownProcess || !std::isfinite(width) || width < 0)
        return false;
    item->setLength(width);
    return true;
}

void SimulatedDesktop::movePointer(Point location)
{
    if (!m_scenario.options.pointerReachesTopEdge) {
        for (const auto& screen : m_screens.screens()) {
            const auto& f = screen.frame;
            // Pulls a point in the one-unit strip above a screen back inside it. With a top edge
            // of 900, y = 900.5 becomes 899, while 899.5 and 901 stay as they are.
            if (location.x >= f.minX() && location.x < f.maxX() && location.y >= f.maxY() && location.y < f.maxY() + 1)
                location.y = f.maxY() - 1;
        }
    }
    m_input.setMouseLocation(location);
}

// True means the drag has started, not that the item has moved. The target need not be shown, but
// neither item may be on the system side.
bool SimulatedDesktop::commandDrag(std::string_view itemName, std::string_view targetName)
{
    auto item = m_bar->find(itemName);
    auto target = m_bar->find(targetName);
    if (!item || !target || item == target || item->owner().systemSide || target->owner().systemSide)
        return false;
    if (item->placement() != ItemPlacement::shown)
        return false;
    closeForeignMenu();
    // Both centres are taken before anything moves, so the bar's new layout halfway through does
    // not bend the pointer's path.
    const Point from = item->committedFrame().center();
    const Point to = target->committedFrame().center();
    dragStep(item, target, 0, from, to);
    return true;
}

// Performs one step and queues the next until the release. With dragSteps at 4, step 0 presses, 1
// drags, 2 drags and moves the item, 3 drags and 4 releases, each dragDuration / 4 after the one
// before.
void SimulatedDesktop::dragStep(std::shared_ptr<SimulatedStatusItem> item, std::shared_ptr<SimulatedStatusItem> target,
    int step, Point from, Point to)
{
    // At least two steps are needed for steps / 2 to fall between press and release. With 1 it
    // would be 0, which is the press, and the item would never be moved.
    const int steps = std::max(2, m_scenario.options.dragSteps);
    const double t = static_cast<double>(step) / steps;
    movePointer(Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    const int pid = item->owner().processIdentifier;
    const bool own = item->owner().ownProcess;
    const uint64_t command = platform::ModifierFlags::command;

    auto deliver = [&](EventType type) {
        Event e = makeEvent(type, m_input.modifierFlags(), pid);
        if (own) {
            e.windowNumber = item->windowNumber();
            bool menuShown = false;
            if (type == EventType::leftMouseDragged)
                route(e, pid);
            else
                sendToOwnItem(*item, e, menuShown);
        } else {
            route(e, pid);
        }
    };

    if (step == 0) {
        // Set before the press is built, because deliver reads the modifier flags from m_input.
        m_input.setModifierFlags(m_input.modifierFlags() | command);
        m_input.setPressedMouseButtons(m_input.pressedMouseButtons() | platform::MouseButtons::left);
        deliver(EventType::leftMouseDown);
    } else if (step < steps) {
        deliver(EventType::leftMouseDragged);
        if (step == steps / 2)
            m_bar->moveItem(*item, *target);
    } else {
        m_input.setPressedMouseButtons(m_input.pressedMouseButtons() & ~platform::MouseButtons::left);
        deliver(EventType::leftMouseUp);
        // Command goes up after the release has been delivered, so the release still carries it.
        m_input.setModifierFlags(m_input.modifierFlags() & ~command);
        return;
    }
    // The token expires with the desktop, so a step still queued then does nothing. The item and
    // target are captured as shared pointers and stay alive between steps.
    std::weak_ptr<bool> alive = m_alive;
    m_host.mainQueue.asyncAfter(m_scenario.options.dragDuration / steps, [this, alive, item, target, step, from, to] {
        if (alive.lock())
            dragStep(item, target, step + 1, from, to);
    });
}

bool SimulatedDesktop::pressKeyChord(std::string_view text)
{
    auto chord = parseKeyChord(text);
    if (!chord)
        return false;
    closeForeignMenu();
    // The chord's modifiers replace the current ones while it is pressed, so both flag sets are
    // kept and put back at the end, also when a hot key consumed the chord.
    const uint64_t appFlags = m_input.modifierFlags();
    const uint64_t sessionFlags = m_input.combinedSessionFlags();
    m_input.setModifierFlags(chord->modifiers);
    // Chosen once, so the release follows the press to the same process even if handling the press
    // changes the front application.
    const int pid = keyTargetPid();
    Event down = makeEvent(EventType::keyDown, chord->modifiers, pid);
    down.keyCode = chord->keyCode;
    down.characters = chord->characters;
    // A chord a hot key consumed is gone: no monitor and no application sees it, nor its release.
    if (!m_input.interceptKeyDown(down)) {
        route(down, pid);
        Event up = down;
        up.type = EventType::keyUp;
        up.timestamp = m_host.clock.uptime();
        route(up, pid);
    }
    m_input.setModifierFlags(appFlags, sessionFlags);
    return true;
}

// Sends a lone key-up. The modifiers in the text are parsed but not sent, and the hot keys are not
// asked, since they act on key-down only.
bool SimulatedDesktop::releaseKey(std::string_view text)
{
    auto chord = parseKeyChord(text);
    if (!chord)
        return false;
    const int pid = keyTargetPid();
    Event up = makeEvent(EventType::keyUp, 0, pid);
    up.keyCode = chord->keyCode;
    up.characters = chord->characters;
    route(up, pid);
    return true;
}

} // namespace tovalin::sim
