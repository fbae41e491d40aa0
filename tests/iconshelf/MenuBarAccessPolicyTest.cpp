/*
 * Checks the shelf's pure decisions, where plain values go in and a value comes out, so no desktop
 * or clock is needed. The tests cover how an owner is identified, how stored tier strings are
 * read, which unseen items are kept, how the keyboard selection moves, when an application needs
 * recovery and which listed item a stored one refers to. Owner ids link the first and third of
 * these: retention compares them as whole strings, so their format has to stay the same wherever
 * they are built.
 */
#include "iconshelf/MenuBarAccessPolicy.h"
#include "iconshelf/MenuBarAccessEntry.h"
#include "iconshelf/MenuBarAccessTier.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::MenuBarAccessPolicy;

namespace {
// One typed empty optional, shared by the table rows and the direct comparisons below.
const std::optional<std::string> none;
} // namespace

// The pid is the first non-empty part of the item id between colons: ":412:5" still gives 412,
// while ":::" has no such part and leaves the pid empty. The colon before the bundle stays even
// when either side is empty.
TEST(ShelfRecords, OwnerIDIsThePidAndTheLowerCasedBundle)
{
    struct Case {
        std::string_view id;
        std::string_view bundleID;
        std::string_view owner;
    };
    const Case cases[] = {
        {"412:99817", "com.Example.App", "412:com.example.app"},
        {"412:99817", "", "412:"},
        {"", "com.example.app", ":com.example.app"},
        {":::", "X", ":x"},
        {":412:5", "com.example.app", "412:com.example.app"},
    };
    for (const auto& c : cases) {
        const MenuBarAccessEntry entry{std::string(c.id), "App", "", std::string(c.bundleID), ""};
        EXPECT_EQ(entry.ownerID(), c.owner) << c.id;
        // Lower-casing applies to the owner id alone; the entry keeps the bundle id's own
        // spelling.
        EXPECT_EQ(entry.bundleID, c.bundleID);
    }
    // Building the id from a numeric pid must give the same string as reading it from an entry, or
    // the two could not be compared.
    EXPECT_EQ(menuBarOwnerID(412, "com.Example.App"), "412:com.example.app");
    EXPECT_EQ(menuBarOwnerID(7, ""), "7:");
}

// The stored strings do not follow the enumerator names: "hidden" means `folded`, and
// "always_hidden" means `hidden`. Renaming an enumerator must therefore leave the strings alone,
// and matching is case-sensitive.
TEST(ShelfTiers, RawValuesAreExactAndLabelsComeFromTheTable)
{
    struct Case {
        std::string_view raw;
        std::optional<MenuBarAccessTier> tier;
    };
    const Case cases[] = {
        {"all", MenuBarAccessTier::all},
        {"always_visible", MenuBarAccessTier::pinned},
        {"hidden", MenuBarAccessTier::folded},
        {"always_hidden", MenuBarAccessTier::hidden},
        {"All", std::nullopt},
        {"folded", std::nullopt},
        {"pinned", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuBarAccessTiers::fromRaw(c.raw), c.tier) << c.raw;
        // A rejected string has no tier to turn back, so the round trip is checked just for the
        // accepted ones.
        if (c.tier) {
            EXPECT_EQ(rawValue(*c.tier), c.raw);
        }
    }
    EXPECT_EQ(labelKey(MenuBarAccessTier::all), "iconbar.all");
    EXPECT_EQ(labelKey(MenuBarAccessTier::pinned), "category_always_visible");
    EXPECT_EQ(labelKey(MenuBarAccessTier::folded), "category_hidden");
    EXPECT_EQ(labelKey(MenuBarAccessTier::hidden), "category_always_hidden");
}

TEST(ShelfRetention, KeepsOnlyItemsOfLiveOwnersThatShowedNothing)
{
    // Maps item id to owner id. Two items share the owner "1:com.a", which shows that an owner's
    // items are kept or dropped together.
    const std::map<std::string, std::string> known = {
        {"1:10", "1:com.a"},
        {"1:11", "1:com.a"},
        {"2:20", "2:com.b"},
        {"3:30", "3:com.c"},
    };
    struct Case {
        const char* what;
        std::set<std::string> observed;
        std::set<std::string> live;
        std::set<std::string> retained;
    };
    // An item stays when its owner is in `live` and absent from `observed`. In the third row com.a
    // is live but was observed, com.c is not live, and so com.b's "2:20" alone remains. In the
    // last row the new pid 9 makes "9:com.a" a different owner from "1:com.a".
    const Case cases[] = {
        {"no live owners", {}, {}, {}},
        {"every owner live, none observed", {}, {"1:com.a", "2:com.b", "3:com.c"}, {"1:10", "1:11", "2:20", "3:30"}},
        {"live and observed keeps nothing", {"1:com.a"}, {"1:com.a", "2:com.b"}, {"2:20"}},
        {"observed but not live", {"3:com.c"}, {"1:com.a"}, {"1:10", "1:11"}},
        {"a relaunch is another owner", {}, {"9:com.a"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(retainedItemIDs(known, c.observed, c.live), c.retained) << c.what;
}

// A current id that is missing or not in the list has no position to step from: a negative delta
// then picks the last id, zero or a positive one the first. With a known id, the target index is
// held between 0 and the last: "a" plus 100 ends at "c".
TEST(ShelfSelection, StepsAreClampedAndStartAtAnEnd)
{
    const std::vector<std::string> ids = {"a", "b", "c"};
    struct Case {
        std::optional<std::string> current;
        int delta;
        std::optional<std::string> next;
    };
    const Case cases[] = {
        {"b", 1, "c"},
        {"b", -1, "a"},
        {"c", 1, "c"},
        {"a", -1, "a"},
        {"a", 0, "a"},
        {"a", 100, "c"},
        {"zz", -1, "c"},
        {"zz", 1, "a"},
        {none, 0, "a"},
        {none, -1, "c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextSelection(c.current, ids, c.delta), c.next) << c.current.value_or("-") << " " << c.delta;
    // An empty list has nothing to select, even when a current id is given.
    EXPECT_EQ(nextSelection("a", {}, 1), none);
    EXPECT_EQ(nextSelection("b", {"a", "b", "b"}, 1), "b"); // from the first occurrence
    // The extreme deltas must clamp like small ones and not wrap around to the other end.
    EXPECT_EQ(nextSelection("a", ids, INT32_MIN), "a");
    EXPECT_EQ(nextSelection("a", ids, INT32_MAX), "c");
}

TEST(ShelfRecovery, NeedsRecoveryWhenNothingOfTheFamilyWasSeen)
{
    const std::set<std::string> observed = {"com.example.Suite.helper", "COM.OTHER.APP"};
    struct Case {
        std::string_view bundleID;
        bool running;
        bool savedTier;
        bool needs;
    };
    // Recovery needs three things together: the application runs, it has a saved tier, and no
    // observed bundle id belongs to it. The comparison ignores letter case and also accepts a
    // longer id that continues the asked one, as "com.example.Suite.helper" does for
    // "com.example.suite".
    const Case cases[] = {
        {"com.example.missing", true, true, true}, {"com.example.missing", false, true, false},
        {"com.example.missing", true, false, false},
        {"com.other.app", true, true, false}, // seen, in another letter case
        {"com.example.suite", true, true, false}, // its helper showed the item
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsRecovery(c.bundleID, c.running, c.savedTier, observed), c.needs) << c.bundleID;
}

TEST(ShelfRules, TheStoredItemIsMatchedByAUniqueIdentifierThenAUniqueTitleThenAsTheOnlyItem)
{
    using IDs = std::vector<std::optional<std::string>>;
    using Titles = std::vector<std::string>;
    struct Case {
        const char* why;
        std::optional<std::string> id;
        std::string title;
        // How many items the owner had when this one was stored. The last-resort match by being
        // the only item needs this to be 1 as well as a single listed item.
        int owned;
        IDs ids;
        Titles titles;
        std::optional<size_t> index;
    };
    // `ids` and `titles` are parallel lists, so unequal lengths rule out a match even where the
    // identifier is found. An ambiguous identifier ends the search instead of falling through: "x"
    // on two items gives no index although title "U" is unique. In the empty-identifier row,
    // matching "" would have given 0; the title gives 1.
    const Case cases[] = {
        {"lists of different lengths", "x", "T", 1, {"x"}, {"T", "U"}, std::nullopt},
        {"one identifier match", "x", "T", 2, {"y", "x"}, {"T", "U"}, 1},
        {"an identifier on two items wins over a unique title", "x", "U", 2, {"x", "x"}, {"T", "U"}, std::nullopt},
        {"no identifier match falls to the title", "z", "U", 2, {"x", "y"}, {"T", "U"}, 1},
        {"an empty identifier is no identifier", "", "U", 2, {"", "y"}, {"T", "U"}, 1},
        {"two items of the title", none, "T", 2, {none, none}, {"T", "T"}, std::nullopt},
        {"the only item of a one-item owner, renamed", none, "Old", 1, {none}, {"New"}, 0},
        {"renamed, but the owner had two items", none, "Old", 2, {none}, {"New"}, std::nullopt},
        {"no title stored, one item", none, "", 1, {none}, {"New"}, 0},
        {"no title stored, two items", none, "", 1, {none, none}, {"A", "B"}, std::nullopt},
        {"nothing listed", none, "T", 1, {}, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchingItemIndex(c.id, c.title, c.owned, c.ids, c.titles), c.index) << c.why;
}
