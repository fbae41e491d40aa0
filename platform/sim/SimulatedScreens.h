#pragma once

#include "platform/Screens.h"
#include "platform/sim/Scenario.h"

#include <vector>

namespace tovalin::sim {

/// The connected displays. Changes come from the desktop's driver, which posts the
/// screen-parameters notification.
class SimulatedScreens final : public platform::ScreenList {
public:
    SimulatedScreens() = default;

    const std::vector<platform::Screen>& screens() const override { return m_screens; }
    std::optional<platform::Screen> mainScreen() const override;
    double statusBarThickness() const override;

    /// Replaces the arrangement. Setups keep their ids when their name was seen before, so a
    /// rearranged or reconnected display keeps its identity.
    void setScreens(const std::vector<ScreenSetup>& setups);
    /// The screen whose menu bar shows the menus and the status items; it is also the main
    /// screen. An index out of range means the primary screen.
    std::optional<platform::Screen> statusItemScreen() const;
    void setStatusItemScreenIndex(int index) { m_barIndex = index; }

    /// The screen values a setup describes.
    static platform::Screen makeScreen(const ScreenSetup& setup, platform::ScreenId id);

private:
    std::vector<platform::Screen> m_screens;
    std::vector<std::pair<std::string, platform::ScreenId>> m_knownIds;
    platform::ScreenId m_nextId = 1;
    int m_barIndex = 0;
};

} // namespace tovalin::sim
