#pragma once

#include "tests/soak/SoakChecks.h"
#include "tests/soak/SoakWorld.h"
#include "tests/support/FoldPromise.h"

namespace tovalin::soak {

/// Judges every layout the bar commits while the program runs, through every step and rest: no
/// item left of the always-hidden divider in view unless the bar is open whole (on a first start
/// not before its first fold has ended, as everything was in view a moment before), and the front
/// application's menus give way outside a search no longer than until the program's next look.
/// Keeps the first layout that broke it.
class EveryMomentCheck {
public:
    EveryMomentCheck(SoakWorld& world, bool firstStart);

    /// What the first layout that broke it showed, once; absent while all held.
    Finding takeFinding();

private:
    std::string judge(const sim::SimulatedDesktop& desktop, StatusBarController& bar);
    bool firstFoldEnded(StatusBarController& bar);

    SoakWorld& m_world;
    bool m_firstFoldPending;
    bool m_firstSearchSeen = false;
    bool m_found = false;
    bool m_reported = false;
    double m_foundAt = 0;
    testing::EveryLayoutJudge m_judge;
    testing::GiveWayWatch m_giveWay;
};

} // namespace tovalin::soak
