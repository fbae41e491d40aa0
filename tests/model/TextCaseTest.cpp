/*
 * Checks the text helpers on accents, combining marks, Unicode white space and broken UTF-8, where
 * byte-wise code would go wrong. The first test fixes single results; the second ties folded and
 * equalIgnoringCase together, so that folded text can serve as a lookup key.
 */
#include "model/TextCase.h"

#include <gtest/gtest.h>

using namespace tovalin;

TEST(TextCase, HostileAndNonAsciiInputIsHandledNotRejected)
{
    EXPECT_EQ(TextCase::lowercased("Com.Example.ÄPP"), "com.example.äpp");
    EXPECT_TRUE(TextCase::equalIgnoringCase("STRASSE.App", "strasse.app"));
    EXPECT_TRUE(TextCase::equalIgnoringCase("Ærø", "ærØ"));
    EXPECT_FALSE(TextCase::equalIgnoringCase("x.y.app", "x.y.apps"));
    EXPECT_EQ(TextCase::trimmed(" \t\u00A0x.y\u2028\n"), "x.y");
    EXPECT_EQ(TextCase::trimmed(" \n "), "");
    EXPECT_EQ(TextCase::trimmed("\t\v\f\r x y \x1f\n"), "x y \x1f"); // U+001F is no white space
    EXPECT_EQ(TextCase::trimmed(""), "");
    EXPECT_EQ(TextCase::characterCount("e\u0301"), 1u);
    EXPECT_EQ(TextCase::characterCount("ab"), 2u);
    // Malformed UTF-8 neither throws nor loses the rest.
    const std::string broken = std::string("App\xff") + "X";
    EXPECT_EQ(TextCase::trimmed(" " + broken + " "), broken);
    // Just the first three characters are compared, which leaves open how the broken byte itself
    // comes out.
    EXPECT_EQ(TextCase::lowercased(broken).substr(0, 3), "app");
    EXPECT_EQ(TextCase::splitDroppingEmpty("..a..b.", '.'), (std::vector<std::string_view>{"a", "b"}));
}

// The pairs carry no expected result: what counts is that both ways of comparing agree. A change
// to one function's case rules therefore needs the same change in the other.
TEST(TextCase, FoldingIsTheKeyOfEqualityIgnoringCase)
{
    const std::string invalid = std::string("x.y.\xff");
    const std::pair<std::string, std::string> pairs[] = {
        {"COM.Example.App", "com.example.app"},
        {"x.y.STRASSE", "x.y.stra\u00dfe"},
        {"x.y.kelvin", "x.y.\u212aelvin"},
        {"x.y.\u00c4pp", "X.Y.\u00e4PP"},
        {"x.y.\u0130", "x.y.i"},
        {"x.y.app", "x.y.apps"},
        {invalid, std::string("x.y.\xfe")},
        {invalid, "x.y.\ufffd"},
    };
    for (const auto& [a, b] : pairs)
        EXPECT_EQ(TextCase::folded(a) == TextCase::folded(b), TextCase::equalIgnoringCase(a, b)) << a << " / " << b;
}
