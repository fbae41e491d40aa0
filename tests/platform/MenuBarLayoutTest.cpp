/*
 * Checks the pure geometry of the simulated menu bar: a `LayoutInput` goes in, and frames and
 * placements come out, with no desktop or run loop. Items are given right to left, and the slots
 * come back in the same order, one per item even if it takes no room, so an index means the same
 * item on both sides. A test starts from `bar()`, changes the fields it is about and often lays
 * out twice to compare. Expected numbers follow from the 1512 pt width and the 8 pt spacing.
 */
#include "platform/sim/MenuBarLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using sim::ItemPlacement;
using sim::LayoutInput;
using sim::LayoutItem;
using sim::layoutMenuBar;

namespace {

// A 1512 pt bar with 8 pt spacing and margin; menus end at 300, so items must keep left edges at
// or right of 308.
LayoutInput bar(bool statusRegion = true)
{
    LayoutInput in;
    in.screenFrame = platform::Rect(0, 0, 1512, 982);
    // The y axis points up, so the frames below start at 982 - 37 = 945.
    in.barHeight = 37;
    in.menusRight = 300;
    // How far an item that crosses the menus is moved left when they give way to it.
    in.menusGiveWay = 30;
    in.statusRegion = statusRegion;
    // A longer item is ejected, but only on a bar with the status region; without it even 3000 pt
    // is laid out.
    in.lengthCap = 732;
    return in;
}

LayoutItem item(uint64_t id, double width, bool systemSide = false)
{
    // Ids should differ within one bar, because `menusGaveWayTo` names an item by its id and not
    // by its index.
    LayoutItem i;
    i.id = id;
    i.width = width;
    i.systemSide = systemSide;
    return i;
}

} // namespace

TEST(MenuBarLayout, PacksItemsRightToLeftFromTheSystemSideWithSpacing)
{
    auto in = bar();
    in.items = {item(1, 100, true), item(2, 24), item(3, 16)};
    const auto r = layoutMenuBar(in);
    ASSERT_EQ(r.slots.size(), 3u);
    // The first right edge is 1512 - 8 = 1504, so 100 pt reach down to 1404. The next item ends at
    // 1396 and starts at 1372; the third ends at 1364 and starts at 1348.
    EXPECT_EQ(r.slots[0].frame, platform::Rect(1404, 945, 100, 37));
    EXPECT_EQ(r.slots[1].frame, platform::Rect(1372, 945, 24, 37));
    EXPECT_EQ(r.slots[2].frame, platform::Rect(1348, 945, 16, 37));
    for (const auto& s : r.slots)
        EXPECT_EQ(s.placement, ItemPlacement::shown);
    EXPECT_FALSE(r.menusGaveWayTo);
}

TEST(MenuBarLayout, LengtheningGrowsLeftAndPushesTheItemsOnItsLeft)
{
    auto in = bar();
    in.items = {item(1, 24), item(2, 16), item(3, 22)};
    const auto before = layoutMenuBar(in);
    in.items[1].width = 216;
    const auto after = layoutMenuBar(in);
    // The grown item keeps its right edge; its left neighbour moves by the growth.
    EXPECT_EQ(after.slots[1].frame.maxX(), before.slots[1].frame.maxX());
    // The left edge goes from 1472 - 16 = 1456 to 1472 - 216 = 1256, and the neighbour's from 1426
    // to 1226, still clear of the menus at 308.
    EXPECT_EQ(after.slots[1].frame.minX(), before.slots[1].frame.minX() - 200);
    EXPECT_EQ(after.slots[2].frame.minX(), before.slots[2].frame.minX() - 200);
    EXPECT_EQ(after.slots[0].frame, before.slots[0].frame);
}

TEST(MenuBarLayout, HiddenAndZeroLengthItemsTakeNoRoom)
{
    auto in = bar();
    in.items = {item(1, 24), item(2, 0), item(3, 30), item(4, 22)};
    in.items[2].hidden = true;
    const auto r = layoutMenuBar(in);
    EXPECT_EQ(r.slots[1].placement, ItemPlacement::absent);
    EXPECT_EQ(r.slots[2].placement, ItemPlacement::absent);
    // A single spacing lies between the two visible items: 1480 - 8 = 1472. Absent items leave no
    // spacing of their own behind.
    EXPECT_EQ(r.slots[3].frame.maxX(), r.slots[0].frame.minX() - 8);
}

TEST(MenuBarLayout, BelowTheStatusRegionALongItemStaysInPlaceAndPushesItsLeftNeighboursOff)
{
    auto in = bar(false);
    in.items = {item(1, 24), item(2, 3000), item(3, 22), item(4, 22)};
    const auto r = layoutMenuBar(in);
    // No cap: the separator keeps its right edge next to the arrow, far past the menus.
    EXPECT_EQ(r.slots[1].frame.maxX(), r.slots[0].frame.minX() - 8);
    // The separator runs from 1472 down to -1528, so whatever stands on its left is past the
    // screen's edge.
    EXPECT_EQ(r.slots[1].frame.width(), 3000);
    EXPECT_EQ(r.slots[1].placement, ItemPlacement::pushedOff);
    EXPECT_EQ(r.slots[2].placement, ItemPlacement::pushedOff);
    EXPECT_EQ(r.slots[3].placement, ItemPlacement::pushedOff);
    EXPECT_EQ(r.slots[0].placement, ItemPlacement::shown);
    EXPECT_FALSE(r.menusGaveWayTo);
}

TEST(MenuBarLayout, BelowTheStatusRegionAnItemCrossingTheMenusIsPushedOffWithoutGivingWay)
{
    auto in = bar(false);
    in.items = {item(1, 24), item(2, 1200), item(3, 22)};
    const auto r = layoutMenuBar(in);
    // The left edge would be 1472 - 1200 = 272, below the limit of 308. The right edge stays at
    // 1472 and the menus keep their full width.
    EXPECT_EQ(r.slots[1].placement, ItemPlacement::pushedOff);
    EXPECT_EQ(r.slots[1].frame.maxX(), r.slots[0].frame.minX() - 8);
    EXPECT_DOUBLE_EQ(r.menusShownRight, 300);
}

// The fold separator's length probed upwards on the status-region bar: the verdict geometry the
// calibration reads. The arrow (id 1) sits at 1480..1504; the separator's right edge at 1472.
struct ProbeCase {
    // Also becomes the name of the test, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    double length;
    double menusRight;
    ItemPlacement placement;
    double edgeShift; // how far the separator's right edge moved left from 1472
};

class MenuBarLayoutProbe : public ::testing::TestWithParam<ProbeCase> { };

TEST_P(MenuBarLayoutProbe, SeparatorGeometryAtLength)
{
    const auto& c = GetParam();
    auto in = bar();
    in.menusRight = c.menusRight;
    in.items = {item(1, 24), item(2, c.length), item(3, 22)};
    const auto r = layoutMenuBar(in);
    EXPECT_EQ(r.slots[0].frame.minX(), 1480) << "the arrow never moves";
    EXPECT_EQ(r.slots[1].placement, c.placement);
    // An ejected item has no meaningful shift from 1472, so the `edgeShift` of such a case is not
    // read.
    if (c.placement != ItemPlacement::ejected)
        EXPECT_DOUBLE_EQ(1472 - r.slots[1].frame.maxX(), c.edgeShift);
    else
        EXPECT_LE(r.slots[1].frame.maxX(), 0) << "ejected off the screen's left edge";
}

// The cap is inclusive and has nothing to do with room: 733 would end at 739, far from the menus,
// yet is ejected. With the menus at 800 the limit is 808: a length of 665 reaches 807 and crosses,
// while 664 reaches exactly 808 and does not.
INSTANTIATE_TEST_SUITE_P(Cases, MenuBarLayoutProbe,
    ::testing::Values(ProbeCase{"fitsBeforeTheMenus", 700, 300, ItemPlacement::shown, 0},
        ProbeCase{"atTheCapStillLaidOut", 732, 300, ItemPlacement::shown, 0},
        ProbeCase{"overTheCapEjected", 733, 300, ItemPlacement::ejected, 0},
        ProbeCase{"crossingTheMenusGivesWay", 700, 800, ItemPlacement::shown, 30},
        ProbeCase{"justCrossingGivesWay", 665, 800, ItemPlacement::shown, 30},
        ProbeCase{"justNotCrossing", 664, 800, ItemPlacement::shown, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBarLayout, EjectedItemStopsPushingSoItsNeighboursComeBack)
{
    auto in = bar();
    in.items = {item(1, 24), item(2, 600), item(3, 22)};
    const auto pushed = layoutMenuBar(in);
    // Past the cap of 732. At 600 the separator held its neighbour at 842..864; once ejected it
    // takes no room, and the neighbour moves to 1450..1472.
    in.items[1].width = 900;
    const auto ejected = layoutMenuBar(in);
    EXPECT_EQ(ejected.slots[1].placement, ItemPlacement::ejected);
    // The neighbour takes the ejected item's place next to the arrow.
    EXPECT_EQ(ejected.slots[2].frame.maxX(), ejected.slots[0].frame.minX() - 8);
    EXPECT_GT(ejected.slots[2].frame.minX(), pushed.slots[2].frame.minX());
    EXPECT_EQ(ejected.slots[2].placement, ItemPlacement::shown);

    in.ejectedPlacement = sim::EjectedPlacement::leftEndOfBar;
    const auto parked = layoutMenuBar(in);
    // The other setting parks the ejected item at the bar's left end, where the default puts it
    // off the screen.
    EXPECT_EQ(parked.slots[1].frame.minX(), 0);
}

TEST(MenuBarLayout, MenusGiveWayOnlyToTheFirstCrossingItemAndTheRestIsPushedOff)
{
    auto in = bar();
    in.menusRight = 1000;
    in.items = {item(1, 24), item(2, 16), item(3, 500), item(4, 22), item(5, 22)};
    const auto r = layoutMenuBar(in);
    ASSERT_TRUE(r.menusGaveWayTo);
    EXPECT_EQ(*r.menusGaveWayTo, 3u);
    // Items right of the crossing one stay; it moves 30 pt left of where it would have been.
    EXPECT_EQ(r.slots[1].frame, platform::Rect(1456, 945, 16, 37));
    // The limit is 1008, and the item would span 948..1448. Moved by 30 it spans 918..1418.
    EXPECT_EQ(r.slots[2].frame.maxX(), 1448 - 30);
    EXPECT_EQ(r.slots[2].placement, ItemPlacement::shown);
    EXPECT_EQ(r.slots[3].placement, ItemPlacement::pushedOff);
    EXPECT_EQ(r.slots[4].placement, ItemPlacement::pushedOff);
    // The menus are cut to 918 - 8 = 910. They yield once, so the two items further left are
    // pushed off instead of moving them again.
    EXPECT_DOUBLE_EQ(r.menusShownRight, r.slots[2].frame.minX() - 8);
}

TEST(MenuBarLayout, PushedOffItemsCanBeStackedAtTheMenusEnd)
{
    auto in = bar();
    // Both limits are raised above 1200, so the long item is neither ejected nor given way to, and
    // what is left to see is where its neighbours go.
    in.lengthCap = 2000;
    in.menusGiveWayMinLength = 2000;
    in.pushedOffPlacement = sim::PushedOffPlacement::stackedAtMenusEnd;
    in.items = {item(1, 24), item(2, 1200), item(3, 16), item(4, 22)};
    const auto r = layoutMenuBar(in);
    EXPECT_EQ(r.slots[1].frame.maxX(), 1480 - 8) << "the crossing item keeps its frame";
    // Both items end at 308, the menus' end plus the spacing, so stacked items overlap. No order
    // can be read from their frames.
    EXPECT_EQ(r.slots[2].frame.maxX(), 308);
    EXPECT_EQ(r.slots[3].frame.maxX(), 308);
    EXPECT_EQ(r.slots[3].placement, ItemPlacement::pushedOff);

    in.statusRegion = false;
    const auto old = layoutMenuBar(in);
    // In place, the third item spans 248..264 and the fourth ends at 240, so they stay apart.
    EXPECT_LT(old.slots[3].frame.maxX(), old.slots[2].frame.minX()) << "before the status region they stay in place";
}

TEST(MenuBarLayout, OnlyALongItemMakesTheMenusGiveWayAndAnOverflowChevronKeepsItsRoom)
{
    auto in = bar();
    in.lengthCap = 2000;
    in.menusGiveWayMinLength = 100;
    in.overflowChevronWidth = 36;
    in.pushedOffPlacement = sim::PushedOffPlacement::stackedAtMenusEnd;
    // An icon pushed across the menus by a long neighbour goes off the bar; the menus stay whole
    // and the chevron's 36 pt plus spacing stay free at their end, but for the long item.
    in.items = {item(1, 24), item(2, 1150), item(3, 22), item(4, 16)};
    // The long item ends at 1472 - 1150 = 322, short of the limit. The icon after it would span
    // 292..314 and cross 308, but its 22 pt are under the 100 pt needed to move the menus.
    const auto pushed = layoutMenuBar(in);
    EXPECT_FALSE(pushed.menusGaveWayTo);
    EXPECT_EQ(pushed.menusShownRight, 300);
    EXPECT_EQ(pushed.slots[1].placement, ItemPlacement::shown);
    EXPECT_EQ(pushed.slots[2].placement, ItemPlacement::pushedOff);
    EXPECT_EQ(pushed.slots[3].frame.maxX(), 308) << "stacked at the menus' end";
    ASSERT_TRUE(pushed.overflowChevron);
    EXPECT_EQ(pushed.overflowChevron->minX(), 308);
    EXPECT_EQ(pushed.overflowChevron->width(), 36);

    // An icon that still fits beside the chevron stays.
    in.items = {item(1, 24), item(2, 1050), item(3, 22)};
    // The icon now starts at 392, right of 308 + 36 + 8 = 352, so the chevron's room is not
    // touched.
    const auto fits = layoutMenuBar(in);
    EXPECT_EQ(fits.slots[2].placement, ItemPlacement::shown) << fits.slots[2].frame.minX();
    EXPECT_FALSE(fits.overflowChevron);

    // The long item itself crossing: the menus give way to it, no chevron.
    in.items = {item(1, 24), item(2, 1200), item(3, 22)};
    const auto stretched = layoutMenuBar(in);
    ASSERT_TRUE(stretched.menusGaveWayTo);
    EXPECT_EQ(*stretched.menusGaveWayTo, 2u);
    EXPECT_FALSE(stretched.overflowChevron);
    // The long item would start at 272, so it moves to 242 and the menus end at 234. The stack
    // follows them to 242 and does not stay at 308.
    EXPECT_EQ(stretched.slots[2].frame.maxX(), stretched.menusShownRight + 8) << "stacked at the menus' new end";
}

TEST(MenuBarLayout, TheNotchOnlyOccludes)
{
    auto in = bar();
    in.notchMinX = 662;
    in.notchMaxX = 850;
    // Raised because 800 is over the usual cap and the item would be ejected before the notch
    // mattered.
    in.lengthCap = 2000;
    in.items = {item(1, 24), item(2, 16), item(3, 800), item(4, 22)};
    const auto without = layoutMenuBar([&] {
        auto plain = in;
        plain.notchMinX.reset();
        plain.notchMaxX.reset();
        return plain;
    }());
    const auto with = layoutMenuBar(in);
    for (size_t i = 0; i < with.slots.size(); ++i)
        EXPECT_EQ(with.slots[i].frame, without.slots[i].frame) << "slot " << i;
    EXPECT_EQ(with.slots[0].placement, ItemPlacement::shown);
    // It spans 648..1448 and so covers 662..850 whole. The item after it spans 618..640 and clears
    // the notch without being moved for it.
    EXPECT_EQ(with.slots[2].placement, ItemPlacement::behindNotch) << "spans the notch";
    EXPECT_EQ(with.slots[3].placement, ItemPlacement::shown) << "left of the notch, still in the bar";
}
