#include "platform/sim/SimulatedScreens.h"

#include <algorithm>

namespace tovalin::sim {

using platform::Rect;
using platform::Screen;

platform::Screen SimulatedScreens::makeScreen(const ScreenSpec& spec, platform::ScreenId id)
{
    Screen s;
    s.id = id;
    s.localizedName = spec.name;
    s.frame = spec.frame;
    const double bar = spec.menuBarHeight > 0 ? spec.menuBarHeight : 0.0;
    const double dock = spec.dockHeight > 0 ? spec.dockHeight : 0.0;
    s.visibleFrame = Rect(spec.frame.minX(), spec.frame.minY() + dock, spec.frame.width(),
        std::max(0.0, spec.frame.height() - bar - dock));
    if (spec.notchWidth > 0 && spec.notchHeight > 0) {
        const double side = (spec.frame.width() - spec.notchWidth) / 2.0;
        const double top = spec.frame.maxY() - spec.notchHeight;
        s.auxiliaryTopLeftArea = Rect(spec.frame.minX(), top, side, spec.notchHeight);
        s.auxiliaryTopRightArea = Rect(spec.frame.minX() + side + spec.notchWidth, top, side, spec.notchHeight);
        s.safeAreaInsets.top = spec.notchHeight;
    }
    return s;
}

void SimulatedScreens::setScreens(const std::vector<ScreenSpec>& specs)
{
    m_screens.clear();
    for (const auto& spec : specs) {
        platform::ScreenId id = 0;
        for (const auto& [name, known] : m_knownIds) {
            if (name == spec.name) {
                id = known;
                break;
            }
        }
        // Two displays of the same name in one arrangement still need distinct ids.
        for (const auto& s : m_screens) {
            if (s.id == id)
                id = 0;
        }
        if (id == 0) {
            id = m_nextId++;
            m_knownIds.emplace_back(spec.name, id);
        }
        m_screens.push_back(makeScreen(spec, id));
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
