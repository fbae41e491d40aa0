#pragma once

#include "platform/UserDefaults.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The divider distance kept across runs: a start that folds at once from a stored length never
/// lays both separators out short to measure it, and the first shelf is planned from it.
namespace DividerDistanceStore {

/// A dictionary: the distance under `distanceField`, under `applicationsField` the running
/// applications whose items were in the bar when it was measured (lower-cased, sorted), and
/// under `spansField` and `departedSpansField` what applications' folded items take of it.
inline constexpr std::string_view key = "com.zellaklabs.tovalin.divider_distance";
inline constexpr std::string_view distanceField = "distance";
inline constexpr std::string_view applicationsField = "applications";
inline constexpr std::string_view spansField = "spans";
inline constexpr std::string_view departedSpansField = "departedSpans";

/// Points each application's folded items take of the distance, by lower-cased identifier.
struct KeptSpans {
    /// Of the applications whose items stood between the separators: part of the distance.
    std::map<std::string, double> taken;
    /// Of the applications that quit since: brought back when they run again.
    std::map<std::string, double> departed;

    bool operator==(const KeptSpans&) const = default;
};

struct KeptDistance {
    double distance = 0;
    /// The folded items the distance spans come from these; without spans, with others running
    /// it is not theirs.
    std::vector<std::string> applications;
    /// Absent when written before they were kept, or left out: then the distance holds only
    /// beside the same applications.
    std::optional<KeptSpans> spans;

    bool operator==(const KeptDistance&) const = default;
};

/// The stored distance. An absent key gives none; a value of another kind, a distance that is
/// not a positive finite length or applications that are not a list of texts are left out with
/// a log line. Spans that are not a dictionary of lengths are left out with a log line, alone.
std::optional<KeptDistance> load(const platform::UserDefaults& defaults);

/// Writes the distance (the defaults write only a changed value).
void store(platform::UserDefaults& defaults, const KeptDistance& kept);

} // namespace DividerDistanceStore

} // namespace tovalin
