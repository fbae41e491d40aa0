/*
 * Pins the text and the integers that LogNumber makes from a double, including signed zero,
 * exponents, NaN and infinity.
 */
#include "app/LogNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tovalin;

// Whole values keep ".0". Exponents appear at 1e16 and at 1e-5, while 1e15 and 1e-4 are still
// written out.
TEST(LogNumber, DoubleTextMatchesTheLogForm)
{
    const std::pair<double, std::string> cases[] = {
        {600.0, "600.0"},
        {37.5, "37.5"},
        {1200.25, "1200.25"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-16.0, "-16.0"},
        {0.1, "0.1"},
        {1e-4, "0.0001"},
        {1e-5, "1e-05"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {2.0 / 3.0, "0.6666666666666666"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(LogNumber::text(value), text) << value;
}

// Halves round away from zero. NaN gives 0, and values beyond int64_t stop at its limits, because
// casting them directly is undefined in C++.
TEST(LogNumber, TruncationAndRoundingAreGuarded)
{
    EXPECT_EQ(LogNumber::truncated(37.9), 37);
    EXPECT_EQ(LogNumber::truncated(-37.9), -37);
    EXPECT_EQ(LogNumber::rounded(2.5), 3);
    EXPECT_EQ(LogNumber::rounded(-2.5), -3);
    EXPECT_EQ(LogNumber::rounded(2.49), 2);
    EXPECT_EQ(LogNumber::truncated(std::nan("")), 0);
    EXPECT_EQ(LogNumber::rounded(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(LogNumber::truncated(-1e300), std::numeric_limits<int64_t>::min());
}
