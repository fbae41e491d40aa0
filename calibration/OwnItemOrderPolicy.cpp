/*
 * Decides whether the arrow, fold separator and hidden separator stand in order, and works out
 * stored position numbers that put them so. Stored numbers grow leftwards, so a correct set
 * ascends from arrow to fold to hidden, while screen edges descend in that same order. Repair
 * first tries to move the arrow alone, and otherwise deals sorted numbers out to the three items.
 * The functions keep no state and write nothing; an absent result means there is too little to
 * judge or to build on.
 */
#include "calibration/OwnItemOrderPolicy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

// A separator wider than this is lengthened to hide items, so its edges say nothing of the order.
constexpr double kRestingWidthFloor = 64;
constexpr double kEdgeTolerance = 1;

// The next stored number above `value`; for numbers so large that adding 1 changes nothing, the
// next representable one, so the repaired positions still ascend strictly.
double above(double value)
{
    const double next = value + 1;
    return next > value ? next : std::nextafter(value, std::numeric_limits<double>::infinity());
}

// Finite is enough here: zero and negative numbers pass, so callers that need more test the sign
// themselves.
bool usable(const std::optional<double>& position)
{
    return position && std::isfinite(*position);
}

} // namespace

// Zero is refused while `reach` itself is accepted. A NaN in either argument gives false.
bool storedPositionNamesAPlace(double position, double reach)
{
    return std::isfinite(position) && position > 0 && position <= reach;
}

std::optional<double> arrowPositionRightOfFold(double foldPosition)
{
    if (!(foldPosition > 0) || !std::isfinite(foldPosition))
        return std::nullopt;
    // Below the grid's step the arrow takes 0: still right of the fold separator, and a fold
    // separator later dragged onto it reads as out of order and gets fresh numbers.
    const double half = foldPosition / 2;
    // Rounds down to a multiple of the grid, so the result never exceeds half the fold's number
    // and stays strictly below it. A fold at 301 gives 150.5 before rounding.
    return half - std::fmod(half, preferredPositionGrid);
}

// Fills in one or two missing numbers around the known ones, which are returned unchanged; with
// none or all three known there is nothing to seed. Known numbers that are already reversed
// therefore stay reversed.
std::optional<OwnPreferredPositions> seededPreferredPositions(
    std::optional<double> arrow, std::optional<double> fold, std::optional<double> hidden)
{
    const int known = int(arrow.has_value()) + int(fold.has_value()) + int(hidden.has_value());
    if (known == 0 || known == 3)
        return std::nullopt;
    // The larger of the two counts, so the hidden separator lands left of both even when they are
    // reversed: 100 and 200 give 201, and so do 200 and 100.
    if (arrow && fold)
        return OwnPreferredPositions{*arrow, *fold, std::max(*arrow, *fold) + 1};
    if (arrow && hidden) {
        const double between = *arrow == *hidden ? *arrow + 1 : (*arrow + *hidden) / 2;
        return OwnPreferredPositions{*arrow, between, *hidden};
    }
    if (fold && hidden)
        return OwnPreferredPositions{std::min(*fold, *hidden) - 1, *fold, *hidden};
    if (arrow)
        return OwnPreferredPositions{*arrow, *arrow + 1, *arrow + 2};
    if (fold)
        return OwnPreferredPositions{*fold - 1, *fold, *fold + 1};
    return OwnPreferredPositions{*hidden - 2, *hidden - 1, *hidden};
}

// Reuses the numbers already stored, in ascending order: arrow 300, fold 100, hidden 200 become
// 100, 200, 300. If one of them is missing or not finite, the gaps are filled from those that
// remain.
std::optional<OwnPreferredPositions> repairedPreferredPositions(std::optional<double> arrowPreferred,
    std::optional<double> foldPreferred, std::optional<double> hiddenPreferred, double arrowScreenX, double foldScreenX,
    double hiddenScreenX)
{
    const std::array<std::optional<double>, 3> preferred = {arrowPreferred, foldPreferred, hiddenPreferred};
    std::vector<double> slots;
    if (std::all_of(preferred.begin(), preferred.end(), usable)) {
        slots = {*arrowPreferred, *foldPreferred, *hiddenPreferred};
        std::sort(slots.begin(), slots.end());
    } else {
        const std::array<double, 3> screenX = {arrowScreenX, foldScreenX, hiddenScreenX};
        auto filled = positiveRepairSlots(preferred, screenX);
        if (!filled)
            return std::nullopt;
        slots = std::move(*filled);
    }
    OwnPreferredPositions positions;
    positions.arrow = slots[0];
    // Duplicates are pushed apart one after the other, each compared with the number just
    // assigned: 5, 5, 6 become 5, 6, 7.
    positions.fold = slots[1] > positions.arrow ? slots[1] : above(positions.arrow);
    positions.hidden = slots[2] > positions.fold ? slots[2] : above(positions.fold);
    return positions;
}

// When only the arrow is out of place, both separators keep their numbers. Arrow 500, fold 200,
// hidden 300 would be dealt out as 200, 300, 500; here just the arrow changes, to 100 rounded down
// to the grid. The test for a fold above 0 also guarantees that the dereferenced result is
// present.
std::optional<OwnPreferredPositions> tierKeepingRepairPositions(std::optional<double> arrowPreferred,
    std::optional<double> foldPreferred, std::optional<double> hiddenPreferred, double arrowScreenX, double foldScreenX,
    double hiddenScreenX)
{
    // Shuffling the three numbers would hand the arrow's new place to a separator and carry a
    // whole tier along with it.
    if (usable(arrowPreferred) && usable(foldPreferred) && usable(hiddenPreferred) && *foldPreferred > 0
        && *foldPreferred < *hiddenPreferred && *arrowPreferred >= *foldPreferred)
        return OwnPreferredPositions{*arrowPositionRightOfFold(*foldPreferred), *foldPreferred, *hiddenPreferred};
    return repairedPreferredPositions(
        arrowPreferred, foldPreferred, hiddenPreferred, arrowScreenX, foldScreenX, hiddenScreenX);
}

// Keeps the finite numbers from 0 up and extends them past the largest until there are three: 50
// alone gives 50, 51, 52, and 50 with 80 gives 50, 80, 81. The caller indexes three slots and
// relies on this.
std::optional<std::vector<double>> positiveRepairSlots(
    std::span<const std::optional<double>> preferred, std::span<const double> /*screenX*/)
{
    std::vector<double> slots;
    for (const auto& position : preferred)
        if (usable(position) && *position >= 0)
            slots.push_back(*position);
    if (slots.empty())
        return std::nullopt;
    const std::size_t kept = slots.size();
    const double next = above(*std::max_element(slots.begin(), slots.end()));
    if (kept < 3)
        slots.push_back(next);
    if (kept == 1)
        slots.push_back(above(next));
    std::sort(slots.begin(), slots.end());
    return slots;
}

std::optional<bool> menuBarOrderIsCorrect(double toggleMaxX, double foldSeparatorMaxX, double hiddenSeparatorMaxX,
    double foldSeparatorWidth, double hiddenSeparatorWidth, double expandedLength)
{
    // An edge of exactly 0 stands for one that was not read.
    if (toggleMaxX == 0 || foldSeparatorMaxX == 0 || hiddenSeparatorMaxX == 0)
        return std::nullopt;
    if (separatorIsLengthened(foldSeparatorWidth, expandedLength)
        || separatorIsLengthened(hiddenSeparatorWidth, expandedLength))
        return std::nullopt;
    // All three right edges practically coincide, which tells nothing of an order.
    if (std::abs(foldSeparatorMaxX - toggleMaxX) < kEdgeTolerance
        && std::abs(hiddenSeparatorMaxX - toggleMaxX) < kEdgeTolerance)
        return std::nullopt;
    // The hidden separator must end at or before the fold's left edge, give or take a point. With
    // the fold ending at 980 and 16 wide, that edge is 964, so 965 still passes.
    return hiddenSeparatorMaxX <= foldSeparatorMaxX - foldSeparatorWidth + kEdgeTolerance
        && hiddenSeparatorMaxX < toggleMaxX && foldSeparatorMaxX < toggleMaxX;
}

std::optional<bool> menuBarOrderIsCorrect(const PlacementAnchors& anchors, double expandedLength)
{
    return menuBarOrderIsCorrect(anchors.toggleMaxX, anchors.normalMaxX, anchors.hiddenMaxX, anchors.normalWidth,
        anchors.hiddenWidth, expandedLength);
}

bool storedPositionsOutOfOrder(
    std::optional<double> arrowPreferred, std::optional<double> foldPreferred, std::optional<double> hiddenPreferred)
{
    const auto reversed = [](const std::optional<double>& right, const std::optional<double>& left) {
        return usable(right) && usable(left) && *right > *left;
    };
    // The arrow is also compared with the hidden separator directly, since without a usable fold
    // number neither other pair can show a reversal.
    return reversed(arrowPreferred, foldPreferred) || reversed(foldPreferred, hiddenPreferred)
        || reversed(arrowPreferred, hiddenPreferred);
}

bool separatorIsLengthened(double width, double expandedLength)
{
    // The floor decides for small lengths: an expanded length of 10 gives a limit of 64, one of 20
    // gives 80.
    return width > std::max(4 * expandedLength, kRestingWidthFloor);
}

// Reasons are matched exactly against a closed list, so a new or misspelled one reopens the repair
// by default.
bool collapseAttemptReopensRepair(std::string_view reason)
{
    static constexpr std::array<std::string_view, 6> closed = {
        "guide-cancel",
        "guide-finished",
        "startup",
        "cliff-retry",
        "onboarding",
        "order-repaired",
    };
    return std::find(closed.begin(), closed.end(), reason) == closed.end();
}

} // namespace tovalin::MenuBarVisibilityPolicy
