/*
 * Checks the arithmetic behind the length and place of the menu bar's dividers by feeding plain
 * numbers to the rules and comparing the results exactly. The first group follows a length that
 * starts from the free room, is bisected between an accepted and a rejected value, and may be
 * tried again once the room has grown. The second group works out where the divider belongs from
 * its neighbours, and how long it may be when folded. An empty optional stands for "no answer",
 * which callers must tell apart from a length.
 */
#include "calibration/HiddenDividerRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace tovalin::MenuBarVisibilityPolicy;

// The distance is the plain difference, 1400 - 1200 = 200. It exists only while the divider lies
// strictly left of the fold separator; a width of 0, or of 41 against the limit of 40, gives no
// distance at all.
TEST(HiddenDividerRules, DistanceOnlyBetweenTwoShortSeparators)
{
    EXPECT_EQ(shortDividerDistance(1400, 1200, 16, 16, 40), 200);
    EXPECT_EQ(shortDividerDistance(1400, 1200, 16, 40, 40), 200) << "40 still counts as short";
    EXPECT_EQ(shortDividerDistance(1400, 1200, 16, 41, 40), std::nullopt);
    EXPECT_EQ(shortDividerDistance(1400, 1200, 0, 16, 40), std::nullopt);
    EXPECT_EQ(shortDividerDistance(1200, 1200, 16, 16, 40), std::nullopt) << "no width between them";
    EXPECT_EQ(shortDividerDistance(1100, 1200, 16, 16, 40), std::nullopt) << "the divider right of the fold separator";
}

TEST(HiddenDividerRules, ShelfLengthIsTheRoomLeftOfTheFoldedItems)
{
    // The room is what remains after both subtractions: 700 - 200 - 24 = 476.
    EXPECT_EQ(shelfHiddenSeparatorLength(700, 200, 24, 16), 476);
    // Here 230 - 200 - 24 leaves 6, so the floor of 16 wins. The missing, zero and not-a-number
    // inputs below end at the same floor, so a bad reading cannot produce a wild length.
    EXPECT_EQ(shelfHiddenSeparatorLength(230, 200, 24, 16), 16);
    EXPECT_EQ(shelfHiddenSeparatorLength(700, std::nullopt, 24, 16), 16);
    EXPECT_EQ(shelfHiddenSeparatorLength(700, 0, 24, 16), 16);
    EXPECT_EQ(shelfHiddenSeparatorLength(std::numeric_limits<double>::quiet_NaN(), 200, 24, 16), 16);
}

TEST(HiddenDividerRules, NextLengthBisectsAboveTheFloor)
{
    struct Case {
        double accepted, ejected;
        std::optional<double> next;
    };
    // The next length is the midpoint rounded down: (16 + 476) / 2 = 246, and (246 + 361) / 2 =
    // 303.5 gives 303. An accepted 0 is first raised to the floor of 16, hence 246 again. A gap of
    // 8 ends the search while a gap of 9 still goes on, from 300 and 309 to 304.
    const Case cases[] = {
        {16, 476, 246}, {246, 476, 361}, {246, 361, 303}, {0, 476, 246}, // nothing accepted below the floor
        {300, 305, std::nullopt}, {300, 308, std::nullopt}, // 8 apart: done
        {300, 309, 304}, {576, 476, std::nullopt}, // accepted above the rejected one
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextShelfHiddenLength(c.accepted, c.ejected, 16, 8), c.next) << c.accepted << " " << c.ejected;
}

TEST(HiddenDividerRules, RoomGrewAgainstTheRoomOfTheCap)
{
    EXPECT_FALSE(shelfRoomGrew(std::nullopt, 500, std::nullopt, 8));
    // Growth must exceed the tolerance of 8: 484 is exactly 8 above the cap's room of 476 and does
    // not count, 485 does. With no cap there is nothing to outgrow, so the first case is false
    // whatever the room.
    EXPECT_FALSE(shelfRoomGrew(246, 484, 476, 8));
    EXPECT_TRUE(shelfRoomGrew(246, 485, 476, 8));
    EXPECT_TRUE(shelfRoomGrew(246, 255, std::nullopt, 8)) << "without a room the cap stands in";
    EXPECT_FALSE(shelfRoomGrew(246, 254, std::nullopt, 8));
}

TEST(HiddenDividerRules, StepDownNeverLeavesTheCapAtTheRejectedLength)
{
    struct Case {
        const char* name;
        std::optional<double> accepted;
        double rejected;
        int stepDowns;
        double cap;
        std::optional<double> next;
        bool stale;
    };
    // A step-down bisects as above, so 246 and 361 give 303, and the cap equals the next length
    // while the search goes on. When it ends, the cap falls back to the accepted length, or to the
    // floor of 16 if there is none. An accepted length at or above the rejected one is flagged
    // stale and left out: 576 against 476 bisects 16 and 476 to 246.
    const Case cases[] = {
        {"nothing accepted", std::nullopt, 476, 1, 246, 246, false},
        {"between accepted and rejected", 246, 361, 1, 303, 303, false},
        {"accepted within 8 pt below", 300, 305, 1, 300, std::nullopt, false},
        {"the seventh step-down settles", 246, 361, 7, 246, std::nullopt, false},
        {"the seventh with nothing accepted", std::nullopt, 361, 7, 16, std::nullopt, false},
        {"accepted for another application above", 576, 476, 1, 246, 246, true},
        {"accepted equal to the rejected", 476, 476, 1, 246, 246, true},
        {"stale, and the rejected length near the floor", 576, 20, 1, 16, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const auto step = stepDownShelfHidden(c.accepted, c.rejected, c.stepDowns);
        EXPECT_EQ(step.cap, c.cap) << c.name;
        EXPECT_EQ(step.next, c.next) << c.name;
        EXPECT_EQ(step.acceptedWasStale, c.stale) << c.name;
        // The cap must end strictly below what was just rejected, otherwise the same length would
        // be tried again. The case with 20 rejected shows it near the floor, where the cap becomes
        // 16.
        EXPECT_LT(step.cap, c.rejected) << c.name;
    }
}

TEST(ShelfDividerRules, TheDistanceIsWorkedOutFromWhatStandsBetweenTheSeparatorsEachWithTheSpacing)
{
    struct Case {
        const char* name;
        double placeholder;
        std::vector<double> widths;
        double distance;
    };
    // The onboarded laptop: the fold separator at 16, the placeholder at 4, five folded items.
    const std::vector<Case> cases{
        {"nothing between", 0, {}, 24},
        {"the placeholder alone", 4, {}, 36},
        {"the laptop's folded items", 4, {36, 22, 22, 22, 22}, 200},
        {"one of them grown by 24", 4, {60, 22, 22, 22, 22}, 224},
        {"without the placeholder", 0, {36, 22}, 98},
    };
    // The fold separator and each item bring their own width plus one spacing: 16 + 8, then 4 + 8
    // for the placeholder, 36 + 8 and four times 22 + 8 make 200. A placeholder of width 0 adds no
    // spacing either, so the last case is 24 + 44 + 30 = 98.
    for (const auto& c : cases)
        EXPECT_EQ(dividerDistanceOf(16, c.placeholder, c.widths, 8), c.distance) << c.name;

    // The order of the list does not matter: 1208 is the smallest value not left of 1200, giving
    // 8. A value equal to 1200 counts as a neighbour with spacing 0, which differs from having no
    // neighbour.
    EXPECT_EQ(spacingRightOf(1200, {1230, 1208, 900, 1300}), 8) << "the nearest window right of the fold";
    EXPECT_EQ(spacingRightOf(1200, {1200}), 0) << "a neighbour that touches it";
    EXPECT_EQ(spacingRightOf(1200, {900, 1199}), std::nullopt) << "nothing right of the fold";
}

TEST(ShelfDividerRules, WhereTheDividerBelongsIsReadBesideWhatStandsRightOfIt)
{
    struct Case {
        const char* name;
        double dividerMinX;
        double dividerEdge;
        std::vector<double> rightMinXs;
        std::optional<double> place;
    };
    // The folded items from 994 on, the bar's spacing 8, the bar's left end at 0: the divider
    // belongs at 986.
    const std::vector<Case> cases{
        {"in its place", 440, 986, {1024, 994, 1210}, 986},
        {"the menus gave way to it", 410, 956, {994, 1024}, 986},
        {"given way by 45", 395, 941, {994}, 986},
        {"pushed 50 left: ejected, not given way", 390, 936, {994}, std::nullopt},
        {"apart from its neighbour by a gap the bar does not make", 430, 976, {994}, std::nullopt},
        {"nothing right of it", 440, 986, {900}, std::nullopt},
        {"ejected to the screen's left edge, hidden items in view right of it", 0, 581, {600, 630}, std::nullopt},
        {"ejected to the bar's left end, a window one spacing right of it", 0, 581, {589, 630}, std::nullopt},
        {"ejected off the screen, a window one spacing right of it", -581, 0, {8}, std::nullopt},
    };
    // The place is the nearest left edge right of the divider minus the spacing, 994 - 8 = 986. An
    // edge short of that by 0, 30 or 45 is accepted, one short by 10 or by 50 is not. A divider
    // whose left edge is at or beyond the bar's left end gets no place even when a window stands
    // exactly one spacing away, as 589 does from 581.
    for (const auto& c : cases)
        EXPECT_EQ(dividerPlaceOnShelf(c.dividerMinX, c.dividerEdge, 0, c.rightMinXs, 8), c.place) << c.name;
}

TEST(ShelfDividerRules, AGuessShortensTheDividerForUnplacedItemsButNeverEnoughToShowAnItemLeftOfIt)
{
    struct Case {
        const char* name;
        double unplacedWidth;
        std::optional<double> narrowestLeftOfIt;
        double shortening;
    };
    // The first 42 pt of unplaced width cost nothing, so 68 shortens by 26 and 98 by 56. The
    // result is then held 1 pt below the narrowest width left of the divider: 56 becomes 29 for a
    // width of 30, and 166 - 42 = 124 becomes 67 for a width of 68.
    const std::vector<Case> cases{
        {"nothing unplaced", 0, 30, 0},
        {"a 22-pt item and its spacing fit the room kept beside the menus", 30, 30, 0},
        {"at the room's edge", 42, 30, 0},
        {"a 60-pt item: its leading edge still 10 pt clear of the menus", 68, 30, 26},
        {"nothing that could show left of it", 98, std::nullopt, 56},
        {"a 90-pt item: never by as much as a 22-pt item left of it takes", 98, 30, 29},
        {"the narrowest left of it is one of the unplaced", 166, 68, 67},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guessedDividerShortening(c.unplacedWidth, c.narrowestLeftOfIt), c.shortening) << c.name;
}

TEST(ShelfDividerRules, AFoldedDividerReachesPastTheScreenEdgeOrElseStopsBesideTheMenus)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        double dividerMaxX, screenMinX, menusRight, itemCap, expected;
        /// What the cap leaves beside the menus, for the placeholder to take.
        double beyondCap;
    };
    // Reaching past the screen edge takes the distance to it plus 16: 246 + 16 = 262. From 900
    // that would be 916, above the cap of 724, so the divider is measured against the menus with
    // 52 pt kept free: 900 - 600 - 52 = 248, and never less than the resting 16. An edge at 724
    // needs 740, only 16 more than the cap, and simply takes the cap.
    for (const auto& row : std::vector<Row>{
             {"past the laptop's left end, beside any menus", 246, 0, 40, 724, 262, 0},
             {"past the left end of a screen right of another", 1512 + 300, 1512, 1512 + 40, 1248, 316, 0},
             {"the cap stops it short: beside the menus instead", 900, 0, 40, 724, 724, 84},
             {"on a wide screen the cap leaves it far short of the menus", 2700, 0, 40, 1472, 1472, 1136},
             {"the cap stops it short and the menus reach it: resting", 900, 0, 880, 724, 16, 0},
             {"the cap stops it short of menus it almost reaches", 900, 0, 600, 724, 248, 0},
             {"the cap stops it short by less than menus give way: the cap, beside long menus", 724, 0, 900, 724, 724,
                 0},
             {"the same beside short menus", 724, 0, 40, 724, 724, 0},
             {"short by as much as menus give way, over long menus: the cap, for when they shrink", 728, 0, 900, 724,
                 724, 0},
             {"its edge at the menus' end: the cap", 880, 0, 880, 724, 724, 0},
             {"its edge at the screen's end", 0, 0, 40, 724, 16, 0},
             {"an edge that is not a number", nan, 0, 40, 724, 16, 0},
         }) {
        EXPECT_EQ(foldedDividerLength(row.dividerMaxX, row.screenMinX, row.menusRight, row.itemCap), row.expected)
            << row.name;
        // Only room the capped divider cannot fill is reported: 900 - 40 - 52 = 808, less 724,
        // leaves 84. Where the length stays under the cap, as with 248, nothing is left over.
        EXPECT_EQ(
            foldedDividerRoomBeyondCap(row.dividerMaxX, row.screenMinX, row.menusRight, row.itemCap), row.beyondCap)
            << row.name;
    }
}
