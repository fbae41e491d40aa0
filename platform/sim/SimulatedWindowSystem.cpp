#include "platform/sim/SimulatedWindowSystem.h"

#include <algorithm>

namespace tovalin::sim {

SimulatedWindowSystem::SimulatedWindowSystem(platform::ScreenList& screens, platform::Workspace& workspace)
    : m_screens(screens)
    , m_workspace(workspace)
{
    const auto front = workspace.frontmostApplication();
    m_active = front && front->processIdentifier == workspace.currentApplication().processIdentifier;
    m_activation = workspace.notificationCenter().addObserver(
        std::string(platform::kWorkspaceDidActivateApplication), [this](const platform::Notification& note) {
            const auto app = platform::applicationFromNotification(note);
            activationChanged(app && app->processIdentifier == m_workspace.currentApplication().processIdentifier);
        });
}

SimulatedWindowSystem::~SimulatedWindowSystem()
{
    // Windows may outlive the system (a test keeps one): they stop asking it anything.
    for (const auto& weak : m_windows) {
        if (auto window = weak.lock())
            window->m_system = nullptr;
    }
}

std::shared_ptr<SimulatedWindow> SimulatedWindowSystem::make(
    bool panel, const platform::Rect& contentRect, uint64_t styleMask)
{
    auto window = std::make_shared<SimulatedWindow>(*this, m_nextNumber++, panel, contentRect, styleMask);
    m_windows.push_back(window);
    windowCreated.emit(window);
    return window;
}

std::shared_ptr<platform::Window> SimulatedWindowSystem::makeWindow(
    const platform::Rect& contentRect, uint64_t styleMask)
{
    return make(false, contentRect, styleMask);
}

std::shared_ptr<platform::Window> SimulatedWindowSystem::makePanel(
    const platform::Rect& contentRect, uint64_t styleMask)
{
    return make(true, contentRect, styleMask);
}

std::vector<std::shared_ptr<SimulatedWindow>> SimulatedWindowSystem::allWindows() const
{
    std::vector<std::shared_ptr<SimulatedWindow>> out;
    for (const auto& weak : m_windows) {
        if (auto window = weak.lock())
            out.push_back(std::move(window));
    }
    return out;
}

std::vector<std::shared_ptr<platform::Window>> SimulatedWindowSystem::windows() const
{
    std::vector<std::shared_ptr<platform::Window>> out;
    for (auto& window : allWindows()) {
        if (!(window->isClosed() && window->isReleasedWhenClosed()))
            out.push_back(std::move(window));
    }
    return out;
}

std::shared_ptr<platform::Window> SimulatedWindowSystem::keyWindow() const
{
    return m_key ? m_key->shared_from_this() : nullptr;
}

std::vector<std::shared_ptr<SimulatedWindow>> SimulatedWindowSystem::visibleWindows() const
{
    auto out = allWindows();
    std::erase_if(out, [](const auto& window) { return !window->isVisible(); });
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a->level() != b->level())
            return a->level() > b->level();
        return a->orderStamp() > b->orderStamp();
    });
    return out;
}

std::shared_ptr<SimulatedWindow> SimulatedWindowSystem::windowAt(platform::Point point) const
{
    for (auto& window : visibleWindows()) {
        if (!window->ignoresMouseEvents() && window->frame().contains(point))
            return window;
    }
    return nullptr;
}

std::shared_ptr<SimulatedWindow> SimulatedWindowSystem::findVisible(std::string_view identifier) const
{
    for (auto& window : visibleWindows()) {
        if (window->identifier() == identifier)
            return window;
    }
    return nullptr;
}

void SimulatedWindowSystem::activationChanged(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    for (const auto& window : allWindows()) {
        if (!active && window->m_visible && window->hidesOnDeactivate())
            window->setHiddenByDeactivation(true);
        else if (active)
            window->setHiddenByDeactivation(false);
    }
}

void SimulatedWindowSystem::setKey(SimulatedWindow* window)
{
    if (m_key == window)
        return;
    SimulatedWindow* previous = m_key;
    m_key = window;
    if (previous)
        previous->resignKey();
    if (window)
        window->becomeKey();
}

void SimulatedWindowSystem::resign(SimulatedWindow* window)
{
    if (m_key != window)
        return;
    m_key = nullptr;
    window->resignKey();
}

void SimulatedWindowSystem::forget(SimulatedWindow* window)
{
    if (m_key == window)
        m_key = nullptr;
    std::erase_if(m_windows, [](const auto& weak) { return weak.expired(); });
}

} // namespace tovalin::sim
