#pragma once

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
/// separators out short again. Main thread; owned by the shelf divider's calibration.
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
    /// `rightEdge` (the placeholder's or the fold separator's left edge).
    void record(double dividerMaxX, double rightEdge);
    /// When the spans were last read; absent before.
    std::optional<double> recordedAt() const { return m_recordedAt; }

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

    Environment& m_env;
    std::map<std::string, double> m_spans;
    /// Spans of applications that quit since the reading.
    std::map<std::string, double> m_departed;
    std::optional<double> m_recordedAt;
};

} // namespace tovalin
