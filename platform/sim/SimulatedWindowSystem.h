#pragma once

#include "platform/Screens.h"
#include "platform/Signal.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"
#include "platform/sim/SimulatedWindow.h"

#include <memory>
#include <vector>

namespace tovalin::sim {

/// This program's windows and panels as the simulated window server keeps them: frames, levels,
/// visibility and the one key window. It hides the windows that hide on deactivation while
/// another application is active, and shows them again when this program comes back.
///
/// Nothing here draws: the Qt host puts each window's view on screen, and logic tests read the
/// state.
class SimulatedWindowSystem final : public platform::WindowSystem {
public:
    SimulatedWindowSystem(platform::ScreenList& screens, platform::Workspace& workspace);
    ~SimulatedWindowSystem() override;
    SimulatedWindowSystem(const SimulatedWindowSystem&) = delete;
    SimulatedWindowSystem& operator=(const SimulatedWindowSystem&) = delete;

    // platform::WindowSystem
    std::shared_ptr<platform::Window> makeWindow(const platform::Rect& contentRect, uint64_t styleMask) override;
    std::shared_ptr<platform::Window> makePanel(const platform::Rect& contentRect, uint64_t styleMask) override;
    std::vector<std::shared_ptr<platform::Window>> windows() const override;
    std::shared_ptr<platform::Window> keyWindow() const override;
    [[nodiscard]] platform::Subscription onWindowDidChangeFrame(
        std::function<void(const platform::Window&)> observer) override
    {
        return m_frameChanged.connect(std::move(observer));
    }
    [[nodiscard]] platform::Subscription onWindowDidChangeVisibility(
        std::function<void(const platform::Window&)> observer) override
    {
        return m_visibilityChanged.connect(std::move(observer));
    }

    /// Every live window, released ones included, in creation order.
    std::vector<std::shared_ptr<SimulatedWindow>> allWindows() const;
    /// The visible windows, front to back: higher levels first, then the most recently ordered.
    std::vector<std::shared_ptr<SimulatedWindow>> visibleWindows() const;
    /// The frontmost visible window under a point that takes clicks.
    std::shared_ptr<SimulatedWindow> windowAt(platform::Point point) const;
    /// The visible window with this identifier, front-most first.
    std::shared_ptr<SimulatedWindow> findVisible(std::string_view identifier) const;

    platform::ScreenList& screens() const { return m_screens; }

    /// Fires when a window was made, so a host can start showing it.
    platform::Signal<const std::shared_ptr<SimulatedWindow>&> windowCreated;

private:
    friend class SimulatedWindow;

    std::shared_ptr<SimulatedWindow> make(bool panel, const platform::Rect& contentRect, uint64_t styleMask);
    void activationChanged(bool active);
    // For the windows.
    uint64_t nextOrderStamp() { return ++m_orderCounter; }
    void setKey(SimulatedWindow* window);
    void resign(SimulatedWindow* window);
    SimulatedWindow* key() const { return m_key; }
    void forget(SimulatedWindow* window);
    void frameChanged(const SimulatedWindow& window) const { m_frameChanged.emit(window); }
    void visibilityChanged(const SimulatedWindow& window) const { m_visibilityChanged.emit(window); }

    platform::ScreenList& m_screens;
    platform::Workspace& m_workspace;
    std::vector<std::weak_ptr<SimulatedWindow>> m_windows;
    SimulatedWindow* m_key = nullptr;
    uint64_t m_nextNumber = 1;
    uint64_t m_orderCounter = 0;
    bool m_active = false;
    platform::Subscription m_activation;
    platform::Signal<const platform::Window&> m_frameChanged;
    platform::Signal<const platform::Window&> m_visibilityChanged;
};

} // namespace tovalin::sim
