/*
 * Checks the rules that keep the arrow, the fold separator and the divider in order, once as
 * stored position numbers and once as places on screen. Stored numbers must ascend from arrow to
 * fold separator to divider, while the screen coordinates of the same three items descend, because
 * a smaller number stands further right. Seeding fills gaps, repairing rewrites numbers that are
 * out of order, and the two readings decide whether an order is known to be wrong. Both readings
 * hold back when the input is ambiguous: the screen reading returns an empty optional, the stored
 * one false.
 */
#include "calibration/OwnItemOrderPolicy.h"
#include "platform/StatusBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <limits>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using Positions = OwnPreferredPositions;

TEST(OwnItemOrder, SeedsFillOnlyTheMissingPositionsInAscendingOrder)
{
    struct Case {
        std::optional<double> arrow, fold, hidden;
        std::optional<Positions> seed;
    };
    // A missing number is placed 1 away from its known neighbours, or midway when it has one on
    // each side: 10 and 20 give 15. Between 10 and 10 there is no middle, so the fold separator
    // gets 11 and the result is not ascending; seeding leaves known values alone even then. With
    // nothing known or nothing missing there is no seed.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {1, 2, 3, std::nullopt},
        {std::nullopt, std::nullopt, 100, Positions{98, 99, 100}},
        {std::nullopt, 50, std::nullopt, Positions{49, 50, 51}},
        {10, std::nullopt, std::nullopt, Positions{10, 11, 12}},
        {std::nullopt, 50, 40, Positions{39, 50, 40}}, // known values pass through unsorted
        {std::nullopt, 5, 9, Positions{4, 5, 9}},
        {10, std::nullopt, 10, Positions{10, 11, 10}},
        {10, std::nullopt, 20, Positions{10, 15, 20}},
        {10, 7, std::nullopt, Positions{10, 7, 11}},
        {3, 7, std::nullopt, Positions{3, 7, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seededPreferredPositions(c.arrow, c.fold, c.hidden), c.seed)
            << c.arrow.value_or(-1) << "," << c.fold.value_or(-1) << "," << c.hidden.value_or(-1);

    // The stored number is found by the autosave name, so renaming an item would leave its
    // position behind under the old key.
    EXPECT_EQ(platform::preferredPositionKey(toggleAutosaveName), "NSStatusItem Preferred Position tovalin_toggle");
}

TEST(OwnItemOrder, RepairRedistributesTheStoredNumbersStrictlyAscending)
{
    struct Case {
        const char* name;
        std::optional<double> arrow, fold, hidden;
        std::optional<Positions> repaired;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The usable numbers are sorted and dealt out to arrow, fold separator and divider, so 5, 3, 4
    // becomes 3, 4, 5. An equal number is raised by 1 above the one before it, 7, 7, 7 to 7, 8, 9,
    // and missing ones continue after the largest, 4 and 10 to 4, 10, 11. Negative numbers survive
    // only when all three are known; if no usable number remains, nothing is returned.
    const Case cases[] = {
        {"all known, reshuffled", 5, 3, 4, Positions{3, 4, 5}},
        {"all equal", 7, 7, 7, Positions{7, 8, 9}},
        {"a negative one kept when all are known", -1, 5, 2, Positions{-1, 2, 5}},
        {"two equal, the third above", 4, 4, 9, Positions{4, 5, 9}},
        {"arrow missing", std::nullopt, 10, 4, Positions{4, 10, 11}},
        {"only the arrow", 2, std::nullopt, std::nullopt, Positions{2, 3, 4}},
        {"a negative one dropped when one is missing", -3, std::nullopt, 8, Positions{8, 9, 10}},
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"only negatives and a gap", -3, std::nullopt, -1, std::nullopt},
        // Corrupt defaults: a stored value that is no finite number must not reach a written position.
        {"not a number counts as missing", nan, 5, 2, Positions{2, 5, 6}},
        {"infinity counts as missing", 1, inf, 3, Positions{1, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repairedPreferredPositions(c.arrow, c.fold, c.hidden, 1000, 980, 964), c.repaired) << c.name;

    // Where adding 1 changes nothing the next representable number keeps the order strict.
    const double huge = 1e17;
    // Doubles near 1e17 lie 16 apart, so 1e17 + 1 is 1e17 again and raising by 1 would leave all
    // three equal.
    const auto repaired = repairedPreferredPositions(huge, huge, huge, 0, 0, 0);
    // An assertion that stops the test, because the lines after it dereference the optional.
    ASSERT_TRUE(repaired);
    EXPECT_LT(repaired->arrow, repaired->fold);
    EXPECT_LT(repaired->fold, repaired->hidden);

    // The screen edges do not change the slots.
    const std::optional<double> preferred[] = {std::nullopt, 10, 4};
    const double screenX[] = {1000, 980, 964};
    const double offScreen[] = {0, 0, 0};
    EXPECT_EQ(positiveRepairSlots(preferred, screenX), (std::vector<double>{4, 10, 11}));
    EXPECT_EQ(positiveRepairSlots(preferred, offScreen), (std::vector<double>{4, 10, 11}));
}

TEST(OwnItemOrder, ARepairMovesOnlyAnArrowDraggedOutOfPlaceSoTheTiersStay)
{
    struct Case {
        const char* name;
        std::optional<double> arrow, fold, hidden;
        std::optional<Positions> repaired;
    };
    // When only the arrow is out of place it gets half the fold separator's number, 3 / 2 = 1.5,
    // which is also below the pinned item at 2. Redistributing 8.5, 3, 9 would instead move the
    // fold separator to 8.5, past the folded items at 4 to 8. A fold separator at 0 has no smaller
    // half, so that case is redistributed to 0, 5, 9.
    const Case cases[] = {
        // Arrow 1, a pinned item at 2, fold 3, five folded items 4…8, divider 9: the arrow dragged
        // onto the divider comes back right of the pinned item; the folded items stay folded.
        {"arrow dropped just left of the divider", 8.5, 3, 9, Positions{1.5, 3, 9}},
        {"arrow dropped among the hidden items", 9.5, 3, 9, Positions{1.5, 3, 9}},
        {"arrow on the fold separator's number", 3, 3, 9, Positions{1.5, 3, 9}},
        // Whatever else is out of place is put in order by redistributing the numbers.
        {"separators out of order", 1, 9, 3, Positions{1, 3, 9}},
        {"arrow right of the separators already", 1, 3, 9, Positions{1, 3, 9}},
        {"a fold separator at 0", 5, 0, 9, Positions{0, 5, 9}},
        {"a missing number", std::nullopt, 10, 4, Positions{4, 10, 11}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tierKeepingRepairPositions(c.arrow, c.fold, c.hidden, 1000, 980, 964), c.repaired) << c.name;
}

TEST(OwnItemOrder, RepairsAfterTheFoldSeparatorIsDraggedOntoTheArrowAgainAndAgainKeepUsableNumbers)
{
    // Each drag gives the fold separator the arrow's number; each repair moves the arrow right of it.
    Positions stored{1, 2, 9};
    double leastFold = stored.fold;
    for (int run = 0; run < 200; ++run) {
        // The arrow's number is passed twice on purpose, as arrow and as fold separator, which is
        // the state such a drag leaves behind.
        const auto repaired = tierKeepingRepairPositions(stored.arrow, stored.arrow, stored.hidden, 1000, 980, 964);
        ASSERT_TRUE(repaired) << "run " << run;
        stored = *repaired;
        ASSERT_TRUE(0 <= stored.arrow && stored.arrow < stored.fold && stored.fold < stored.hidden) << "run " << run;
        // The arrow must stay a multiple of 1/64. Plain halving goes from 1 to 1/64 in six runs
        // and would give 1/128 in the seventh, which fails here, so a repair has to switch to
        // other numbers by then. Multiplying by 64 is exact in binary, so comparing with 0 needs
        // no tolerance.
        ASSERT_EQ(std::fmod(stored.arrow * 64, 1.0), 0) << "run " << run << ": arrow " << stored.arrow;
        leastFold = std::min(leastFold, stored.fold);
    }
    EXPECT_GE(leastFold, 1.0 / 64) << "the numbers stopped running toward 0";
    EXPECT_EQ(stored.hidden, 9) << "the divider kept its number";
}

TEST(OwnItemOrder, OnScreenOrderReading)
{
    struct Case {
        const char* name;
        double toggle, fold, hidden, foldWidth, hiddenWidth, expanded;
        std::optional<bool> reading;
    };
    const std::optional<bool> unread;
    // The three coordinates are right edges. The divider may reach at most 1 pt into the fold
    // separator: 996 - 16 = 980 allows 981 but not 985. A coordinate of 0 means not laid out, and
    // a separator wider than four times the expanded length, 64 for 16 and 80 for 20, is not at
    // rest; both leave the order unread, as do two separators within 1 pt of the arrow.
    const Case cases[] = {
        {"in order", 1000, 980, 964, 16, 16, 16, true},
        {"divider touching, 1 pt tolerance", 1000, 980, 965, 16, 16, 16, true},
        {"divider overlapping the fold separator", 1000, 980, 966, 16, 16, 16, false},
        {"fold separator at the arrow's edge", 1000, 1000, 964, 16, 16, 16, false},
        {"fold separator right of the arrow", 1000, 1030, 964, 16, 16, 16, false},
        {"divider right of the arrow", 1000, 980, 1010, 16, 16, 16, false},
        {"divider at maxX 970 with fold 980…996", 1000, 996, 970, 16, 16, 16, true},
        {"divider at maxX 985", 1000, 996, 985, 16, 16, 16, false},
        {"divider at maxX 981", 1000, 996, 981, 16, 16, 16, true},
        {"arrow not laid out", 0, 980, 964, 16, 16, 16, unread},
        {"fold separator not laid out", 1000, 0, 964, 16, 16, 16, unread},
        {"divider not laid out", 1000, 980, 0, 16, 16, 16, unread},
        {"fold separator lengthened", 1000, 980, 364, 600, 16, 16, unread},
        {"divider 65 pt", 1000, 980, 964, 16, 65, 16, unread},
        {"divider 64 pt is at rest", 1000, 980, 900, 16, 64, 16, true},
        {"limit grows with the expanded length", 1000, 980, 900, 16, 80, 20, true},
        {"both within 1 pt of the arrow", 1000, 999.5, 1000.5, 16, 16, 16, unread},
        {"only one within 1 pt", 1000, 999.5, 964, 16, 16, 16, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuBarOrderIsCorrect(c.toggle, c.fold, c.hidden, c.foldWidth, c.hiddenWidth, c.expanded), c.reading)
            << c.name;

    // The overload must pick the right edges 1000, 980 and 964 out of the anchors, which is the
    // "in order" case above; taking left edges by mistake would mix up the comparison.
    const PlacementAnchors anchors{976, 1000, 964, 980, 16, 948, 964, 16};
    EXPECT_EQ(menuBarOrderIsCorrect(anchors, 16), true);
}

TEST(OwnItemOrder, StoredPositionsTellAnOrderKnownWrongOnlyFromTwoNumbersReversed)
{
    struct Case {
        const char* name;
        std::optional<double> arrow, fold, hidden;
        bool outOfOrder;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair is compared by itself, so 3 and 2 still show the arrow left of the divider while
    // the fold separator is missing. Only a strict reversal counts. Equal numbers, which a repair
    // does spread apart, are no proof of a wrong order, and neither is a comparison with a value
    // that is not a number.
    const Case cases[] = {
        {"ascending", 1, 2, 3, false},
        {"fold separator left of the divider", 1, 3, 2, true},
        {"arrow left of the fold separator", 2, 1, 3, true},
        {"arrow left of both", 4, 2, 3, true},
        {"equal numbers tell nothing", 1, 2, 2, false},
        {"a missing number tells nothing of its own", 1, std::nullopt, 3, false},
        {"the other two still tell", 3, std::nullopt, 2, true},
        {"not a number", nan, 2, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedPositionsOutOfOrder(c.arrow, c.fold, c.hidden), c.outOfOrder) << c.name;
}
