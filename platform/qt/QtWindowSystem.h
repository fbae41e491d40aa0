#pragma once

#include "platform/WindowSystem.h"
#include "platform/qt/WindowSurface.h"
#include "platform/sim/SimulatedWindowSystem.h"

#include <QPointer>

#include <map>

class QWidget;

namespace tovalin::qt {

class WindowFrameWidget;

/// The running program's windows and panels: the simulated window server keeps their state
/// (frames, levels, key window), and each window's view is hosted in a Qt widget that follows it,
/// on the desktop viewer's screens when there is a viewer.
class QtWindowSystem final : public platform::WindowSystem {
public:
    QtWindowSystem(platform::ScreenList& screens, platform::Workspace& workspace);
    ~QtWindowSystem() override;
    QtWindowSystem(const QtWindowSystem&) = delete;
    QtWindowSystem& operator=(const QtWindowSystem&) = delete;

    std::shared_ptr<platform::Window> makeWindow(const platform::Rect& contentRect, uint64_t styleMask) override;
    std::shared_ptr<platform::Window> makePanel(const platform::Rect& contentRect, uint64_t styleMask) override;
    std::vector<std::shared_ptr<platform::Window>> windows() const override { return m_windows.windows(); }
    std::shared_ptr<platform::Window> keyWindow() const override { return m_windows.keyWindow(); }
    [[nodiscard]] platform::Subscription onWindowDidChangeFrame(
        std::function<void(const platform::Window&)> observer) override
    {
        return m_windows.onWindowDidChangeFrame(std::move(observer));
    }
    [[nodiscard]] platform::Subscription onWindowDidChangeVisibility(
        std::function<void(const platform::Window&)> observer) override
    {
        return m_windows.onWindowDidChangeVisibility(std::move(observer));
    }

    sim::SimulatedWindowSystem& simulated() { return m_windows; }
    const sim::SimulatedWindowSystem& simulated() const { return m_windows; }

    /// Shows every window on `surface` from now on; null shows them as top-level widgets.
    void setSurface(WindowSurface* surface);
    WindowSurface* surface() const { return m_surface; }
    /// The widget showing a window (title bar and content), null for a window of another system.
    QWidget* frameOf(const platform::Window& window) const;
    /// The hosted view's widget inside it.
    QWidget* contentOf(const platform::Window& window) const;
    /// Puts the frames in the windows' front-to-back order.
    void restack();
    /// Places every frame again (the surface's mapping changed).
    void syncAll();
    /// The y of the primary screen's top, for placing top-level frames without a surface.
    double primaryTop() const;

private:
    void host(const std::shared_ptr<sim::SimulatedWindow>& window);

    sim::SimulatedWindowSystem m_windows;
    WindowSurface* m_surface = nullptr;
    struct Hosted {
        QPointer<WindowFrameWidget> frame;
        platform::Subscription destroyed;
    };
    std::map<const sim::SimulatedWindow*, Hosted> m_frames;
    platform::Subscription m_created;
};

} // namespace tovalin::qt
