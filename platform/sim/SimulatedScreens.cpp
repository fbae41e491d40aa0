/*
 * Turns display setups into screen values and keeps the current arrangement. `setScreens` matches
 * names against the ids handed out earlier and builds each screen through `makeScreen`. The main
 * screen and the bar thickness both derive from `statusItemScreen`, so they follow the selected
 * bar index.
 */
#include "platform/sim/SimulatedScreens.h"

#include <algorithm>

namespace tovalin::sim {

using platform::Rect;
using platform::Screen;

platform::Screen SimulatedScreens::makeScreen(const ScreenSetup& setup, platform::ScreenId id)
{
    Screen s;
    s.id = id;
    s.localizedName = setup.name;
    s.frame = setup.frame;
    const double bar = setup.menuBarHeight > 0 ? setup.menuBarHeight : 0.0;
    const double dock = setup.dockHeight > 0 ? setup.dockHeight : 0.0;
    // The y axis points up, so the dock raises the bottom edge and the menu bar only shortens the
    // height. A 1440 by 900 frame at the origin with a bar of 24 and a dock of 70 gives y 70 and
    // height 806.
    s.visibleFrame = Rect(setup.frame.minX(), setup.frame.minY() + dock, setup.frame.width(),
        std::max(0.0, setup.frame.height() - bar - dock));
    if (setup.notchWidth > 0 && setup.notchHeight > 0) {
        // The notch is centred and the two areas share the rest. With a frame 1512 wide from x 0
        // and a notch of 200, each side is 656 wide and the right area starts at 856.
        const double side = (setup.frame.width() - setup.notchWidth) / 2.0;
        const double top = setup.frame.maxY() - setup.notchHeight;
        s.auxiliaryTopLeftArea = Rect(setup.frame.minX(), top, side, setup.notchHeight);
        s.auxiliaryTopRightArea = Rect(setup.frame.minX() + side + setup.notchWidth, top, side, setup.notchHeight);
        s.safeAreaInsets.top = setup.notchHeight;
    }
    return s;
}

void SimulatedScreens::setScreens(const std::vector<ScreenSetup>& setups)
{
    m_screens.clear();
    for (const auto& setup : setups) {
        platform::ScreenId id = 0;
        for (const auto& [name, known] : m_knownIds) {
            if (name == setup.name) {
                id = known;
                break;
            }
        }
        // Two displays of the same name in one arrangement still need distinct ids.
        for (const auto& s : m_screens) {
            if (s.id == id)
                id = 0;
        }
        // Zero stands for "no id yet", which works because `m_nextId` starts at 1.
        if (id == 0) {
            id = m_nextId++;
            m_knownIds.emplace_back(setup.name, id);
        }
        m_screens.push_back(makeScreen(setup, id));
    }
}

std::optional<Screen> SimulatedScreens::mainScreen() const
{
    return statusItemScreen();
}

std::optional<Screen> SimulatedScreens::statusItemScreen() const
{
    if (m_screens.empty())
        return std::nullopt;
    if (m_barIndex >= 0 && m_barIndex < static_cast<int>(m_screens.size()))
        return m_screens[static_cast<size_t>(m_barIndex)];
    return m_screens.front();
}

double SimulatedScreens::statusBarThickness() const
{
    // As thick as the menu-bar band of the screen that shows the items; 24 when that screen hides
    // its menu bar or there is no screen.
    auto screen = statusItemScreen();
    const double h = screen ? screen->menuBarHeight() : 0.0;
    return h > 0 ? h : 24.0;
}

} // namespace tovalin::sim
