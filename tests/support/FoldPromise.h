#pragma once

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "calibration/CollapseCalibration.h"
#include "model/NativeVisibilityEngine.h"
#include "model/VisibilityAssertionSession.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/VirtualRunLoop.h"
#include "statusbar/MenuBarSamplingPolicy.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <functional>
#include <set>
#include <string>

namespace tovalin::testing {

/// A notice under the arrow that says why a collapse could not hide what it should (menus made
/// room, folding unavailable or not in effect); the order repair's other notices say nothing of
/// that.
inline bool foldNoticeShowsNow(StatusBarController& bar)
{
    const auto& panel = bar.calibration().noticePanel();
    const auto notice = panel.kind();
    return notice
        && (*notice != RepairNoticeKind::order
            || panel.notice().text == LocalizationManager::shared().tr("folding_ineffective_banner"));
}

/// The menu-bar framework has been asked for an allow-list and not answered yet: the program
/// waits for it a few seconds, then gives the engine up and hides with its separators.
inline bool allowListAwaited()
{
    const auto* session = NativeVisibilityEngine::shared().session();
    return session && session->currentIDs() && !session->currentIsReady();
}

/// What the folded bar promises, judged at rest from what the desktop shows now: the bar is
/// folded, and every item left of the fold separator (folded and hidden tiers) is off the visible
/// bar, every item right of it (pinned) is in view and the front application's menus are whole
/// (with the menu-bar framework: the allow-list is in force); otherwise the notice for that case
/// shows now. `pinnedTheOpenBarCannotShow` are the pinned items the open bar has no room for
/// either. Empty when the promise holds, else what broke.
inline std::string foldPromiseBreach(const sim::SimulatedDesktop& desktop, StatusBarController& bar,
    const std::set<std::string>& pinnedTheOpenBarCannotShow = {})
{
    if (foldNoticeShowsNow(bar))
        return {};
    if (StatusBarControllerTestSeam(bar).currentPresentation() != MenuBarPresentation::collapsed)
        return "the bar is not folded and no notice shows";
    if (NativeVisibilityEngine::shared().isAvailable())
        return desktop.statusBar().allowListFilter() || allowListAwaited()
            ? ""
            : "the bar is folded with no allow-list in force";
    std::string breach;
    if (desktop.statusBar().menusGaveWayTo())
        breach += "the front application's menus gave way; ";
    // Right to left: what follows the fold separator stands left of it.
    bool leftOfFold = false;
    for (const auto& item : desktop.statusBar().orderedItems()) {
        if (item->autosaveName() == "tovalin_separator")
            leftOfFold = true;
        if (item->owner().ownProcess || item->owner().systemSide || !item->isVisible())
            continue;
        const bool inView = item->placement() == sim::ItemPlacement::shown;
        if (leftOfFold && inView)
            breach += item->owner().label + " is in view; ";
        if (!leftOfFold && !inView && !pinnedTheOpenBarCannotShow.contains(item->owner().label))
            breach += item->owner().label + " is not in view; ";
    }
    return breach;
}

/// What the expanded shelf promises, judged at rest: every item left of the always-hidden divider
/// is off the visible bar, the divider is not ejected and the menus are whole; or, where the
/// per-item cap leaves the divider no length that reaches the menus, the divider stands at the
/// longest length that holds and `dividerStoppedShortLogged` says the program logged why; or a
/// notice shows now. Empty when that holds, else what broke.
inline std::string shelfPromiseBreach(
    const sim::SimulatedDesktop& desktop, StatusBarController& bar, bool dividerStoppedShortLogged)
{
    if (foldNoticeShowsNow(bar))
        return {};
    if (StatusBarControllerTestSeam(bar).currentPresentation() != MenuBarPresentation::shelfExpanded)
        return "the shelf is not expanded";
    if (NativeVisibilityEngine::shared().isAvailable())
        return desktop.statusBar().allowListFilter() || allowListAwaited()
            ? ""
            : "the shelf is expanded with no allow-list in force";
    std::string breach;
    if (desktop.statusBar().menusGaveWayTo())
        breach += "the front application's menus gave way; ";
    bool leftOfDivider = false;
    for (const auto& item : desktop.statusBar().orderedItems()) {
        if (item->autosaveName() == "tovalin_always_hidden_separator") {
            leftOfDivider = true;
            // Pushed off by the open bar beside long menus, it takes what stands left of it along.
            if (item->placement() == sim::ItemPlacement::ejected)
                breach += "the divider was ejected; ";
        }
        if (!leftOfDivider || item->owner().ownProcess || item->owner().systemSide || !item->isVisible())
            continue;
        if (item->placement() == sim::ItemPlacement::shown && !dividerStoppedShortLogged)
            breach += item->owner().label + " is in view; ";
    }
    return breach;
}

/// What the layout shown now promises, by the presentation: folded, the fold's promise; on the
/// shelf, the shelf's. Empty when it holds, else what broke.
inline std::string shownLayoutBreach(const sim::SimulatedDesktop& desktop, StatusBarController& bar)
{
    if (StatusBarControllerTestSeam(bar).currentPresentation() == MenuBarPresentation::shelfExpanded)
        return shelfPromiseBreach(desktop, bar, false);
    return foldPromiseBreach(desktop, bar);
}

/// What the bar promises in every moment, measuring or held included: unless the bar is open whole,
/// no item left of the always-hidden divider is in view. The folded items may show while a new
/// arrangement is measured; the hidden ones never. Empty when that holds, else what broke.
inline std::string hiddenItemInViewBreach(const sim::SimulatedDesktop& desktop, StatusBarController& bar)
{
    if (StatusBarControllerTestSeam(bar).currentPresentation() == MenuBarPresentation::deepExpanded)
        return {};
    if (NativeVisibilityEngine::shared().isAvailable() && desktop.statusBar().allowListFilter())
        return {};
    std::string breach;
    bool leftOfDivider = false;
    for (const auto& item : desktop.statusBar().orderedItems()) {
        if (item->autosaveName() == "tovalin_always_hidden_separator")
            leftOfDivider = true;
        if (!leftOfDivider || item->owner().ownProcess || item->owner().systemSide || !item->isVisible())
            continue;
        if (item->placement() == sim::ItemPlacement::shown)
            breach += item->owner().label + " is in view left of the divider; ";
    }
    return breach;
}

/// Judges every layout the bar commits once the program's bar exists, as it is shown (by
/// `shownLayoutBreach` unless another judgement is given), and keeps what broke with the bar line
/// that showed it.
class EveryLayoutJudge {
public:
    using Breach = std::function<std::string(const sim::SimulatedDesktop&, StatusBarController&)>;

    explicit EveryLayoutJudge(sim::SimulatedDesktop& desktop, Breach breach = shownLayoutBreach)
        : m_desktop(desktop)
        , m_breach(std::move(breach))
        , m_subscription(desktop.statusBar().layoutCommitted.connect([this] { judge(); }))
    {
    }

    /// Judges the layout shown now.
    void judge()
    {
        // The bar may change while no program runs (between a quit and the next start).
        const auto* env = Environment::currentOrNull();
        if (!env || !env->has<StatusBarController>())
            return;
        ++m_judged;
        if (const auto found = m_breach(m_desktop, StatusBarController::shared()); !found.empty())
            m_breaches += found + "in " + m_desktop.menuBarText() + "\n";
    }

    const std::string& breaches() const { return m_breaches; }
    /// How many layouts were judged.
    int judged() const { return m_judged; }

private:
    const sim::SimulatedDesktop& m_desktop;
    Breach m_breach;
    std::string m_breaches;
    int m_judged = 0;
    platform::Subscription m_subscription;
};

/// How long the front application's menus gave way to the bar outside a search, as layouts
/// commit. Menus that grow under the fold give way to it until the program's next look at the bar
/// (one sample) sees them; a search finds how long the fold may be by trying lengths the menus give
/// way to.
class GiveWayWatch {
public:
    /// The longest stretch the program may leave menus given way: until its next look.
    static constexpr double kReactionTime = MenuBarVisibilityPolicy::menuBarSampleInterval;

    GiveWayWatch(sim::SimulatedDesktop& desktop, const sim::VirtualRunLoop& loop)
        : m_desktop(desktop)
        , m_loop(loop)
        , m_subscription(desktop.statusBar().layoutCommitted.connect([this] { seen(); }))
    {
    }

    /// The longest stretch so far, in seconds of virtual time, the one going on now included.
    double longest()
    {
        seen();
        return m_longest;
    }

    /// Whether the menus gave way longer than the program's reaction (virtual time adds up the
    /// samples' intervals, so one sample may come out a hair over).
    bool gaveWayTooLong() { return longest() > kReactionTime + 1e-6; }

    /// When the longest stretch began.
    double longestBegan() const { return m_longestBegan; }

    /// Stops counting (the program quit) until the next layout it commits.
    void reset() { m_since.reset(); }

private:
    void seen()
    {
        const double now = m_loop.uptime();
        if (m_since && now - *m_since > m_longest) {
            m_longest = now - *m_since;
            m_longestBegan = *m_since;
        }
        const auto* env = Environment::currentOrNull();
        const bool gaveWay = env && env->has<StatusBarController>() && m_desktop.statusBar().menusGaveWayTo()
            && !StatusBarController::shared().calibration().cliffProbeInFlight();
        if (!gaveWay)
            m_since.reset();
        else if (!m_since)
            m_since = now;
    }

    const sim::SimulatedDesktop& m_desktop;
    const sim::VirtualRunLoop& m_loop;
    std::optional<double> m_since;
    double m_longest = 0;
    double m_longestBegan = 0;
    platform::Subscription m_subscription;
};

} // namespace tovalin::testing
