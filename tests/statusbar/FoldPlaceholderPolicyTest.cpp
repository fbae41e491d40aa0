/*
 * Pins down the arithmetic and state rules for an item kept directly left of the fold separator in
 * the menu bar. Position numbers grow toward the left, so the placeholder needs a number just
 * above the fold separator's and below that of an item dropped beside it. Seeding picks the first
 * number, reseating shrinks the distance after a drop, and renumbering shifts both numbers once no
 * grid point is left; the forty-drop test chains the three. The remaining tests cover widths in
 * points and how a frame reading is classified.
 */
#include "statusbar/FoldPlaceholderPolicy.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovalin;
using namespace tovalin::FoldPlaceholderPolicy;
using P = MenuBarPresentation;

namespace {
const std::optional<bool> unknown;
} // namespace

TEST(FoldPlaceholderPolicy, ActiveFromVersion27UnlessStoredOff)
{
    // The version gate cannot be overridden: a stored true does not help at 26, while a missing
    // value counts as on from 27.
    EXPECT_TRUE(isActive(unknown, 27));
    EXPECT_TRUE(isActive(true, 28));
    EXPECT_FALSE(isActive(false, 27));
    EXPECT_FALSE(isActive(unknown, 26));
    EXPECT_FALSE(isActive(true, 26));
}

TEST(FoldPlaceholderPolicy, SeedAndReseatPositionsStayBesideTheFoldSeparator)
{
    using Rule = std::optional<double> (*)(std::optional<double>, std::optional<double>);
    // The neighbour is the divider's position for the seed, the placeholder's own for a reseat.
    struct Case {
        Rule rule;
        std::optional<double> fold, neighbour, position;
    };
    // Both rules go a quarter of the distance, capped at 0.5: from 1200, a neighbour at 1201 gives
    // 1200.25 and one at 1300 gives 1200.5. Without a larger neighbour the seed falls back to the
    // half point, whereas a reseat gives nothing. For 3 and 3.3 the quarter point 3.075 is 196.8
    // sixty-fourths, floored to 196, which is 3.0625; for 3.05 it floors to the fold separator's
    // own 3, hence no position.
    const Case cases[] = {
        {preferredPosition, 1200, 1300, 1200.5},
        {preferredPosition, 1200, 1201, 1200.25},
        {preferredPosition, 1200, 1100, 1200.5},
        {preferredPosition, 1200, std::nullopt, 1200.5},
        {preferredPosition, 1200, 1200, 1200.5},
        {preferredPosition, std::nullopt, 1300, std::nullopt},
        // An item dropped between the fold separator and the placeholder took a number between
        // theirs: a quarter of the way stays right of it, and never more than half a point.
        {reseatPosition, 3, 3.5, 3.125},
        {reseatPosition, 3, 10, 3.5},
        {reseatPosition, 3, 3, std::nullopt},
        {reseatPosition, 3, 2, std::nullopt},
        {reseatPosition, std::nullopt, 3.5, std::nullopt},
        {reseatPosition, 3, std::nullopt, std::nullopt},
        // On the own items' grid of 64ths, rounded toward the fold separator.
        {reseatPosition, 3, 3.3, 3.0625},
        {reseatPosition, 3, 3.1, 3.015625},
        // No grid point left between them.
        {reseatPosition, 3, 3.05, std::nullopt},
        {reseatPosition, 1, std::nextafter(1.0, 2.0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule(c.fold, c.neighbour), c.position)
            << (c.rule == reseatPosition ? "reseat" : "seed") << " fold=" << c.fold.value_or(-1)
            << " neighbour=" << c.neighbour.value_or(-1);
}

TEST(FoldPlaceholderPolicy, RenumberingMakesRoomRightOfWhatWasDroppedOntoTheFold)
{
    // The placeholder takes the fold separator's number floored to the grid and the separator
    // moves one step below it: 3.01 is 192.64 sixty-fourths, so they become 192 and 191.
    EXPECT_EQ(renumberedBesideFold(1, 3), (RenumberedPositions{3 - 1.0 / 64, 3}));
    EXPECT_EQ(renumberedBesideFold(1, 3.01), (RenumberedPositions{3 - 1.0 / 64, 3}));
    EXPECT_EQ(renumberedBesideFold(3 - 1.0 / 64, 3), std::nullopt) << "the fold would reach the arrow";
    EXPECT_EQ(renumberedBesideFold(std::nullopt, 3), std::nullopt);
    EXPECT_EQ(renumberedBesideFold(1, std::nullopt), std::nullopt);
}

TEST(FoldPlaceholderPolicy, FortyDropsOntoTheFoldEachFindARightOfTheDropOnTheGrid)
{
    // The arrow at 1, a pinned item at 2, the fold separator at 3 and the placeholder seeded
    // beside it; each drop lands halfway between the fold separator and the placeholder.
    const double arrow = 1;
    const double pinned = 2;
    double fold = 3;
    double placeholder = *preferredPosition(fold, 9);
    for (int drop = 1; drop <= 40; ++drop) {
        SCOPED_TRACE(drop);
        const double dropped = (fold + placeholder) / 2;
        // The seed is 3.5, and two reseats give 3.125 and 3.03125. The third drop finds no grid
        // point and renumbers to 191/64 and 3. From then on the two stand one step apart, so every
        // drop renumbers by 1/64; after 38 of those the fold is at 154/64, still above the pinned
        // item's 2.
        if (const auto position = reseatPosition(fold, placeholder)) {
            placeholder = *position;
        } else {
            const auto renumbered = renumberedBesideFold(arrow, fold);
            ASSERT_TRUE(renumbered);
            fold = renumbered->fold;
            placeholder = renumbered->placeholder;
        }
        EXPECT_LT(fold, placeholder);
        EXPECT_LT(placeholder, dropped) << "the dropped item stands left of the placeholder";
        EXPECT_LT(pinned, fold) << "the pinned item stays right of the fold separator";
        // Multiples of 1/64 are exact in binary, so the remainder needs no tolerance.
        EXPECT_EQ(std::fmod(placeholder * 64, 1), 0) << placeholder;
        EXPECT_EQ(std::fmod(fold * 64, 1), 0) << fold;
    }
}

TEST(FoldPlaceholderPolicy, CollapsedLengthFillsTheRoomUpToTheLongestFoldLengthOfTheScreen)
{
    struct Case {
        double edge, menusRight, width, length;
    };
    // The room is floored, 148.9 becoming 148, and held between 16 and the screen's cap. At width
    // 30 the cap would be negative, so 33 is used instead.
    const Case cases[] = {
        {900, 700, 1512, 148}, // room 900 − 700 − 44 − 8
        {900, 880, 1512, 16}, // no room: the floor
        {1400, 200, 1512, 724}, // the longest fold length searched on the screen: floor(w / 2) − 32
        {2512, 40, 2560, 1248}, // a wide screen with short menus: room for the rest of the folded items
        {2512, 1552, 2560, 908},
        {1400, 200, 30, 33}, // a tiny screen still takes the search's floor
        {900.9, 700, 1512, 148},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collapsedLength(c.edge, c.menusRight, c.width), c.length)
            << c.edge << " " << c.menusRight << " " << c.width;
}

TEST(FoldPlaceholderPolicy, LengthByPresentationAndPlace)
{
    struct Case {
        P presentation;
        std::optional<bool> beside;
        double length;
    };
    // The given 120 is used just when collapsed and confirmed beside the fold. Open, the choice
    // flips: a known wrong place widens the item to 18.
    const Case cases[] = {
        {P::collapsed, unknown, 4},
        {P::shelfExpanded, unknown, 4},
        {P::collapsed, true, 120},
        {P::collapsed, false, 4},
        {P::shelfExpanded, true, 4},
        {P::shelfExpanded, false, 18},
        {P::deepExpanded, false, 18},
        {P::deepExpanded, true, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(length(c.presentation, 120, c.beside), c.length)
            << text(c.presentation) << " beside=" << (c.beside ? int(*c.beside) : -1);
}

TEST(FoldPlaceholderPolicy, PlacementFirstMatchWins)
{
    struct Case {
        const char* name;
        std::optional<double> minX, maxX, foldMinX, hiddenMaxX;
        Placement expected;
    };
    // Order decides: 1080 to 1084 is both left of the divider and 112 from the fold, and the
    // divider wins. A divider edge beyond the fold, 1250 against 1196, is disregarded. The gap is
    // foldMinX minus maxX, so an overlap gives −2 and counts as adjacent.
    const Case cases[] = {
        {"8 pt gap is adjacent", 1184, 1188, 1196, 1100, Placement::adjacent()},
        {"10 pt gap is adjacent", 1184, 1188, 1198, 1100, Placement::adjacent()},
        {"12 pt gap", 1184, 1188, 1200, 1100, Placement::gap(12)},
        {"overlap is adjacent", 1184, 1198, 1196, 1100, Placement::adjacent()},
        {"right of the fold separator", 1196, 1200, 1196, 1100, Placement::rightOfFold()},
        {"left of the divider", 1080, 1084, 1196, 1100, Placement::leftOfHidden()},
        {"ends on the divider's edge", 1096, 1100, 1196, 1100, Placement::leftOfHidden()},
        {"divider right of the fold separator", 1080, 1084, 1196, 1250, Placement::gap(112)},
        {"no divider frame", 1080, 1084, 1196, std::nullopt, Placement::gap(112)},
        {"no placeholder frame", std::nullopt, std::nullopt, 1196, 1100, Placement::unread()},
        {"no fold frame", 1184, 1188, std::nullopt, 1100, Placement::unread()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placement(c.minX, c.maxX, c.foldMinX, c.hiddenMaxX, adjacencyTolerance), c.expected) << c.name;

    EXPECT_EQ(text(Placement::gap(12)), "gap(12.0)");
    EXPECT_EQ(text(Placement::gap(37.5)), "gap(37.5)");
    EXPECT_EQ(text(Placement::leftOfHidden()), "leftOfHidden");
    EXPECT_NE(Placement::gap(12), Placement::gap(12.5));
}

TEST(FoldPlaceholderPolicy, OnlyAFirstAdjacentReadingConfirmsWhileCollapsed)
{
    // An answer already held, true or false, is not replaced by a collapsed reading.
    EXPECT_TRUE(collapsedReadingConfirms(unknown, Placement::adjacent()));
    EXPECT_FALSE(collapsedReadingConfirms(false, Placement::adjacent()));
    EXPECT_FALSE(collapsedReadingConfirms(true, Placement::adjacent()));
    EXPECT_FALSE(collapsedReadingConfirms(unknown, Placement::gap(3)));
    EXPECT_FALSE(collapsedReadingConfirms(unknown, Placement::unread()));
}
