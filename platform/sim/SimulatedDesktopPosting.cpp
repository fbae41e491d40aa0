/*
 * Routes posted mouse events and typed text through the simulated desktop, and keeps track of the
 * one foreign menu that can be open. A posted event is converted from top-left coordinates,
 * updates the pointer and buttons, and then goes to the first taker: a window of this program, a
 * shown status item, or the front application. The open menu is held as a label plus a weak item
 * reference, and pressForeignItem and closeForeignMenu change the two together.
 */
#include "platform/sim/SimulatedDesktop.h"

#include "platform/sim/SimulatedWindowSystem.h"

namespace tovalin::sim {

using platform::Event;
using platform::EventType;
using platform::Point;

// The first screen in the list sets the origin. With no screens the top is 0, and the conversions
// merely negate y.
double SimulatedDesktop::primaryTop() const
{
    const auto& screens = m_screens.screens();
    return screens.empty() ? 0.0 : screens.front().frame.maxY();
}

// With a primary top of 900, y = 880 becomes 20. The flip is its own inverse, which is why
// fromTopLeft uses the same formula.
Point SimulatedDesktop::toTopLeft(Point location) const
{
    return Point{location.x, primaryTop() - location.y};
}

Point SimulatedDesktop::fromTopLeft(Point location) const
{
    return Point{location.x, primaryTop() - location.y};
}

// Null when no menu is open, and also when the item behind an open menu has been destroyed.
std::shared_ptr<SimulatedStatusItem> SimulatedDesktop::foreignMenuItem() const
{
    return m_foreignMenu ? m_foreignMenuItem.lock() : nullptr;
}

// Pressing the item whose menu is already open changes nothing. Switching from another item's menu
// emits changed twice, once for the close and once for the opening.
void SimulatedDesktop::pressForeignItem(const std::shared_ptr<SimulatedStatusItem>& item)
{
    if (!item || item->owner().ownProcess || !item->menu() || foreignMenuItem() == item)
        return;
    closeForeignMenu();
    m_foreignMenu = item->owner().label;
    m_foreignMenuItem = item;
    ++m_foreignMenuSerial;
    changed.emit();
}

void SimulatedDesktop::closeForeignMenu()
{
    if (!m_foreignMenu)
        return;
    // Observers hear of the close while the menu still names its item.
    m_accessibility->menuClosed(m_foreignMenuItem.lock());
    m_foreignMenu.reset();
    m_foreignMenuItem.reset();
    changed.emit();
}

void SimulatedDesktop::setAccessibilityTrusted(bool trusted)
{
    m_accessibility->setTrusted(trusted);
}

void SimulatedDesktop::deliverPosted(const platform::SyntheticMouseEvent& posted)
{
    const bool right = posted.type == EventType::rightMouseDown || posted.type == EventType::rightMouseUp;
    const bool down = posted.type == EventType::leftMouseDown || posted.type == EventType::rightMouseDown;
    const uint32_t bit = right ? platform::MouseButtons::right : platform::MouseButtons::left;
    const Point location = fromTopLeft(posted.location);
    movePointer(location);
    const uint32_t buttons = m_input.pressedMouseButtons();
    m_input.setPressedMouseButtons(down ? buttons | bit : buttons & ~bit);

    auto event = [&](int pid) {
        Event e = makeEvent(posted.type, posted.flags, pid);
        // makeEvent used the pointer location, which movePointer may have pulled down from the top
        // edge; the event keeps the posted one.
        e.locationInScreen = location;
        e.clickCount = static_cast<int>(posted.clickState);
        e.sourceUserData = posted.sourceUserData;
        return e;
    };
    const int ownPid = m_workspace.currentApplication().processIdentifier;

    if (m_windowSystem) {
        if (auto window = m_windowSystem->windowAt(location)) {
            Event e = event(ownPid);
            e.windowNumber = static_cast<uint32_t>(window->windowNumber());
            route(e, ownPid);
            return;
        }
    }
    for (const auto& item : m_bar->orderedItems()) {
        if (item->placement() != ItemPlacement::shown || !item->committedFrame().contains(location))
            continue;
        Event e = event(item->owner().processIdentifier);
        if (item->owner().ownProcess) {
            e.windowNumber = item->windowNumber();
            bool menuShown = false;
            sendToOwnItem(*item, e, menuShown);
            return;
        }
        route(e, item->owner().processIdentifier);
        const bool opensNow = m_scenario.options.foreignMenuOpensOn == ForeignMenuOpensOn::mouseDown ? down : !down;
        // Only the left button opens a menu here, on press or on release as the option says, and
        // only after the configured delay.
        if (opensNow && !right) {
            std::weak_ptr<bool> alive = m_alive;
            // Held weakly so the delay does not keep a removed item alive; pressForeignItem
            // ignores null.
            std::weak_ptr<SimulatedStatusItem> weak = item;
            m_host.mainQueue.asyncAfter(m_scenario.options.foreignMenuDelay, [this, alive, weak] {
                if (alive.lock())
                    pressForeignItem(weak.lock());
            });
        }
        return;
    }
    // A click anywhere else closes an open menu and belongs to the front application.
    if (down)
        closeForeignMenu();
    route(event(frontPid()), frontPid());
}

// A visible key window of this program wins over the front application, so keys can reach this
// program while another one is in front.
int SimulatedDesktop::keyTargetPid() const
{
    if (m_windowSystem) {
        auto key = m_windowSystem->keyWindow();
        if (key && key->isVisible())
            return m_workspace.currentApplication().processIdentifier;
    }
    return frontPid();
}

// Passes a press and a release through the input's own-event bracket without emitting
// ownEventDispatched. The result is true only if neither was held back.
bool SimulatedDesktop::clickOwnWindow(uint32_t windowNumber, Point location)
{
    closeForeignMenu();
    movePointer(location);
    const int pid = m_workspace.currentApplication().processIdentifier;
    bool passed = true;
    for (auto type : {EventType::leftMouseDown, EventType::leftMouseUp}) {
        const uint32_t buttons = m_input.pressedMouseButtons();
        m_input.setPressedMouseButtons(type == EventType::leftMouseDown ? buttons | platform::MouseButtons::left
                                                                        : buttons & ~platform::MouseButtons::left);
        Event e = makeEvent(type, m_input.modifierFlags(), pid);
        e.windowNumber = windowNumber;
        auto passing = m_input.beginOwnEvent(e);
        // A held-back press does not end the loop, so the release still follows and the left
        // button ends up released.
        passed = passed && passing.has_value();
        m_input.endEvent();
    }
    return passed;
}

void SimulatedDesktop::typeText(std::string_view text)
{
    const int pid = keyTargetPid();
    for (size_t i = 0; i < text.size();) {
        // One UTF-8 character at a time.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0x41 means one byte, 0xC3 two, 0xE2 three and 0xF0 four.
        // If the text ends inside a character, substr returns just the bytes that are left.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        Event down = makeEvent(EventType::keyDown, m_input.modifierFlags(), pid);
        down.characters = std::string(text.substr(i, length));
        i += length;
        // Typed text goes straight to route, so it cannot trigger a hot key as pressKeyChord can.
        route(down, pid);
        Event up = down;
        up.type = EventType::keyUp;
        route(up, pid);
    }
}

} // namespace tovalin::sim
