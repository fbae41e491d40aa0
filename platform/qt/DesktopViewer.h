#pragma once

#include "platform/qt/DesktopCanvas.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace tovalin::qt {

class QtWindowSystem;

/// The desktop viewer: one window showing every simulated screen with its menu bar and this
/// program's windows and panels, taking a person's clicks, ⌘-drags and key chords for the
/// simulated desktop. Closing it ends the program.
class DesktopViewer final : public QWidget {
public:
    DesktopViewer(sim::SimulatedDesktop& desktop, QtWindowSystem& windows, std::function<void()> onClose);

    DesktopCanvas& canvas() { return *m_canvas; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QScrollArea* m_scroll;
    DesktopCanvas* m_canvas;
    std::function<void()> m_onClose;
};

} // namespace tovalin::qt
