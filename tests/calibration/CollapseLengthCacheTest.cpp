/*
 * Checks the cache of collapse lengths: how keys are built and split, what a record stores, and
 * what lookups, forgetting and pruning leave behind. Lengths and known-good maxima are kept per
 * screen and application, known-good minima and gaps per screen alone. A length has to exceed 32
 * to count, both when recorded and when looked up. Gaps can also carry a mark that they come from
 * an earlier run, which a new reading clears. The last test covers the bounds computed from a
 * screen's width.
 */
#include "calibration/CollapseLengthCache.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovalin::MenuBarVisibilityPolicy;
using Cache = CollapseLengthCache;

namespace {
constexpr std::string_view kLaptopKey = "1728x1117@0,0";
constexpr std::string_view kOtherKey = "1920x1080@-1920,0";
} // namespace

TEST(CollapseLengthCacheKeys, ApplicationKeysLowerCaseAndSplitOnce)
{
    EXPECT_EQ(Cache::key(kLaptopKey, "com.Example.Editor"), "1728x1117@0,0\tcom.example.editor");
    EXPECT_EQ(Cache::key(kLaptopKey, "com.Example.Editor"), Cache::key(kLaptopKey, "com.example.editor"));

    struct Case {
        std::string_view key, screen, bundle;
    };
    // Empty pieces are dropped before the one split is made, so a leading tab moves the next piece
    // into the screen part. A key without a single non-empty piece is its own screen part, which
    // is why a lone tab comes back as a tab.
    const Case cases[] = {
        {"1728x1117@0,0\tcom.example.editor", "1728x1117@0,0", "com.example.editor"},
        {"1728x1117@0,0", "1728x1117@0,0", ""},
        {"\tcom.example.editor", "com.example.editor", ""}, // no screen: the empty piece is dropped
        {"\tscreen\tapp", "screen", "app"}, // an empty piece does not use up the split
        {"screen\tapp\twith tab", "screen", "app\twith tab"},
        {"screen\t", "screen", ""},
        {"", "", ""},
        {"\t", "\t", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cache::screenPart(c.key), c.screen) << c.key;
        EXPECT_EQ(Cache::bundlePart(c.key), c.bundle) << c.key;
    }
}

TEST(CollapseLengthCache, RecordKeepsOnlyLengthsThatHideAndWidensTheKnownGoodRange)
{
    Cache cache;
    cache.record(kLaptopKey, "com.example.A", 32, true);
    // NaN has to be refused like 32: neither call leaves a trace, though both are marked
    // known-good.
    cache.record(kLaptopKey, "com.example.A", std::numeric_limits<double>::quiet_NaN(), true);
    EXPECT_EQ(cache, Cache{});

    cache.record(kLaptopKey, "com.example.A", 32.5, false);
    EXPECT_EQ(cache.length(kLaptopKey, "COM.EXAMPLE.A"), 32.5);
    // The length is there for lookup, but a length not marked known-good leaves the screen's
    // minimum unset.
    EXPECT_EQ(cache.knownGoodMin(kLaptopKey), std::nullopt);

    cache.record(kLaptopKey, "com.example.A", 120, true);
    cache.record(kLaptopKey, "com.example.A", 150, true);
    EXPECT_EQ(cache.length(kLaptopKey, "com.example.a"), 150);
    EXPECT_EQ(cache.knownGoodMin(kLaptopKey), 120);
    EXPECT_EQ(cache.knownGoodMax(kLaptopKey, "com.example.a"), 150);
    cache.record(kLaptopKey, "com.example.A", 130, true);
    EXPECT_EQ(cache.knownGoodMax(kLaptopKey, "com.example.a"), 150);

    // A minimum left over from old storage that hides nothing is replaced, not kept.
    Cache old;
    old.knownGoodMinByScreen[std::string(kLaptopKey)] = 20;
    old.knownGoodMaxByApp[Cache::key(kLaptopKey, "com.example.b")] = 10;
    // A plain minimum of 20 and 200 would keep the 20, so the old value has to be tested for
    // hiding first.
    old.record(kLaptopKey, "com.example.B", 200, true);
    EXPECT_EQ(old.knownGoodMin(kLaptopKey), 200);
    EXPECT_EQ(old.knownGoodMax(kLaptopKey, "com.example.b"), 200);
}

TEST(CollapseLengthCache, LookupsTreatShortLengthsAsAbsent)
{
    Cache cache;
    cache.perApp[Cache::key(kLaptopKey, "com.example.a")] = 30;
    cache.knownGoodMinByScreen[std::string(kLaptopKey)] = 100;
    // A gap is not a collapse length, so 12 is valid although it is under 32, and the discard
    // below leaves it.
    cache.knownGoodGapByScreen[std::string(kLaptopKey)] = 12;
    EXPECT_EQ(cache.length(kLaptopKey, "com.example.a"), std::nullopt);
    EXPECT_EQ(cache.knownGoodMin(kLaptopKey), 100);
    EXPECT_EQ(cache.knownGoodGap(kLaptopKey), 12);

    cache.discardLengthsThatHideNothing();
    EXPECT_TRUE(cache.perApp.empty());
    EXPECT_EQ(cache.knownGoodMin(kLaptopKey), 100);
    EXPECT_EQ(cache.knownGoodGap(kLaptopKey), 12);
}

TEST(CollapseLengthCache, GapsForgettingAndPruning)
{
    Cache cache;
    cache.recordGap(kLaptopKey, 0);
    cache.recordGap(kLaptopKey, -4);
    EXPECT_TRUE(cache.knownGoodGapByScreen.empty());
    cache.recordGap(kLaptopKey, 9);
    cache.recordGap(kOtherKey, 11);

    cache.record(kLaptopKey, "com.example.a", 200, true);
    cache.record(kOtherKey, "com.example.a", 300, true);
    // Starts with the laptop's key, so pruning has to compare whole keys; with a prefix match the
    // two entries of 250 would survive.
    const std::string joined = std::string(kLaptopKey) + "|" + std::string(kOtherKey);
    cache.perApp[Cache::key(joined, "com.example.a")] = 250;
    cache.knownGoodMinByScreen[joined] = 250;

    // Forgetting drops the application's own length, whatever the letter case of its name, but
    // keeps the known-good maximum and minimum. It runs on a copy so that prune below starts from
    // the full cache.
    Cache forgotten = cache;
    forgotten.forget(kLaptopKey, "com.example.A");
    EXPECT_EQ(forgotten.length(kLaptopKey, "com.example.a"), std::nullopt);
    EXPECT_EQ(forgotten.knownGoodMax(kLaptopKey, "com.example.a"), 200);
    EXPECT_EQ(forgotten.knownGoodMin(kLaptopKey), 200);
    forgotten.forgetGap(kLaptopKey);
    EXPECT_EQ(forgotten.knownGoodGap(kLaptopKey), std::nullopt);

    cache.prune({std::string(kLaptopKey)});
    Cache expected;
    expected.perApp = {{Cache::key(kLaptopKey, "com.example.a"), 200}};
    expected.knownGoodMaxByApp = {{Cache::key(kLaptopKey, "com.example.a"), 200}};
    expected.knownGoodMinByScreen = {{std::string(kLaptopKey), 200}};
    expected.knownGoodGapByScreen = {{std::string(kLaptopKey), 9}};
    EXPECT_EQ(cache, expected);
}

TEST(CollapseLengthCache, AKeptGapIsAGuessUntilThisRunReadsItsScreen)
{
    Cache cache;
    cache.recordGap(kLaptopKey, 38);
    cache.recordGap(kOtherKey, 11);
    EXPECT_FALSE(cache.gapIsKept(kLaptopKey)) << "read in this run";
    // Marks the gaps of both screens at once; readings then clear the mark one screen at a time.
    cache.markGapsKept();
    EXPECT_TRUE(cache.gapIsKept(kLaptopKey));
    EXPECT_TRUE(cache.gapIsKept(kOtherKey));

    Cache confirmed = cache;
    confirmed.confirmGap(kLaptopKey);
    EXPECT_FALSE(confirmed.gapIsKept(kLaptopKey));
    EXPECT_EQ(confirmed.knownGoodGap(kLaptopKey), 38);
    EXPECT_TRUE(confirmed.gapIsKept(kOtherKey));

    Cache replaced = cache;
    replaced.recordGap(kLaptopKey, 0);
    EXPECT_TRUE(replaced.gapIsKept(kLaptopKey)) << "a gap that is none replaces nothing";
    replaced.recordGap(kLaptopKey, 68);
    EXPECT_FALSE(replaced.gapIsKept(kLaptopKey));
    EXPECT_EQ(replaced.knownGoodGap(kLaptopKey), 68);

    Cache forgotten = cache;
    forgotten.forgetGap(kLaptopKey);
    forgotten.recordGap(kLaptopKey, 38);
    EXPECT_FALSE(forgotten.gapIsKept(kLaptopKey)) << "a gap forgotten and read again is this run's";

    // The mark of a pruned screen has to go too, or it would outlive the gap it describes.
    cache.prune({std::string(kLaptopKey)});
    EXPECT_EQ(cache.keptGapScreens, std::set<std::string>{std::string(kLaptopKey)});
}

TEST(CollapseBounds, HalfTheScreenWithinLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width, upper, tail, unmeasured;
    };
    // Half the width, rounded down, less 32 gives the search bound and less 16 the tail ceiling:
    // 1001 becomes 500, then 468 and 484. Both are held between 33 and 10000, so a width of 100
    // gives 50 − 32 = 18, raised to 33. A width that is not a number also ends at 33. The
    // unmeasured length is the search bound capped at 600.
    const Case cases[] = {
        {1728, 832, 848, 600},
        {1512, 724, 740, 600},
        {1000, 468, 484, 468},
        {1001, 468, 484, 468},
        {100, 33, 34, 33},
        {0, 33, 33, 33},
        {30000, 10000, 10000, 600},
        {nan, 33, 33, 33},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collapseSearchUpperBound(c.width), c.upper) << c.width;
        EXPECT_EQ(collapseTailCeiling(c.width), c.tail) << c.width;
        EXPECT_EQ(collapseUnmeasuredLength(c.width), c.unmeasured) << c.width;
    }
    EXPECT_FALSE(collapseLengthHidesIcons(32));
    EXPECT_TRUE(collapseLengthHidesIcons(32.5));
}
