/*
 * Holds the state of one menu bar item and answers geometry questions about its button and window.
 * Setters that can alter the layout store the new value and ask the bar for a pass, while tint and
 * transparency only emit the bar's looks signal. The bar lays out the items and commits frames and
 * widths back into them; the geometry readers work from those committed values, bringing a waiting
 * pass up to date first. Once the bar detaches an item, its last committed values stay readable
 * and its change requests go nowhere.
 */
#include "platform/sim/SimulatedStatusItem.h"

#include "platform/sim/SimulatedStatusBar.h"

#include <algorithm>
#include <cmath>

namespace tovalin::sim {

using platform::Rect;

// --- window -------------------------------------------------------------------------------

Rect SimulatedStatusBarWindow::frame() const
{
    if (const auto* bar = m_item.bar()) {
        // Takes the host's committed frame, not the frame its window reports, so redirection stops
        // after one step even if the host has a host of its own.
        if (const auto* host = bar->windowHost(m_item))
            return host->committedFrame();
    }
    return m_item.committedFrame();
}

std::optional<platform::Screen> SimulatedStatusBarWindow::screen() const
{
    // As the platform decides: the screen with the largest share of the window.
    auto* bar = m_item.bar();
    // A detached item is on no screen, although frame() still returns its last committed frame.
    if (!bar)
        return std::nullopt;
    return bar->screenOf(frame());
}

std::optional<Rect> SimulatedStatusBarWindow::screenFrame() const
{
    auto* bar = m_item.bar();
    if (!bar)
        return std::nullopt;
    return bar->screenFrameOf(frame());
}

Rect SimulatedStatusBarWindow::convertToScreen(const Rect& rectInWindow) const
{
    const Rect f = frame();
    return rectInWindow.offsetBy(f.minX(), f.minY());
}

uint32_t SimulatedStatusBarWindow::windowNumber() const
{
    return m_item.windowNumber();
}

uint64_t SimulatedStatusBarWindow::occlusionState() const
{
    // Visibility follows the item's own placement, even when frame() reports a host's frame.
    return m_item.placement() == ItemPlacement::shown ? platform::kWindowOcclusionVisible : 0;
}

// --- button -------------------------------------------------------------------------------

// A setter that changes nothing asks for no layout pass, as the platform's own buttons do not
// redraw for a value they already show.

void SimulatedStatusBarButton::setTitle(std::string title)
{
    if (title == m_title)
        return;
    m_title = std::move(title);
    m_item.contentChanged();
}

void SimulatedStatusBarButton::setAttributedTitle(std::optional<platform::AttributedTitle> title)
{
    // setTitle() changes the plain title and leaves the attributed one alone, so an equal
    // attributed title may still have work to do: after attributed "A" and then setTitle("B"),
    // setting "A" again must restore the plain text. Passing no value clears the attributes but
    // keeps the plain title.
    if (title == m_attributedTitle && (!title || title->text == m_title))
        return;
    if (title)
        m_title = title->text;
    m_attributedTitle = std::move(title);
    m_item.contentChanged();
}

void SimulatedStatusBarButton::setImage(std::optional<platform::ButtonImage> image)
{
    if (image == m_image)
        return;
    m_image = std::move(image);
    m_item.contentChanged();
}

void SimulatedStatusBarButton::setImagePosition(platform::ImagePosition position)
{
    if (position == m_imagePosition)
        return;
    m_imagePosition = position;
    m_item.contentChanged();
}

void SimulatedStatusBarButton::setContentTintColor(std::optional<std::string> colorName)
{
    m_tint = std::move(colorName);
    m_item.looksChanged();
}

void SimulatedStatusBarButton::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    m_item.looksChanged();
}

void SimulatedStatusBarButton::performClick()
{
    // A detached item has no bar to route the click through, so its action runs directly.
    if (auto* bar = m_item.bar())
        bar->performClick(m_item);
    else
        sendAction();
}

void SimulatedStatusBarButton::sendAction()
{
    if (!m_action)
        return;
    // The action may remove the item; keep both alive until it returns.
    auto keepItem = m_item.shared_from_this();
    // Runs a copy, because the action may call setAction() and replace the stored function while
    // it is still executing.
    auto action = m_action;
    action(*this);
}

Rect SimulatedStatusBarButton::bounds() const
{
    const auto* host = buttonHost();
    const double width = host ? host->committedButtonWidth() : m_item.committedButtonWidth();
    return Rect(0, 0, width, m_window.frame().height());
}

Rect SimulatedStatusBarButton::convertToWindow(const Rect& rectInButton) const
{
    // A button shown in another item's host sits where that host's button sits.
    const auto* host = buttonHost();
    if (!host)
        return rectInButton;
    // With this window at x 500 and the host at 440, x 0 in the button becomes -60 in the window;
    // convertToScreen() adds 500 and arrives at 440.
    return rectInButton.offsetBy(host->committedFrame().minX() - m_window.frame().minX(), 0);
}

std::optional<Rect> SimulatedStatusBarButton::screenRect() const
{
    // The three conversions with the window's frame and the button's host read once: the menu-bar
    // sampler reads the own buttons five times a second.
    const Rect window = m_window.frame();
    const auto* host = buttonHost();
    const double width = host ? host->committedButtonWidth() : m_item.committedButtonWidth();
    // The window's x cancels out of the chained conversions, leaving the host's own x. Vertical
    // position and height still come from this button's window.
    const double minX = host ? host->committedFrame().minX() : window.minX();
    return Rect(minX, window.minY(), width, window.height());
}

const SimulatedStatusItem* SimulatedStatusBarButton::buttonHost() const
{
    const auto* bar = m_item.bar();
    return bar ? bar->buttonHost(m_item) : nullptr;
}

// --- item ---------------------------------------------------------------------------------

SimulatedStatusItem::SimulatedStatusItem(SimulatedStatusBar* bar, uint64_t id, uint32_t windowNumber, ItemOwner owner,
    double length, std::string autosaveName)
    : m_bar(bar)
    , m_id(id)
    , m_windowNumber(windowNumber)
    , m_owner(std::move(owner))
    , m_length(length)
    , m_autosaveName(std::move(autosaveName))
{
}

void SimulatedStatusItem::setLength(double length)
{
    // A length that is not a number cannot be laid out; the platform treats it as zero.
    const double laidOut = std::isfinite(length) ? length : 0.0;
    // Comparing the cleaned value matters: NaN never equals itself, so repeating it would
    // otherwise request a layout each time.
    if (laidOut == m_length)
        return;
    m_length = laidOut;
    contentChanged();
}

void SimulatedStatusItem::setAutosaveName(std::string name)
{
    if (name == m_autosaveName)
        return;
    // Stored before the bar is told, since the bar receives only the item and has to read the new
    // name from it.
    m_autosaveName = std::move(name);
    if (m_bar)
        m_bar->autosaveNameChanged(*this);
}

void SimulatedStatusItem::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    contentChanged();
}

void SimulatedStatusItem::showPendingLayout() const
{
    if (m_bar)
        m_bar->showPendingLayout();
}

void SimulatedStatusItem::contentChanged()
{
    if (m_bar)
        m_bar->setNeedsLayout();
}

void SimulatedStatusItem::looksChanged()
{
    if (m_bar)
        m_bar->looksChanged.emit();
}

double SimulatedStatusItem::layoutWidth() const
{
    // Lengths of zero or more are fixed widths, and only these lose the shortfall: 24 less 4 gives
    // 20, while 24 less 30 stops at 0. Negative lengths are markers for square or variable items,
    // and an unknown marker takes no room.
    if (m_length >= 0.0)
        return m_bar ? std::max(0.0, m_length - m_bar->lengthShortfall(*this)) : m_length;
    if (!m_bar)
        return 0.0;
    if (m_length == platform::kSquareStatusItemLength)
        return m_bar->thickness();
    if (m_length != platform::kVariableStatusItemLength)
        return 0.0;
    return m_bar->contentWidth(m_button);
}

} // namespace tovalin::sim
