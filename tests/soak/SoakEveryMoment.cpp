#include "tests/soak/SoakEveryMoment.h"

#include <iomanip>
#include <sstream>

namespace tovalin::soak {

EveryMomentCheck::EveryMomentCheck(SoakWorld& world, bool firstStart)
    : m_world(world)
    , m_firstFoldPending(firstStart)
    , m_judge(world.desktop,
          [this](const sim::SimulatedDesktop& desktop, StatusBarController& bar) { return judge(desktop, bar); })
    , m_giveWay(world.desktop, world.loop)
{
}

bool EveryMomentCheck::firstFoldEnded(StatusBarController& bar)
{
    // The first fold measures where it goes: it has ended once folded with its search done.
    const auto& calibration = bar.calibration();
    if (calibration.cliffProbeInFlight()) {
        m_firstSearchSeen = true;
        return false;
    }
    return StatusBarControllerTestSeam(bar).currentPresentation() == MenuBarPresentation::collapsed
        && (m_firstSearchSeen || calibration.hasCliffRecord() || calibration.cliffSearchGaveUp()
            || NativeVisibilityEngine::shared().isAvailable());
}

std::string EveryMomentCheck::judge(const sim::SimulatedDesktop& desktop, StatusBarController& bar)
{
    // Quitting shows every item again, and only the first breach is told.
    if (!m_world.programRunning || m_found)
        return {};
    if (m_firstFoldPending) {
        if (!firstFoldEnded(bar))
            return {};
        m_firstFoldPending = false;
    }
    // With the menu-bar framework the system hides once it answers: until then the bar shows
    // what it showed open whole a moment before, and nothing the program lays out.
    if (NativeVisibilityEngine::shared().isAvailable() && testing::allowListAwaited())
        return {};
    auto breach = testing::hiddenItemInViewBreach(desktop, bar);
    if (!breach.empty()) {
        m_found = true;
        m_foundAt = m_world.loop.uptime();
    }
    return breach;
}

Finding EveryMomentCheck::takeFinding()
{
    if (m_reported)
        return std::nullopt;
    if (!m_found && m_world.programRunning) {
        if (m_giveWay.gaveWayTooLong()) {
            m_reported = true;
            std::ostringstream s;
            s << std::fixed << std::setprecision(2) << "at " << m_giveWay.longestBegan()
              << " s, the front application's menus gave way to the bar outside a search for " << m_giveWay.longest()
              << " s";
            return s.str();
        }
    }
    if (!m_world.programRunning)
        m_giveWay.reset();
    if (!m_found)
        return std::nullopt;
    m_reported = true;
    std::string line = m_judge.breaches();
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "at " << m_foundAt
      << " s, an item left of the always-hidden divider is in view while the bar is not open whole: " << line;
    return s.str();
}

} // namespace tovalin::soak
