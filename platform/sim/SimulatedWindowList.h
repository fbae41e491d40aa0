#pragma once

#include "platform/WindowList.h"
#include "platform/sim/SimulatedScreens.h"
#include "platform/sim/SimulatedStatusBar.h"
#include "platform/sim/SimulatedWorkspace.h"

namespace tovalin::sim {

/// The window list, derived from the committed menu-bar layout. Order, front to back:
/// 1. the status-item windows (layer 25) in bar order, right to left, system side first;
/// 2. the Window Server's full-width menu-bar window (layer 24) of each screen with a menu bar;
/// 3. the Dock (layer 20) where the scenario gives the primary screen a Dock;
/// 4. one ordinary window of the front application (layer 0);
/// 5. the desktop picture of each screen (a desktop element, below everything).
///
/// A status-item window counts as on screen while its item is in its place (shown or behind the
/// notch); hidden, ejected and pushed-off items' windows are ordered out. The relative window
/// argument is ignored: the program only reads the whole list.
class SimulatedWindowList final : public platform::WindowList {
public:
    SimulatedWindowList(
        const SimulatedScreens& screens, const SimulatedStatusBar& bar, const SimulatedWorkspace& workspace);

    std::optional<std::vector<platform::WindowInfo>> copyWindowInfo(
        uint32_t options, uint32_t relativeToWindow) const override;

    /// Fault injection: the next reads give no list at all.
    void setUnavailable(bool unavailable) { m_unavailable = unavailable; }
    /// Converts a global frame (y up) to window-list bounds (y down from the primary's top).
    static platform::Rect toWindowListBounds(const platform::Rect& frame, const std::vector<platform::Screen>& screens);

private:
    const SimulatedScreens& m_screens;
    const SimulatedStatusBar& m_bar;
    const SimulatedWorkspace& m_workspace;
    bool m_unavailable = false;
};

} // namespace tovalin::sim
