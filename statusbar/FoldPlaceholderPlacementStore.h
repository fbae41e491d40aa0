#pragma once

#include <optional>
#include <string_view>

namespace tovalin {

namespace platform {
class UserDefaults;
}

/// Where the placeholder last read beside the fold separator, kept across runs: the bar puts the
/// own items back by their stored positions, so a start with the same positions finds it there
/// again, and the start-up fold gives it its collapsed length before any frame can be read.
namespace FoldPlaceholderPlacementStore {

/// Kept under `SettingsKeys::placeholderBesideFold`: a dictionary of the own items' stored
/// positions under `foldField`, `placeholderField` and (when the divider has one) `hiddenField`.
inline constexpr std::string_view foldField = "fold";
inline constexpr std::string_view placeholderField = "placeholder";
inline constexpr std::string_view hiddenField = "hidden";

struct OwnPositions {
    double fold = 0;
    double placeholder = 0;
    std::optional<double> hidden;

    bool operator==(const OwnPositions&) const = default;
};

/// The kept positions. An absent key gives none; a value of another kind or a position that is
/// not a number is left out with a log line.
std::optional<OwnPositions> load(const platform::UserDefaults& defaults);
/// Keeps the positions (the defaults write only a changed value).
void store(platform::UserDefaults& defaults, const OwnPositions& positions);
/// The placeholder read misplaced: nothing is kept.
void forget(platform::UserDefaults& defaults);

} // namespace FoldPlaceholderPlacementStore

} // namespace tovalin
