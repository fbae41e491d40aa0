/*
 * Pins down how formatText fills a format string from a list of typed arguments, and how
 * formatPlaceholders reports the placeholders in such a string. The early cases give placeholders
 * fitting arguments; the later ones pass text full of percent signs, isolated names, missing,
 * surplus or mistyped arguments, and a global locale with a decimal comma. Outputs are compared
 * character for character, so a changed digit or mark fails a test. The tests share nothing but
 * the process-wide locale, which one of them swaps and puts back.
 */
#include "app/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

using namespace tovalin;

TEST(TextFormat, FillsEachPlaceholderKindInOrder)
{
    EXPECT_EQ(formatText("Set '%@' to '%@'", {"Notes", "Pinned"}), "Set 'Notes' to 'Pinned'");
    EXPECT_EQ(formatText("%.1f seconds", {8.0}), "8.0 seconds");
    // 12.25 is exact in binary, so this is a true tie; it goes to the even digit, 12.2, not up to
    // 12.3.
    EXPECT_EQ(formatText("%.1f seconds", {12.25}), "12.2 seconds");
    EXPECT_EQ(formatText("%.1f seconds", {5}), "5.0 seconds");
    EXPECT_EQ(formatText("%d other icons", {3}), "3 other icons");
    // Nine billion does not fit in 32 bits, so narrowing the argument to int would show here. The
    // plain int -7 under %ld shows that the length letters need not match the argument's type.
    EXPECT_EQ(formatText("%lld / %ld", {int64_t{9'000'000'000}, -7}), "9000000000 / -7");
    EXPECT_EQ(formatText("%f", {0.5}), "0.500000");
    EXPECT_EQ(formatText("Version %@ (%@)", {std::string("1.2"), std::string_view("120")}), "Version 1.2 (120)");
    EXPECT_EQ(formatText("100%% of %d", {4}), "100% of 4");
}

TEST(TextFormat, ArgumentsArePrintedNeverInterpreted)
{
    const std::string hostile = "%@%n%s";
    EXPECT_EQ(formatText("The menu bar icon for “%@” may be hidden.", {hostile}),
        "The menu bar icon for “%@%n%s” may be hidden.");
    EXPECT_EQ(formatText("Set '%@' to '%@'", {"%d%d%d%d%n", "%.1f"}), "Set '%d%d%d%d%n' to '%.1f'");
    // The explicit length of 3 carries the zero byte into the string; output that stopped at a
    // terminator would lose the "b".
    EXPECT_EQ(formatText("%@", {std::string("a\0b", 3)}), std::string("a\0b", 3));
    EXPECT_EQ(formatText("%@", {static_cast<const char*>(nullptr)}), "");
}

// A name from outside stands in isolates, so the sentence keeps its own direction whatever the
// name's script; controls inside it cannot reach past it.
TEST(TextFormat, AnIsolatedNameKeepsItsDirectionToItself)
{
    const std::string fsi = "\u2068";
    const std::string pdi = "\u2069";
    const struct {
        const char* what;
        std::string name;
        // What must stand between the outer marks. An isolate the name leaves open gains its own
        // close, or the outer close would be spent on it; a stray close is dropped, because it
        // would end the outer isolate early.
        std::string shown;
    } cases[] = {
        {"a right-to-left name", "تقويم هجري", "تقويم هجري"},
        {"an override left open", "\u202EkcolC", "\u202EkcolC"},
        {"balanced marks", "\u200F\u202EkcolC\u202C Desk", "\u200F\u202EkcolC\u202C Desk"},
        {"an isolate of its own, closed", "a\u2067b\u2069c", "a\u2067b\u2069c"},
        {"an isolate left open", "a\u2067bc", "a\u2067bc" + pdi},
        {"a stray close", "\u2069\u2069name", "name"},
        {"paragraph breaks", "a\nb\u2029c\rd", "a b c d"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            formatText("“%@” relaunched", {FormatArg::isolated(c.name)}), "“" + fsi + c.shown + pdi + "” relaunched")
            << c.what;
    }
    // Only the isolated argument: the tier after it is the table's own.
    EXPECT_EQ(formatText("Set '%@' to '%@'", {FormatArg::isolated("App"), "Pinned"}),
        "Set '" + fsi + "App" + pdi + "' to 'Pinned'");
}

TEST(TextFormat, MismatchedArgumentsCannotCrashOrMisread)
{
    struct Case {
        std::string_view format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Missing arguments print as nothing and surplus ones are ignored. %d cuts toward zero, so
    // -41.9 gives -41, and NaN, which has no integer value, gives 0. An oversized precision is
    // capped.
    const std::vector<Case> cases = {
        {"Version %@ (%@)", {"1.2"}, "Version 1.2 ()"},
        {"%d and %d", {}, " and "},
        {"Pinned '%@'", {"A", "B", 7}, "Pinned 'A'"},
        {"%d points", {"wide"}, "wide points"},
        {"%d points", {41.9}, "41 points"},
        {"%d points", {-41.9}, "-41 points"},
        {"%@ items", {3}, "3 items"},
        {"%@ seconds", {2.5}, "2.5 seconds"},
        {"%.1f seconds", {"soon"}, "soon seconds"},
        {"%.1f", {std::numeric_limits<double>::quiet_NaN()}, "nan"},
        {"%.1f", {-std::numeric_limits<double>::infinity()}, "-inf"},
        {"%d", {std::numeric_limits<double>::quiet_NaN()}, "0"},
        {"%.999999999f", {1.0}, "1.00000000000000000"},
        // Sequences the formatter does not fill are text, and take no argument.
        {"%n%s%x%p%1$@ %@", {"A"}, "%n%s%x%p%1$@ A"},
        {"50%", {1}, "50%"},
        {"%.f %lf %ll", {1}, "%.f %lf %ll"},
    };
    for (const auto& c : cases) {
        // initializer_list from a vector's elements: rebuild by hand for each arity used above.
        std::string out;
        switch (c.args.size()) {
        case 0:
            out = formatText(c.format, {});
            break;
        case 1:
            out = formatText(c.format, {c.args[0]});
            break;
        case 3:
            out = formatText(c.format, {c.args[0], c.args[1], c.args[2]});
            break;
        default:
            // A case with two arguments, say, needs its own branch above; FAIL returns from the
            // test, so later cases would not run.
            FAIL() << "arity not covered";
        }
        EXPECT_EQ(out, c.expected) << c.format;
    }
    const std::string huge = formatText("%.1f", {std::numeric_limits<double>::max()});
    // The largest double has 309 digits before the point; ".0" brings it to 311.
    EXPECT_EQ(huge.size(), 311u);
    EXPECT_TRUE(huge.starts_with("17976931348623157") && huge.ends_with(".0")) << huge;
}

namespace {
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
} // namespace

TEST(TextFormat, DecimalSeparatorIsAlwaysAPoint)
{
    // The new locale owns the facet and deletes it, so there is no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string out = formatText("%.1f seconds", {2.5});
    // Put back before the comparison, so that nothing after this line runs with the comma.
    std::locale::global(previous);
    EXPECT_EQ(out, "2.5 seconds");
}

TEST(TextFormat, PlaceholderSequenceListsWhatWouldBeFilled)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(formatPlaceholders("Version %@ (%@)"), (List{"%@", "%@"}));
    EXPECT_EQ(formatPlaceholders("The pinned area is %d points wide. %.1f%% and %lld"), (List{"%d", "%.1f", "%lld"}));
    EXPECT_EQ(formatPlaceholders("100% sure, 50%"), List{});
    // The two percent signs pair up first, which leaves the @ as plain text.
    EXPECT_EQ(formatPlaceholders("%%@"), List{});
}
