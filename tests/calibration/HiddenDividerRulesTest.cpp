#include "calibration/HiddenDividerRules.h"
#include "calibration/FoldedZoneSpans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace tovalin::MenuBarVisibilityPolicy;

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
    EXPECT_EQ(shelfHiddenSeparatorLength(700, 200, 24, 16), 476);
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
        EXPECT_LT(step.cap, c.rejected) << c.name;
    }
}

TEST(FoldedZoneSpans, EachWindowTakesItsWidthAndTheGapToItsRightNeighbourSummedByApplication)
{
    using Spans = std::map<std::string, double>;
    const std::vector<std::tuple<std::string, std::vector<tovalin::FoldedZoneSpans::Window>, Spans>> cases{
        {"none", {}, {}},
        {"one beside the placeholder", {{"a", 1160}}, {{"a", 30}}},
        {"listed out of order", {{"b", 1100}, {"a", 1160}, {"c", 1130}}, {{"a", 30}, {"b", 30}, {"c", 30}}},
        {"two windows of one application", {{"a", 1100}, {"b", 1130}, {"a", 1160}}, {{"a", 60}, {"b", 30}}},
        {"a wider one", {{"a", 1116}, {"b", 1160}}, {{"a", 44}, {"b", 30}}},
    };
    for (const auto& [name, windows, spans] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tovalin::FoldedZoneSpans::spansOf(windows, 1190), spans);
    }
}
