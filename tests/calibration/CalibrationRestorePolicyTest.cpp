/*
 * Checks which stored calibration values survive a restore: fold tails with their bases,
 * known-good minima per screen, and the one cliff record. Tails and minima are filtered by the
 * width read from their own key, while the cliff record is judged by the width passed in. Tails
 * have to be restored before bases, since the restored tails decide which bases stay. Lengths are
 * in points, and one of 32 or less hides nothing.
 */
#include "calibration/CalibrationRestorePolicy.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using Map = CollapseLengthCache::LengthMap;

namespace {
const std::string kLaptop = "1728x1117@0,0";
std::string app(const std::string& screen, std::string_view bundle)
{
    return CollapseLengthCache::key(screen, bundle);
}
} // namespace

TEST(CalibrationRestore, FoldTailsMustFitTheirScreenAndBasesFollowThem)
{
    // On a 1728 pt screen the tail ceiling is 848.
    const Map stored = {
        {app(kLaptop, "com.example.fits"), 848.5},
        {app(kLaptop, "com.example.toolong"), 849},
        {app(kLaptop, "com.example.short"), 32},
        {app("", "com.example.noscreen"), 200},
        {app("wide", "com.example.nowidth"), 200},
        {app("1000x700@0,0|1728x1117@1000,0", "com.example.joined"), 484},
    };
    // Half of 1728 less 16 gives the ceiling of 848, and half a point over it is still accepted,
    // so 848.5 stays and 849 goes. In the joined key, 484 is exactly the ceiling for the 1000 pt
    // screen: 500 − 16.
    const Map tails = restoredFoldTails(stored);
    EXPECT_EQ(tails,
        (Map{
            {app(kLaptop, "com.example.fits"), 848.5},
            {app("1000x700@0,0|1728x1117@1000,0", "com.example.joined"), 484},
        }));

    const Map bases = {
        {app(kLaptop, "com.example.fits"), 700},
        {app(kLaptop, "com.example.toolong"), 700},
    };
    // The second base is a plausible 700 but goes, because the tail under its key was not
    // restored.
    EXPECT_EQ(restoredFoldTailBases(bases, tails), (Map{{app(kLaptop, "com.example.fits"), 700}}));
}

TEST(CalibrationRestore, KnownGoodMinimaNearTheUpperBound)
{
    // The upper bound of 1728 pt is 832, so the floor for a minimum is 768.
    const Map stored = {
        {kLaptop, 768}, {"1512x982@0,0", 659}, // 724 − 64 = 660
        {"1440x900@0,0", 656}, // 688 − 64 = 624
        {"display-without-width", 40}, // no width: kept when it hides something
        {"another", 20}, // kept here; the discard of short lengths drops it
    };
    EXPECT_EQ(restoredKnownGoodMins(stored),
        (Map{
            {kLaptop, 768},
            {"1440x900@0,0", 656},
            {"display-without-width", 40},
            {"another", 20},
        }));
    EXPECT_EQ(restoredKnownGoodMins({{kLaptop, 767}}), Map{});
}

TEST(CalibrationRestore, CliffRecordAdoptedOnlyForThisConfiguration)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::optional<std::string> same = kLaptop;
    // Contains the laptop's whole key, so a comparison by prefix would adopt a record of the
    // two-screen setup.
    const std::string twoScreens = kLaptop + "|1920x1080@-1920,0";
    struct Case {
        const char* name;
        std::optional<std::string> screen;
        std::optional<double> length, gap;
        std::string configKey;
        double width;
        std::optional<CliffRecord> expected;
    };
    // A gap that is missing or not finite becomes −1, meaning unknown, and does not cost the
    // record; a missing or infinite length does. At width 100 the upper bound is held at 33, so
    // the floor of 33 − 64 is below zero and hiding icons (more than 32) is the one length test
    // left.
    const Case cases[] = {
        {"adopted", same, 800, 14, kLaptop, 1728, CliffRecord{kLaptop, 800, 14}},
        {"no gap stored", same, 800, std::nullopt, kLaptop, 1728, CliffRecord{kLaptop, 800, -1}},
        {"gap not finite", same, 800, inf, kLaptop, 1728, CliffRecord{kLaptop, 800, -1}},
        {"at the floor of 768", same, 768, 14, kLaptop, 1728, CliffRecord{kLaptop, 768, 14}},
        {"below the floor", same, 767, 14, kLaptop, 1728, std::nullopt},
        {"hides nothing", same, 32, 14, kLaptop, 100, std::nullopt},
        {"tiny screen takes anything that hides", same, 33, 14, kLaptop, 100, CliffRecord{kLaptop, 33, 14}},
        {"another configuration", std::optional<std::string>(twoScreens), 800, 14, kLaptop, 1728, std::nullopt},
        {"no screen key", std::nullopt, 800, 14, kLaptop, 1728, std::nullopt},
        {"no length", same, std::nullopt, 14, kLaptop, 1728, std::nullopt},
        {"length not finite", same, inf, 14, kLaptop, 1728, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(restoredCliffRecord(c.screen, c.length, c.gap, c.configKey, c.width), c.expected) << c.name;
}
