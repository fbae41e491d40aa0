/*
 * Pins down the text matching behind the search for menu bar items. fold() reduces text to a
 * comparable form, rank() grades one query against a name, its bundle identifier and its pinyin
 * initials, and MenuBarAccessEntry::matches() splits its query at white space and wants each piece
 * found somewhere in the entry. The cases are tables of inputs and results, so a new rule is
 * covered by adding a row.
 */
#include "iconshelf/DrawerSearch.h"
#include "iconshelf/MenuBarAccessEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tovalin;

namespace {
const std::optional<int> noMatch;
const std::optional<std::string> noInitials;
} // namespace

TEST(DrawerSearchFold, FoldsCaseAndDiacriticsAndTrims)
{
    struct Case {
        std::string_view text;
        std::string_view folded;
    };
    // Trimming covers the ideographic and no-break spaces as well as ASCII white space. Composed
    // and decomposed é both have to give a plain e, or the same name written two ways would not
    // match.
    const Case cases[] = {
        {"Café", "cafe"},
        {"  CAFÉ \n", "cafe"},
        {"Cafe\xCC\x81", "cafe"}, // decomposed é
        {"ÅNGSTRÖM Naïve", "angstrom naive"},
        {"İstanbul", "istanbul"},
        {"微信", "微信"},
        {"QQ音乐", "qq音乐"},
        {"\t\u3000Wi-Fi\u00A0", "wi-fi"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawerSearch::fold(c.text), c.folded) << c.text;
}

TEST(DrawerSearchRank, RanksNameBeforeBundleBeforeInitials)
{
    struct Case {
        std::string_view query;
        std::string_view name;
        std::string_view bundleID;
        std::optional<int> rank;
    };
    // A lower rank is better: 0 for an empty query or the whole name, 1 for the start of the name,
    // 2 for a place inside it, 3 for the bundle identifier, 4 for the initials. Initials match
    // from the middle too: "yl" is found in "qqyl".
    const Case cases[] = {
        {"", "Anything", "com.example.anything", 0},
        {"   ", "Anything", "", 0},
        {"CAFE", "Café", "com.example.cafe", 0},
        {"caf", "Café", "com.example.x", 1},
        {"fé", "Café", "com.example.x", 2},
        {"FE", "Café", "com.example.x", 2},
        {"zellak", "Tovalin", "com.zellaklabs.tovalin", 3},
        {"wx", "微信", "com.tencent.xinwechat", 4},
        {"qqyl", "QQ音乐", "com.tencent.qqmusicmac", 4},
        {"yl", "QQ音乐", "com.tencent.qqmusicmac", 4},
        {"aq", "360安全", "com.qihoo.360", noMatch},
        {"chr", "Chrome", "com.google.chrome", 1},
        {"xyz", "Chrome", "com.google.chrome", noMatch},
        // The name wins over the bundle identifier, the bundle identifier over the initials.
        {"wechat", "WeChat", "com.tencent.xinwechat", 0},
        {"qq", "QQ音乐", "com.tencent.qqmusicmac", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawerSearch::rank(c.query, c.name, c.bundleID), c.rank) << c.query << " / " << c.name;
}

TEST(DrawerSearchInitials, OnlyTheTableIsKnown)
{
    struct Case {
        std::string_view name;
        std::optional<std::string> initials;
    };
    // ASCII letters and digits pass through in lower case, while spaces and punctuation drop out:
    // "百度 Baidu 2" gives bd, baidu and 2. A name without a character from the table has no
    // initials at all.
    const Case cases[] = {
        {"微信", "wx"}, {"QQ音乐", "qqyl"}, {"Café 微信", "cafwx"}, // é lies in the Latin range and is skipped
        {"网易-邮件_天气", "wyyjtq"}, {"百度 Baidu 2", "bdbaidu2"}, {"微信!", "wx"},
        {"360安全", noInitials}, // 安 is not in the table
        {"腾讯云", noInitials}, // 云 neither: no half-transliteration
        {"Chrome", noInitials}, {"", noInitials},
        {"Cafe\xCC\x81 微信", noInitials}, // a combining mark lies beyond the Latin range
        {"\xFF微信", noInitials}, // malformed bytes read as replacement characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawerSearch::pinyinInitials(c.name), c.initials) << c.name;
    // Adding or removing a table entry means changing this number as well.
    EXPECT_EQ(DrawerSearch::pinyinTable().size(), 33U);
}

TEST(ShelfEntryMatch, EveryPieceMustNameTheItemByOwnerOrTitle)
{
    const MenuBarAccessEntry battery{"412:7", "Control Centre", "Battery 80 %", "com.apple.controlcenter", ""};
    const MenuBarAccessEntry wechat{"88:1", "微信", "", "com.tencent.xinWeChat", ""};
    const MenuBarAccessEntry reseau{"9:3", "Netzwerk", "Réseau privé", "org.example.net", ""};
    struct Case {
        const MenuBarAccessEntry* entry;
        std::string_view query;
        bool matches;
    };
    // Pieces may match in different fields: for "wx wechat" the initials answer the first and the
    // bundle identifier the second.
    const Case cases[] = {
        {&battery, "", true},
        {&battery, " \t ", true},
        {&battery, "batt", true}, // only the title has it
        {&battery, "control batt", true}, // one piece by name, one by title
        {&battery, "control wifi", false}, // AND across pieces
        {&battery, "apple", true}, // bundle identifier
        {&wechat, "  wx  ", true}, // a single piece between spaces
        {&wechat, "wx wechat", true},
        {&wechat, "wx qq", false},
        {&reseau, "RESEAU", true}, // title, ignoring case and diacritics
        {&reseau, "prive net", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry->matches(c.query), c.matches) << c.entry->appName << " / " << c.query;
}

TEST(ShelfEntryMatch, HostileTextIsComparedLiterallyAndNeverBreaks)
{
    const std::string huge(10 * 1024, 'x');
    // Each round adds three characters of three bytes, so the string ends on a whole character:
    // 1138 rounds give 10242 bytes.
    const std::string hugeCJK = [] {
        std::string s;
        while (s.size() < 10 * 1024)
            s += "微信安";
        return s;
    }();
    struct Case {
        MenuBarAccessEntry entry;
        std::string_view query;
        bool matches;
    };
    const Case cases[] = {
        {{"1:1", "%@ %d %n %s", "", "com.example.fmt", ""}, "%n", true},
        {{"1:2", "Evil\u202Eredaol", "", "com.example.bidi", ""}, "evil", true},
        {{"1:3", "Bell\x07Tab\tName", "\x1B[31m", "com.example.ctl", ""}, "bell", true},
        {{"1:4", "Bad\xC3(\xFF", "\xE2\x82", "com.example.\xF0\x9F", ""}, "bad", true},
        {{"1:5", huge, huge, huge, ""}, "xxxx", true},
        {{"1:6", hugeCJK, "", "", ""}, "wx", false}, // 安 defeats the initials
        {{"1:7", "App", "", "", ""}, std::string_view("\xF0\x9F\x98", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry.matches(c.query), c.matches) << c.entry.id;
    // 0xC3 announces a two-byte character, but "(" cannot continue one. The stray byte becomes
    // U+FFFD, written here as its three UTF-8 bytes, and the "(" is kept.
    EXPECT_EQ(DrawerSearch::fold("\xC3("), "\xEF\xBF\xBD(");
}
