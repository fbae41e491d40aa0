#pragma once

#include "platform/Signal.h"
#include "platform/sim/SimulatedWindow.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tovalin::qt {

class QtWindowSystem;

/// Shows one simulated window: its title bar (for titled windows) and its view, at the window's
/// place on the viewer's screens, or as a top-level widget when there is no viewer (offscreen
/// tests). A click makes the window key; the title bar moves it and its close button asks to
/// close it.
class WindowFrameWidget final : public QWidget {
public:
    WindowFrameWidget(const std::shared_ptr<sim::SimulatedWindow>& window, QtWindowSystem& system);
    ~WindowFrameWidget() override;

    /// Follows the window: place, size, visibility, content, looks.
    void sync();
    /// The hosted view's widget, null while the window shows nothing (or no widget view).
    QWidget* content() const { return m_content; }
    double titleBarHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void adoptContent();
    void releaseContent();
    QRect closeButtonRect() const;

    std::weak_ptr<sim::SimulatedWindow> m_window;
    QtWindowSystem& m_system;
    QPointer<QWidget> m_content;
    platform::Subscription m_changed;
    bool m_dragging = false;
    QPoint m_dragStart;
    platform::Point m_originAtDragStart;
};

} // namespace tovalin::qt
