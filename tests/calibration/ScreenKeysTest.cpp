/*
 * Pins down the text keys that stand for screens, and the width read back out of such a key. A
 * screen's key is its size and origin, several screens are joined with a bar, and the collapse key
 * is the given screen's own key or, without one, the joined key. Changing the format would break
 * the match with keys made earlier.
 */
#include "calibration/ScreenKeys.h"

#include <gtest/gtest.h>

using namespace tovalin;
using tovalin::platform::Rect;

TEST(ScreenKeys, KeysOfOneAndOfSeveralScreens)
{
    const Rect laptop(0, 0, 1728, 1117);
    const Rect left(-1920.0, 0, 1920, 1080);
    const Rect fractional(1728, 200.9, 1512.7, 982.4);

    EXPECT_EQ(ScreenKeys::screenKey(laptop), "1728x1117@0,0");
    EXPECT_EQ(ScreenKeys::screenKey(left), "1920x1080@-1920,0");
    // Fractions are cut off towards zero, not rounded: 1512.7 gives 1512. The next check shows it
    // below zero, where -10.7 gives -10 and -0.5 gives a plain 0 without a sign.
    EXPECT_EQ(ScreenKeys::screenKey(fractional), "1512x982@1728,200");
    EXPECT_EQ(ScreenKeys::screenKey(Rect(-0.5, -10.7, 800, 600)), "800x600@0,-10");

    const std::vector<Rect> one = {laptop};
    EXPECT_EQ(ScreenKeys::screenConfigKey(one), "1728x1117@0,0");
    EXPECT_EQ(ScreenKeys::collapseScreenKey(laptop, one), "1728x1117@0,0");
    EXPECT_EQ(ScreenKeys::connectedScreenKeys(one), (std::set<std::string>{"1728x1117@0,0"}));

    const std::vector<Rect> two = {laptop, left};
    EXPECT_EQ(ScreenKeys::screenConfigKey(two), "1728x1117@0,0|1920x1080@-1920,0");
    EXPECT_EQ(ScreenKeys::collapseScreenKey(left, two), "1920x1080@-1920,0");
    EXPECT_EQ(ScreenKeys::collapseScreenKey(std::nullopt, two), "1728x1117@0,0|1920x1080@-1920,0");
    const auto connected = ScreenKeys::connectedScreenKeys(two);
    EXPECT_EQ(connected, (std::set<std::string>{"1728x1117@0,0", "1920x1080@-1920,0"}));
    // The joined key names the whole arrangement, so it must not pass for one connected screen.
    // With a single screen the two keys are the same.
    EXPECT_FALSE(connected.contains(ScreenKeys::screenConfigKey(two)));
    EXPECT_EQ(ScreenKeys::widestScreenWidth(two), 1920);
}

TEST(ScreenKeys, NoScreenAtAll)
{
    EXPECT_EQ(ScreenKeys::screenConfigKey({}), "");
    EXPECT_EQ(ScreenKeys::collapseScreenKey(std::nullopt, {}), "");
    EXPECT_TRUE(ScreenKeys::connectedScreenKeys({}).empty());
    // With no screen to measure the width falls back to 1728 instead of 0.
    EXPECT_EQ(ScreenKeys::widestScreenWidth({}), 1728);
}

TEST(ScreenKeys, WidthReadFromAKey)
{
    // The number before the first separating x counts, so a joined key gives its first screen's
    // width, 1728, not the widest. Leading x characters are skipped, but a space after the number
    // spoils it. Zero, negative and NaN widths are refused.
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"1728x1117@0,0", 1728},
        {"1728x1117@0,0|1920x1080@-1920,0", 1728},
        {"1512.5x982@0,0", 1512.5},
        {"+1440x900@0,0", 1440},
        {"xx1440x900", 1440},
        {"", std::nullopt},
        {"wide", std::nullopt},
        {"0x1117@0,0", std::nullopt},
        {"-1728x1117@0,0", std::nullopt},
        {"nanx1117@0,0", std::nullopt},
        {"1728 x1117", std::nullopt},
        {"com.example.app", std::nullopt},
    };
    for (const auto& [key, width] : cases)
        EXPECT_EQ(MenuBarVisibilityPolicy::screenWidth(key), width) << key;
}
