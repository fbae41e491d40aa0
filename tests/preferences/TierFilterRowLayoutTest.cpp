/*
 * Works through the row layout in plain numbers: placeSubviews turns a start, a width and ideal
 * widths into slots, and sizeThatFits turns an offered width into a size. As a row of three
 * narrows, the search field gives way first, down to 96, then the filter down to nothing, then the
 * field again, while the button keeps its width. Rows of one or two children scale together
 * instead.
 */
#include "preferences/TierFilterRowLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tovalin {
namespace {

using Slot = TierFilterRowLayout::Slot;

TEST(TierFilterRowLayout, TheWorkedTable)
{
    // Filter 300, search field 175, button 80, spacing 8.
    const TierFilterRowLayout layout(8);
    const std::vector<double> ideals{300, 175, 80};
    // At 700 the field has its ideal 175 and the spare 29 lies before it. At 500 it gets 500 - 300
    // - 80 - 16 = 104. At 450 only 54 would be left, so it stops at 96 and the filter shrinks to
    // 258. At 10 the button starts at 16 and runs past the edge.
    const struct {
        double width;
        std::vector<Slot> slots;
    } cases[] = {
        {700, {{0, 300}, {437, 175}, {620, 80}}},
        {500, {{0, 300}, {308, 104}, {420, 80}}},
        {450, {{0, 258}, {266, 96}, {370, 80}}},
        {100, {{0, 0}, {8, 4}, {20, 80}}},
        {10, {{0, 0}, {8, 0}, {16, 80}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.placeSubviews(0, c.width, ideals), c.slots) << c.width;

    const std::vector<platform::Size> sizes{{300, 22}, {175, 26}, {80, 24}};
    // 300 + 175 + 80 and two gaps of 8 make 571, and the tallest child gives 26. A wider offer
    // does not stretch the row; a narrower one is taken as it is.
    EXPECT_EQ(layout.sizeThatFits(std::nullopt, sizes), (platform::Size{571, 26}));
    EXPECT_EQ(layout.sizeThatFits(std::numeric_limits<double>::infinity(), sizes), (platform::Size{571, 26}));
    EXPECT_EQ(layout.sizeThatFits(800, sizes), (platform::Size{571, 26}));
    EXPECT_EQ(layout.sizeThatFits(450, sizes), (platform::Size{450, 26}));
    EXPECT_EQ(layout.sizeThatFits(std::nullopt, {}), (platform::Size{0, 0}));
}

TEST(TierFilterRowLayout, TheSearchFieldStopsGivingWayAtNinetySixPoints)
{
    const TierFilterRowLayout layout(8);
    // F + 96 + L = A exactly: the field gets 96 and the filter keeps its width.
    EXPECT_EQ(layout.placeSubviews(10, 300 + 96 + 80 + 16, {300, 175, 80}),
        (std::vector<Slot>{{10, 300}, {318, 96}, {422, 80}}));
    // One point less and the filter is squeezed instead.
    EXPECT_EQ(layout.placeSubviews(0, 300 + 96 + 80 + 15, {300, 175, 80}),
        (std::vector<Slot>{{0, 299}, {307, 96}, {411, 80}}));
}

TEST(TierFilterRowLayout, SeveralFrontChildrenShareTheFiltersWidthInProportion)
{
    const TierFilterRowLayout layout(8);
    // A front group of 100 + 200 squeezed to 150 keeps its proportions.
    const auto slots = layout.placeSubviews(0, 150 + 96 + 80 + 24, {100, 200, 175, 80});
    ASSERT_EQ(slots.size(), 4u);
    // The front pair is scaled by 150 / 300, giving 50 and 100, so the second starts at 50 + 8 =
    // 58 and the field at 58 + 100 + 8 = 166.
    EXPECT_DOUBLE_EQ(slots[0].width, 50);
    EXPECT_DOUBLE_EQ(slots[1].x, 58);
    EXPECT_DOUBLE_EQ(slots[1].width, 100);
    EXPECT_DOUBLE_EQ(slots[2].x, 166);
    EXPECT_DOUBLE_EQ(slots[3].x + slots[3].width, 350) << "the button ends on the trailing edge";
}

TEST(TierFilterRowLayout, OneOrTwoChildrenScaleTogetherOnlyWhenThereIsSomeRoom)
{
    const TierFilterRowLayout layout(8);
    // One gap of 8 leaves 100 for an ideal 200, so both children are halved.
    EXPECT_EQ(layout.placeSubviews(0, 108, {100, 100}), (std::vector<Slot>{{0, 50}, {58, 50}}));
    EXPECT_EQ(layout.placeSubviews(0, 8, {100, 100}), (std::vector<Slot>{{0, 100}, {108, 100}}))
        << "no room beyond the spacing: ideal widths";
    EXPECT_EQ(layout.placeSubviews(0, 500, {100, 100}), (std::vector<Slot>{{0, 100}, {108, 100}}));
    EXPECT_EQ(layout.placeSubviews(5, 40, {80}), (std::vector<Slot>{{5, 40}}));
    EXPECT_TRUE(layout.placeSubviews(0, 500, {}).empty());
}

} // namespace
} // namespace tovalin
