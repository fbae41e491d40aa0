#pragma once

#include "calibration/DividerDistanceStore.h"
#include "calibration/FoldedZoneSpans.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"
#include "platform/WorkItem.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

class CalibrationHost;
class CollapseCalibration;
class Environment;

/// The always-hidden divider while the shelf is expanded, on the calibrated sizing: it is made
/// long enough to push the always-hidden items off the bar, within the room the collapsed fold
/// length leaves beside the folded items. The divider distance (the folded items' width) is
/// measured whenever both separators are short and kept across runs. After every shelf apply a
/// check reads the divider; a length that was ejected or made the front application's menus give
/// way lowers a cap by bisection between the last accepted and the last rejected length, and an
/// accepted length below a rejected one probes upward. Main thread; owned by the calibration it works for.
class HiddenDividerCalibration {
public:
    HiddenDividerCalibration(Environment& env, CalibrationHost& host, CollapseCalibration& calibration);
    HiddenDividerCalibration(const HiddenDividerCalibration&) = delete;
    HiddenDividerCalibration& operator=(const HiddenDividerCalibration&) = delete;

    /// At launch: puts aside the distance an earlier run measured. The first folded apply takes it,
    /// with a baseline the fold separator's right edge gives, while the same applications run.
    void restoreDividerDistance();
    /// Takes the distance between the separators' right edges and the short divider's baseline
    /// when both are short; true when the distance was stored anew (it moved by 8 pt or more).
    bool captureDividerDistanceIfShort();
    std::optional<double> dividerDistance() const { return m_dividerDistance; }
    std::optional<double> cap() const { return m_cap; }
    std::optional<double> accepted() const { return m_accepted; }

    /// The divider's shelf length before the cap: fitted to where the front application's menus
    /// end when Accessibility reads it (at most the per-item cap, logged when that stops it
    /// short), else from the application's collapsed fold length less the divider distance.
    double plannedLength(std::string_view bundleID);
    /// `planned` limited by the cap, when one is set.
    double cappedLength(double planned) const;

    /// Before a collapse: drops the cap (and the rejected mark) when the room for the front
    /// application grew past the room the cap was set for.
    void clearCapIfRoomGrew(std::string_view frontmost);

    /// After a shelf apply: checks the divider 0.35 s later.
    void scheduleVerify();
    /// The front application changed: scheduled checks do nothing.
    void invalidate() { ++m_generation; }
    /// The bar laid out something other than the shelf: the next shelf expansion has its full
    /// number of checks again.
    void noteLeftShelf() { m_checksThisExpansion = 0; }

    /// A log fragment describing the divider on screen ("hiddenSignals …").
    std::string signalText() const;

private:
    /// While the fold separator is long: moves the short baseline with its right edge, or takes
    /// one there for a kept distance.
    void followFoldSeparator(const platform::Rect& fold, const platform::Rect& arrow);
    /// The distance kept from an earlier run, derived from the spans kept with it for the
    /// applications that came or went since; without spans, only while the applications in the
    /// bar are the ones it was read beside.
    void adoptKeptDistance(const platform::Rect& fold);
    /// The applications with an item left of `fold` (between the separators or off the bar) and
    /// no span kept: the distance cannot tell what theirs take of it.
    std::vector<std::string> unmeasuredApplications(
        const DividerDistanceStore::KeptSpans& spans, const platform::Rect& fold) const;
    /// After applications came or went while the separators were long: the distance without
    /// the spans of those that quit and with those of those that came back.
    void followMembershipChange();
    /// Takes a derived distance and keeps it; false, with the distance dropped, when nothing but
    /// the fold separator's own width would be left between the separators.
    bool takeDerived(const FoldedZoneSpans::Derived& derived);
    /// Stores the distance with the applications in the bar and the spans known.
    void keep();
    /// Reads the applications' spans beside the short divider when the distance is new or the
    /// applications changed since the last reading.
    void recordSpansIfStale(const platform::Rect& fold, const platform::Rect& divider, bool distanceStored);
    /// The running applications that take part in the menu bar, lower-cased and sorted.
    static std::vector<std::string> applicationsInBar();
    void verify(int generation, int attempt);
    void checkAgain(int generation, int attempt, double delay);
    void accept(double length);
    void stepDown(double rejected);

    Environment& m_env;
    CalibrationHost& m_host;
    CollapseCalibration& m_calibration;

    std::optional<double> m_dividerDistance;
    std::optional<DividerDistanceStore::KeptDistance> m_kept;
    /// When this run last kept the distance.
    std::optional<double> m_keptAt;
    FoldedZoneSpans m_spans;
    /// The last change of the applications in the bar the distance followed.
    std::optional<double> m_membershipFollowed;
    std::optional<double> m_baselineEdge;
    std::optional<double> m_baselineLeading;
    std::optional<double> m_baselineToggle;
    std::optional<double> m_cap;
    std::optional<double> m_accepted;
    std::optional<double> m_ejected;
    std::optional<double> m_capRoom;
    int m_stepDowns = 0;
    int m_generation = 0;
    int m_checksThisExpansion = 0;
    std::string m_loggedItemCap;

    platform::WorkSlot m_check;
    platform::Liveness m_liveness;
};

} // namespace tovalin
