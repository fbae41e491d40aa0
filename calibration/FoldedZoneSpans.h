#pragma once

#include "platform/Geometry.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tovalin {

class Environment;

/// What each application's items take of the divider distance, read while both separators are
/// short: an application that quits while the bar stays folded takes its part of the distance
/// along, and one that starts again brings it back, so the distance follows without laying the
/// separators out short again, in this run or, kept with the distance, in a later one. Main
/// thread; owned by the shelf divider's calibration.
class FoldedZoneSpans {
public:
    /// One other application's item window between the divider and the fold separator.
    struct Window {
        std::string bundle;
        double minX = 0;
    };
    /// Each window takes its width and the gap to its right neighbour (the next window, or the
    /// item right of them all at `rightEdge`): what the items left of it move by when it goes.
    /// Summed by application.
    static std::map<std::string, double> spansOf(std::vector<Window> windows, double rightEdge);

    explicit FoldedZoneSpans(Environment& env);

    /// Reads the other applications' item windows standing between the divider's right edge and
    /// `rightEdge` (the placeholder's or the fold separator's left edge); an application with
    /// items only elsewhere takes a span of 0.
    void record(double dividerMaxX, double rightEdge);
    /// When the spans were last read; absent before.
    std::optional<double> recordedAt() const { return m_recordedAt; }

    /// By lower-cased identifier: the spans the distance takes now, and those of the
    /// applications that quit since, which they bring back.
    const std::map<std::string, double>& spans() const { return m_spans; }
    const std::map<std::string, double>& departed() const { return m_departed; }
    /// Takes the spans an earlier run kept as read now.
    void restore(std::map<std::string, double> spans, std::map<std::string, double> departed);
    /// The other applications with item windows, in view or pushed off the bar, each with
    /// whether all of them stand in view at or right of `x`.
    std::map<std::string, bool> itemsRightOf(double x) const;

    struct Derived {
        double distance = 0;
        /// "left=a,b came=c" for the log.
        std::string changes;
    };
    /// The distance once the applications of the spans that no longer run took theirs along and
    /// those that run again brought theirs back; absent when none of them came or went.
    std::optional<Derived> derive(double distance);

private:
    std::set<std::string> running() const;
    struct ItemWindow {
        std::string bundle;
        platform::Rect bounds;
        bool inView = false;
    };
    /// The other applications' item windows, in view or pushed off the bar.
    std::vector<ItemWindow> itemWindows() const;

    Environment& m_env;
    std::map<std::string, double> m_spans;
    /// Spans of applications that quit since the reading.
    std::map<std::string, double> m_departed;
    std::optional<double> m_recordedAt;
};

} // namespace tovalin
