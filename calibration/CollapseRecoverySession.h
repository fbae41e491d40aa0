#pragma once

#include "calibration/CollapseBudgetPolicy.h"
#include "calibration/RecoveryTrigger.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

namespace MenuBarVisibilityPolicy {

/// The phase of the collapse verification session of one application on one screen.
enum class CollapseRecoveryPhase {
    /// Nothing spent in this session yet.
    observing,
    /// A step down or a known-good length was applied.
    stepped,
    /// A cliff search was started, or a known-good length was applied in its place.
    searched,
    /// Nothing more will be tried; the user is or was told.
    capped,
};

/// The case name, as log lines print it.
std::string_view text(CollapseRecoveryPhase phase);

} // namespace MenuBarVisibilityPolicy

/// The collapse recovery of the front application on the arrow's screen. A collapse or a change
/// of front application opens a session; the verification that finds the layout bad spends at
/// most one step down and one search of the application on that screen, then tells the user.
/// What each application spent on each screen (`budget`, by application key: screen key, TAB,
/// lower-cased bundle identifier) outlives its sessions until a good layout or a fresh start, so
/// a later session of the same application starts from it. The recovery policy
/// (`nextCollapseRecovery`) decides from the session whole.
struct CollapseRecoverySession {
    using Phase = MenuBarVisibilityPolicy::CollapseRecoveryPhase;

    Phase collapseRecoveryPhase = Phase::observing;
    /// This session applied a step down, a known-good length or a search (the verification's log
    /// line tells).
    bool collapseDidStepDown = false;
    /// The running cliff search was started by this session, for `collapseRecoveryTrigger`.
    bool collapseRecoverySearch = false;
    /// The application on its screen whose recovery started the running search.
    std::optional<RecoveryTrigger> collapseRecoveryTrigger;
    /// The application key whose fold stands at its least length because the menus reach the fold
    /// separator itself (`holdFoldBesideMenusWithoutRoom`).
    std::optional<std::string> foldHeldWithoutRoom;
    /// What recovery spent per application on a screen (`didStep`, `didSearch`), and the bad
    /// bound and the times a collapse decides with.
    CollapseRecoveryBudget budget;

    bool didStep(const std::string& key) const { return budget.didStep.contains(key); }
    bool didSearch(const std::string& key) const { return budget.didSearch.contains(key); }

    /// Opens the session for the application key `key`: `capped` when its budget is spent and no
    /// step is allowed, else `observing` (an allowed step is given back first); nothing of an
    /// earlier session's search or hold stays.
    void open(const std::string& key, bool allowOneStep);
    /// The screens changed: the current collapse's session observes again and no search is its
    /// own; the budget and a fold held without room stay.
    void resetForNewScreens();
    /// The front application's menus moved while it stayed in front: the session observes again
    /// and no fold is held beside the old menus (the caller forgets the application's budget).
    void startOverForMovedMenus();
    /// The running search ended, settled or given up: it is nobody's recovery any more.
    void endSearch();
    /// Nothing is spent at `key` any more (its layout was verified good, or the menu limit that
    /// spent its search proved stale): the session observes again.
    void forgetSpent(const std::string& key);
    /// The session ends with a notice for `key`: nothing more is tried, the search counts as spent.
    void capWithNotice(const std::string& key);
};

} // namespace tovalin
