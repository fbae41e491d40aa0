/*
 * Carries event-posting calls over to the main queue, where the desktop's pointer and button state
 * is used. Callers work in top-left coordinates: the cursor methods convert here, while a posted
 * event is converted later in deliverPosted.
 */
#include "platform/sim/SimulatedEventPosting.h"

#include "platform/sim/SimulatedDesktop.h"

namespace tovalin::sim {

SimulatedEventPosting::SimulatedEventPosting(SimulatedDesktop& desktop, platform::MainQueue& mainQueue)
    : m_desktop(desktop)
    , m_mainQueue(mainQueue)
{
}

bool SimulatedEventPosting::isButtonDown(uint32_t button) const
{
    bool down = false;
    m_mainQueue.sync([&] { down = (m_desktop.input().pressedMouseButtons() & button) != 0; });
    return down;
}

platform::Point SimulatedEventPosting::cursorLocation() const
{
    platform::Point location;
    m_mainQueue.sync([&] { location = m_desktop.toTopLeft(m_desktop.input().mouseLocation()); });
    return location;
}

void SimulatedEventPosting::warpCursor(platform::Point topLeftLocation)
{
    m_mainQueue.sync([&] { m_desktop.movePointer(m_desktop.fromTopLeft(topLeftLocation)); });
}

void SimulatedEventPosting::post(const platform::SyntheticMouseEvent& event)
{
    // Access is checked when posting, so an event already queued is still delivered if access is
    // withdrawn afterwards.
    if (!m_access.load())
        return;
    // Counts accepted posts before they are delivered; dropped ones are left out.
    ++m_posted;
    std::weak_ptr<bool> alive = m_alive;
    m_mainQueue.async([this, alive, event] {
        if (alive.lock())
            m_desktop.deliverPosted(event);
    });
}

} // namespace tovalin::sim
