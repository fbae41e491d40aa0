#pragma once

#include "platform/UserDefaults.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The divider distance kept across runs: a start that folds at once from a stored length never
/// lays both separators out short to measure it, and the first shelf is planned from it.
namespace DividerDistanceStore {

/// A dictionary: the distance under `distanceField`, and under `applicationsField` the running
/// applications whose items were in the bar when it was measured (lower-cased, sorted).
inline constexpr std::string_view key = "com.zellaklabs.tovalin.divider_distance";
inline constexpr std::string_view distanceField = "distance";
inline constexpr std::string_view applicationsField = "applications";

struct KeptDistance {
    double distance = 0;
    /// The folded items the distance spans come from these; with others running it is not
    /// theirs.
    std::vector<std::string> applications;

    bool operator==(const KeptDistance&) const = default;
};

/// The stored distance. An absent key gives none; a value of another kind, a distance that is
/// not a positive finite length or applications that are not a list of texts are left out with
/// a log line.
std::optional<KeptDistance> load(const platform::UserDefaults& defaults);

/// Writes the distance (the defaults write only a changed value).
void store(platform::UserDefaults& defaults, const KeptDistance& kept);

} // namespace DividerDistanceStore

} // namespace tovalin
