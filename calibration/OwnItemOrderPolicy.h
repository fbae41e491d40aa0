#pragma once

#include "model/PlacementAnchors.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::MenuBarVisibilityPolicy {

/// The own items' autosave names. The platform stores each item's place under
/// `platform::preferredPositionKey` of its name (`SettingsKeys::ownItemPosition`); a smaller
/// number stands further right.
inline constexpr std::string_view toggleAutosaveName = "tovalin_toggle";
inline constexpr std::string_view foldSeparatorAutosaveName = "tovalin_separator";
inline constexpr std::string_view hiddenSeparatorAutosaveName = "tovalin_always_hidden_separator";

/// The grid the own items' rewritten positions are kept on: taking a share of a gap again and
/// again without one would run a position toward its neighbour through ever longer fractions.
inline constexpr double preferredPositionGrid = 1.0 / 64;

/// The stored positions of the arrow, the fold separator and the divider; the order is right
/// when they ascend in that order.
struct OwnPreferredPositions {
    double arrow = 0;
    double fold = 0;
    double hidden = 0;

    bool operator==(const OwnPreferredPositions&) const = default;
};

/// Whether a stored own position names a place among the items on the bar: a finite number above
/// 0 and no larger than `reach`. Nothing stands at 0 or below, and a number past the reach puts
/// the item beyond every item on the bar: either would carry applications across it.
bool storedPositionNamesAPlace(double position, double reach);

/// A position for the arrow right of the fold separator and of every item on the fold
/// separator's right: half the fold separator's number, rounded down to a 64th. Absent when the
/// fold separator's number is no place to take half of (not above 0).
std::optional<double> arrowPositionRightOfFold(double foldPosition);

/// Positions for the items that have none yet, so that a first creation puts them in order:
/// absent when none or all three are known. Known values come back unchanged, even when they do
/// not ascend among themselves; the caller writes only the missing ones.
std::optional<OwnPreferredPositions> seededPreferredPositions(
    std::optional<double> arrow, std::optional<double> fold, std::optional<double> hidden);

/// Fresh positions for a repair, strictly ascending: the smallest stored number goes to the arrow,
/// the middle one to the fold separator, the largest to the divider. With all three known they are
/// reshuffled; otherwise the gaps are filled by `positiveRepairSlots`. Absent when no slots can be
/// found. A stored value that is not a finite number counts as missing. The screen edges do not
/// change the answer.
std::optional<OwnPreferredPositions> repairedPreferredPositions(std::optional<double> arrowPreferred,
    std::optional<double> foldPreferred, std::optional<double> hiddenPreferred, double arrowScreenX, double foldScreenX,
    double hiddenScreenX);

/// Positions for a repair that keep the tiers the user had. When only the arrow stands out of
/// place (the separators' stored numbers still ascend, the fold separator's above 0, and the
/// arrow's is not below it), the separators keep theirs and the arrow takes half the fold
/// separator's number, rounded down to a 64th, which puts it right of the fold separator and of
/// every item that stood on the fold separator's right. Otherwise `repairedPreferredPositions`.
std::optional<OwnPreferredPositions> tierKeepingRepairPositions(std::optional<double> arrowPreferred,
    std::optional<double> foldPreferred, std::optional<double> hiddenPreferred, double arrowScreenX, double foldScreenX,
    double hiddenScreenX);

/// The known positions that are 0 or above, topped up to three above the largest of them and
/// sorted ascending; absent when none is usable. The screen edges do not change the answer.
std::optional<std::vector<double>> positiveRepairSlots(
    std::span<const std::optional<double>> preferred, std::span<const double> screenX);

/// The own-order reading from the items' right edges and the separators' widths: absent when an
/// item is not laid out (a right edge of 0), when a separator is lengthened (wider than
/// max(64, 4 × expandedLength)), or when both separators end within 1 pt of the arrow; else
/// whether both separators end left of the arrow and the divider ends at or left of the fold
/// separator's left edge (1 pt tolerance).
std::optional<bool> menuBarOrderIsCorrect(double toggleMaxX, double foldSeparatorMaxX, double hiddenSeparatorMaxX,
    double foldSeparatorWidth, double hiddenSeparatorWidth, double expandedLength);
/// The same rule on measured anchors.
std::optional<bool> menuBarOrderIsCorrect(const PlacementAnchors& anchors, double expandedLength);
/// Whether the stored positions the bar places the own items by put two of them out of order (a
/// larger number stands further left): the order known wrong before the items are laid out. Equal
/// or missing numbers tell nothing.
bool storedPositionsOutOfOrder(
    std::optional<double> arrowPreferred, std::optional<double> foldPreferred, std::optional<double> hiddenPreferred);
/// Whether a separator this wide is lengthened to hide items (wider than max(64, 4 ×
/// expandedLength)), so the order reads as absent whatever the other items say.
bool separatorIsLengthened(double width, double expandedLength);

/// Whether a collapse refused for the order may offer the own-order repair again: every reason
/// but "guide-cancel", "guide-finished", "startup", "cliff-retry", "onboarding" and
/// "order-repaired".
bool collapseAttemptReopensRepair(std::string_view reason);

} // namespace tovalin::MenuBarVisibilityPolicy
