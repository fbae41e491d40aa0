#include "platform/sim/SimulatedWindow.h"

#include "platform/sim/SimulatedWindowSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovalin::sim {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace Style = platform::WindowStyleMask;

SimulatedWindow::SimulatedWindow(
    SimulatedWindowSystem& system, uint64_t number, bool panel, const Rect& contentRect, uint64_t styleMask)
    : m_system(&system)
    , m_number(number)
    , m_panel(panel)
    , m_styleMask(styleMask)
    // A controller that keeps a window must say so; a panel hides with its application.
    , m_releasedWhenClosed(!panel)
    , m_hidesOnDeactivate(panel)
    , m_shadow((styleMask & Style::titled) != 0)
{
    m_frame = Rect(contentRect.origin, Size{contentRect.width(), contentRect.height() + titleBarHeight()});
}

SimulatedWindow::~SimulatedWindow()
{
    if (m_system)
        m_system->forget(this);
    destroyed.emit();
}

double SimulatedWindow::titleBarHeight() const
{
    return (m_styleMask & Style::titled) && !(m_styleMask & Style::fullSizeContentView) ? kTitleBarHeight : 0.0;
}

void SimulatedWindow::setIdentifier(std::string identifier)
{
    m_identifier = std::move(identifier);
}

void SimulatedWindow::setTitle(std::string title)
{
    if (title == m_title)
        return;
    m_title = std::move(title);
    notify();
}

void SimulatedWindow::setStyleMask(uint64_t mask)
{
    // The content keeps its size; the frame grows or shrinks by the title bar.
    const Size content = contentSize();
    const Rect before = m_frame;
    m_styleMask = mask;
    const double height = content.height + titleBarHeight();
    m_frame = Rect(before.minX(), before.maxY() - height, content.width, height);
    notify();
    tellSystem(before, isVisible());
}

void SimulatedWindow::setContentView(std::shared_ptr<platform::View> view)
{
    m_content = std::move(view);
    notify();
}

void SimulatedWindow::setFrame(const Rect& frame, bool)
{
    if (frame == m_frame)
        return;
    const Rect before = std::exchange(m_frame, frame);
    notify();
    tellSystem(before, isVisible());
}

void SimulatedWindow::setFrameOrigin(Point origin)
{
    setFrame(Rect(origin, m_frame.size), false);
}

Size SimulatedWindow::contentSize() const
{
    return Size{m_frame.width(), std::max(0.0, m_frame.height() - titleBarHeight())};
}

Rect SimulatedWindow::contentRect() const
{
    const Size size = contentSize();
    return Rect(m_frame.minX(), m_frame.minY(), size.width, size.height);
}

void SimulatedWindow::setContentSize(Size size)
{
    const double height = size.height + titleBarHeight();
    setFrame(Rect(m_frame.minX(), m_frame.maxY() - height, size.width, height), false);
}

void SimulatedWindow::center()
{
    auto target = screen();
    if (!target && m_system)
        target = m_system->screens().mainScreen();
    if (!target)
        return;
    const Rect& v = target->visibleFrame;
    // Centred across; a third of the free height above, two thirds below.
    const double x = std::floor(v.midX() - m_frame.width() / 2.0);
    const double y = std::floor(v.minY() + (v.height() - m_frame.height()) * 2.0 / 3.0);
    setFrameOrigin(Point{x, y});
}

std::optional<platform::Screen> SimulatedWindow::screen() const
{
    if (!m_system)
        return std::nullopt;
    std::optional<platform::Screen> best;
    double bestArea = 0.0;
    for (const auto& candidate : m_system->screens().screens()) {
        const Rect common = candidate.frame.intersection(m_frame);
        const double area = common.width() * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = candidate;
        }
    }
    return best;
}

void SimulatedWindow::setHidesOnDeactivate(bool hides)
{
    m_hidesOnDeactivate = hides;
    if (!hides && m_hiddenByDeactivation)
        setHiddenByDeactivation(false);
}

void SimulatedWindow::setLevel(int level)
{
    if (level == m_level)
        return;
    m_level = level;
    notify();
}

void SimulatedWindow::setFloatingPanel(bool floating)
{
    m_floating = floating;
    setLevel(floating ? platform::WindowLevel::floating : platform::WindowLevel::normal);
}

bool SimulatedWindow::canBecomeKey() const
{
    if (m_canBecomeKey)
        return *m_canBecomeKey;
    return (m_styleMask & Style::titled) != 0;
}

bool SimulatedWindow::canBecomeMain() const
{
    if (m_canBecomeMain)
        return *m_canBecomeMain;
    return !m_panel && (m_styleMask & Style::titled) != 0;
}

void SimulatedWindow::setOpaque(bool opaque)
{
    m_opaque = opaque;
    notify();
}

void SimulatedWindow::setBackgroundColor(std::string colorName)
{
    m_background = std::move(colorName);
    notify();
}

void SimulatedWindow::setAlphaValue(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    notify();
}

void SimulatedWindow::orderFrontRegardless()
{
    const bool wasVisible = isVisible();
    m_visible = true;
    m_closed = false;
    if (m_system)
        m_orderStamp = m_system->nextOrderStamp();
    notify();
    tellSystem(m_frame, wasVisible);
}

void SimulatedWindow::makeKeyAndOrderFront()
{
    orderFrontRegardless();
    makeKey();
}

void SimulatedWindow::makeKey()
{
    if (m_system && canBecomeKey())
        m_system->setKey(this);
}

void SimulatedWindow::orderOut()
{
    const bool wasShown = m_visible || m_hiddenByDeactivation;
    const bool wasVisible = isVisible();
    m_visible = false;
    m_hiddenByDeactivation = false;
    if (m_system)
        m_system->resign(this);
    if (wasShown)
        notify();
    tellSystem(m_frame, wasVisible);
}

void SimulatedWindow::close()
{
    m_willClose.emit();
    m_closed = true;
    orderOut();
}

void SimulatedWindow::performClose()
{
    // Without a close box there is nothing to press.
    if ((m_styleMask & Style::titled) && !(m_styleMask & Style::closable))
        return;
    if (m_shouldClose && !m_shouldClose())
        return;
    close();
}

bool SimulatedWindow::isKeyWindow() const
{
    return m_system && m_system->key() == this;
}

void SimulatedWindow::setHiddenByDeactivation(bool hidden)
{
    if (hidden == m_hiddenByDeactivation)
        return;
    const bool wasVisible = isVisible();
    m_hiddenByDeactivation = hidden;
    if (hidden && m_system)
        m_system->resign(this);
    notify();
    tellSystem(m_frame, wasVisible);
}

void SimulatedWindow::tellSystem(const Rect& frame, bool visible)
{
    if (!m_system)
        return;
    if (m_frame != frame)
        m_system->frameChanged(*this);
    if (isVisible() != visible)
        m_system->visibilityChanged(*this);
}

void SimulatedWindow::resignKey()
{
    notify();
}

void SimulatedWindow::becomeKey()
{
    notify();
    m_didBecomeKey.emit();
}

} // namespace tovalin::sim
