/*
 * Gives each window made by the simulated window system a frame widget, and deletes that widget
 * when the window is destroyed. Making a window only forwards the call; the windowCreated signal
 * then leads to host(), which fills m_frames. Placing, stacking and lookup all work from that map,
 * keyed by the window's address. A change of surface moves the frames to the new parent, then
 * places and restacks them.
 */
#include "platform/qt/QtWindowSystem.h"

#include "platform/qt/WindowFrameWidget.h"

#include <QWidget>

#include <algorithm>

namespace tovalin::qt {

QtWindowSystem::QtWindowSystem(platform::ScreenList& screens, platform::Workspace& workspace)
    : m_windows(screens, workspace)
{
    m_created = m_windows.windowCreated.connect(
        [this](const std::shared_ptr<sim::SimulatedWindow>& window) { host(window); });
}

QtWindowSystem::~QtWindowSystem()
{
    // No window may be hosted once teardown begins. The map is moved out so that nothing reached
    // while a frame is deleted can alter the entries being walked.
    m_created.reset();
    auto frames = std::move(m_frames);
    for (auto& [window, hosted] : frames) {
        hosted.destroyed.reset();
        // The QPointer is null if a Qt parent has already deleted the frame, and deleting null
        // does nothing.
        delete hosted.frame.data();
    }
}

std::shared_ptr<platform::Window> QtWindowSystem::makeWindow(const platform::Rect& contentRect, uint64_t styleMask)
{
    return m_windows.makeWindow(contentRect, styleMask);
}

std::shared_ptr<platform::Window> QtWindowSystem::makePanel(const platform::Rect& contentRect, uint64_t styleMask)
{
    return m_windows.makePanel(contentRect, styleMask);
}

void QtWindowSystem::host(const std::shared_ptr<sim::SimulatedWindow>& window)
{
    // The handler captures the bare address, used only as a map key, so it does not keep the
    // window alive.
    const sim::SimulatedWindow* key = window.get();
    Hosted hosted;
    hosted.frame = new WindowFrameWidget(window, *this);
    hosted.destroyed = window->destroyed.connect([this, key] {
        auto it = m_frames.find(key);
        if (it == m_frames.end())
            return;
        // Copied out because the erase destroys the entry; lookups made during the delete then
        // find no frame.
        QPointer<WindowFrameWidget> frame = it->second.frame;
        m_frames.erase(it);
        delete frame.data();
    });
    m_frames.emplace(key, std::move(hosted));
}

void QtWindowSystem::setSurface(WindowSurface* surface)
{
    m_surface = surface;
    QWidget* parent = surface ? surface->surfaceWidget() : nullptr;
    for (auto& [window, hosted] : m_frames) {
        if (hosted.frame)
            hosted.frame->setParent(parent);
    }
    syncAll();
}

void QtWindowSystem::syncAll()
{
    for (auto& [window, hosted] : m_frames) {
        if (hosted.frame)
            hosted.frame->sync();
    }
    restack();
}

QWidget* QtWindowSystem::frameOf(const platform::Window& window) const
{
    // A window of another kind casts to null, which matches no entry.
    auto it = m_frames.find(dynamic_cast<const sim::SimulatedWindow*>(&window));
    return it == m_frames.end() ? nullptr : it->second.frame.data();
}

QWidget* QtWindowSystem::contentOf(const platform::Window& window) const
{
    auto it = m_frames.find(dynamic_cast<const sim::SimulatedWindow*>(&window));
    return it == m_frames.end() || !it->second.frame ? nullptr : it->second.frame->content();
}

void QtWindowSystem::restack()
{
    // Back to front, so the front-most window ends up on top.
    auto order = m_windows.visibleWindows();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (auto* frame = frameOf(**it))
            frame->raise();
    }
}

double QtWindowSystem::primaryTop() const
{
    const auto screens = m_windows.screens().screens();
    // The first screen counts as the primary one, and y grows upwards, so its top is maxY().
    return screens.empty() ? 0.0 : screens.front().frame.maxY();
}

} // namespace tovalin::qt
