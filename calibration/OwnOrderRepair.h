#pragma once

#include "platform/Liveness.h"

#include <optional>

namespace tovalin {

class CalibrationHost;
class CollapseCalibration;
class Environment;

/// Keeps the own items in the order divider | fold separator | arrow, with the separator engine
/// only. It checks the order after start-up, screen, wake and space changes and after collapses
/// and repairs it automatically at most once per launch; it offers the repair when a user's
/// collapse was refused for the order (at most every 600 s); and it runs the user's own requests
/// under a rate limit, handing over to the placement guide's anchor session after two failures.
/// A repair writes ascending stored positions (moving only the arrow when only the arrow is out of
/// place, so the tiers stay) and makes the three items anew, so the platform
/// places them by those; 0.5 s later it reads the order again. Owned by the calibration; main
/// thread.
class OwnOrderRepair {
public:
    OwnOrderRepair(Environment& env, CalibrationHost& host, CollapseCalibration& calibration);
    OwnOrderRepair(const OwnOrderRepair&) = delete;
    OwnOrderRepair& operator=(const OwnOrderRepair&) = delete;

    /// Runs the automatic check 0.6 s from now (each call its own).
    void scheduleCheck();
    /// The automatic check: may start the automatic repair, or defer it while the first-launch
    /// coach shows or a cliff probe hides the order.
    void considerAutomaticRepair();
    /// The first-launch coach finished or the cliff search ended: a deferred check may run.
    void noteOnboardingCoachFinished();
    /// A user's collapse was refused for the order: may offer the repair.
    void considerRepairForUserCollapse();
    /// A folded check found the arrow left of the fold separator (pushed off with the folded items,
    /// or read out of order): the order is known wrong though the long fold leaves it unreadable,
    /// and the automatic check runs on that reading; once the launch's automatic repair is spent,
    /// the anchor guide opens.
    void considerArrowOutOfPlaceWhileFolded();
    /// The user asked for the repair (context menu, notice, placement coach, preferences).
    void repairMenuBarOrder();
    /// The screens changed, the machine woke or the space changed.
    void allowAutomaticOffer() { m_didAutoOffer = false; }

    /// From writing the positions until the follow-up 0.5 s later.
    bool inFlight() const { return m_inFlight; }
    bool pendingAutomaticRepair() const { return m_pendingAutomatic; }
    bool automaticRepairUsed() const { return m_didAutomaticThisLaunch; }
    int userFailures() const { return m_userFailures; }

private:
    void considerAutomaticRepair(std::optional<bool> order);
    void begin(bool automatic, bool openedByCollapseAttempt, std::optional<bool> knownOrder = std::nullopt);
    void repair(bool automatic, bool openedByCollapseAttempt);
    void followUp(int attempt, bool openedByCollapseAttempt, bool userInitiated);
    /// The order now, after the memory of the last present reading took it into account.
    std::optional<bool> readOrderRemembering();
    bool guideOpen() const;
    /// Opens the guide's anchor session unless it already shows.
    void openAnchorGuide(bool userInitiated);
    bool nativeEngineAvailable() const;

    Environment& m_env;
    CalibrationHost& m_host;
    CollapseCalibration& m_calibration;
    bool m_pendingAutomatic = false;
    std::optional<double> m_lastUserRepairAt;
    int m_userFailures = 0;
    bool m_didAutoOffer = false;
    bool m_didAutomaticThisLaunch = false;
    bool m_inFlight = false;
    int m_attempt = 0;
    bool m_orderWasCorrect = false;
    /// The repair in flight was started by a folded check: its follow-up judges by the arrow.
    bool m_repairWhileFolded = false;
    std::optional<double> m_lastUserCollapseOffer;
    platform::Liveness m_liveness;
};

} // namespace tovalin
