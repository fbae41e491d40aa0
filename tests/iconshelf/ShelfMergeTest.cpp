/*
 * Checks how a scan's result is joined with the list it replaces, on items made by hand, with no
 * desktop and no event loop. merged() gets the previous items, the ones just observed, the owners
 * still running and whether missing items are kept; it returns the sorted list and the number of
 * items carried over.
 */
#include "iconshelf/MenuBarAccessModel.h"

#include <gtest/gtest.h>

using namespace tovalin;

namespace {

// The identifier joins the process and the element's hash, so two items of one process differ by
// their token. Each item gets a frame, so that its removal can be seen.
AccessibleStatusItem shelfItem(int pid, uint64_t token, std::string appName, std::string bundleID)
{
    AccessibleStatusItem item;
    item.element = platform::AXElement(pid, token);
    item.entry.id = std::to_string(pid) + ":" + std::to_string(item.element.hash());
    item.entry.appName = std::move(appName);
    item.entry.bundleID = std::move(bundleID);
    item.frame = platform::Rect(100, 0, 22, 24);
    return item;
}

std::vector<std::string> idsOf(const MenuBarAccessModel::Items& items)
{
    std::vector<std::string> ids;
    for (const auto& i : items)
        ids.push_back(i.id());
    return ids;
}

} // namespace

TEST(ShelfMerge, KeepsOnlyTheOldItemsOfRunningOwnersThatShowedNone)
{
    const auto a1 = shelfItem(1, 10, "A", "com.A");
    const auto a2 = shelfItem(1, 11, "A", "com.A");
    const auto b1 = shelfItem(2, 20, "B", "com.b");
    const auto b2 = shelfItem(2, 21, "B", "com.b");
    const auto quit = shelfItem(3, 30, "C", "com.c");
    const auto oldD = shelfItem(4, 40, "D", "com.d");
    const auto newD = shelfItem(5, 50, "D", "com.d");
    const MenuBarAccessModel::Items previous = {a1, a2, b1, b2, quit, oldD};
    // Owners are written as process and bundle identifier in lower case, so "1:com.a" has to match
    // items saved under "com.A".
    const std::set<std::string> live = {"1:com.a", "2:com.b", "5:com.d"};

    const auto kept = MenuBarAccessModel::merged(previous, {a1, newD}, live, true);
    // A showed a1, so its missing a2 is dropped; B showed nothing, so both its items stay. C has
    // quit, and the old D ran as process 4 while only process 5 is alive.
    EXPECT_EQ(idsOf(kept.items), (std::vector<std::string>{a1.id(), b1.id(), b2.id(), newD.id()}));
    EXPECT_EQ(kept.retainedCount, 2U);
    EXPECT_TRUE(kept.items[0].frame.has_value());
    EXPECT_FALSE(kept.items[1].frame.has_value());
    EXPECT_FALSE(kept.items[2].frame.has_value());
    EXPECT_EQ(kept.items[1].entry, b1.entry);

    const auto fresh = MenuBarAccessModel::merged(previous, {a1, newD}, live, false);
    EXPECT_EQ(idsOf(fresh.items), (std::vector<std::string>{a1.id(), newD.id()}));
    EXPECT_EQ(fresh.retainedCount, 0U);

    // Reads that failed everywhere (say, trust withdrawn mid-scan) keep what still runs.
    const auto failed = MenuBarAccessModel::merged(previous, {}, live, true);
    // Now a2 stays too: A showed no item at all, so nothing says that this one is gone.
    EXPECT_EQ(idsOf(failed.items), (std::vector<std::string>{a1.id(), a2.id(), b1.id(), b2.id()}));
}

TEST(ShelfMerge, SortsByNameInTheFindersOrderKeepingScanOrderWithinOneName)
{
    const auto ten = shelfItem(1, 1, "App 10", "com.ten");
    const auto two = shelfItem(2, 2, "App 2", "com.two");
    const auto lower = shelfItem(3, 3, "app 3", "com.three");
    const auto sameFirst = shelfItem(4, 4, "Same", "com.same");
    const auto sameSecond = shelfItem(4, 5, "Same", "com.same");
    const auto sameOld = shelfItem(6, 6, "Same", "com.same.other");
    const auto merged = MenuBarAccessModel::merged(
        {sameOld}, {sameSecond, ten, lower, two, sameFirst}, {"4:com.same", "6:com.same.other"}, true);
    // Numbers compare by value and case is ignored, hence 2, 3, 10. Within "Same" the observed
    // items keep their scan order, and the carried-over one follows them.
    EXPECT_EQ(idsOf(merged.items),
        (std::vector<std::string>{two.id(), lower.id(), ten.id(), sameSecond.id(), sameFirst.id(), sameOld.id()}));
}
