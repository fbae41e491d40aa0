#pragma once

#include "platform/Signal.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/sim/PanelDriver.h"
#include "platform/sim/SimulatedDesktop.h"

namespace tovalin::qt {

/// Works the program's hosted windows as a person would, through the simulated desktop: a press
/// is a click routed to the window (the program's local monitors see it) and then the control's
/// own click; keys and typed text reach the key window's focused widget after the monitors.
class QtPanelDriver final : public sim::PanelDriver {
public:
    QtPanelDriver(sim::SimulatedDesktop& desktop, QtWindowSystem& windows);

    std::vector<WindowReport> windows() const override;
    bool press(std::string_view text) override;
    bool type(std::string_view text) override;

private:
    void dispatch(const platform::Event& event);

    sim::SimulatedDesktop& m_desktop;
    QtWindowSystem& m_windows;
    platform::Subscription m_dispatched;
};

} // namespace tovalin::qt
