// A new user's first hour, end to end: the console script people pipe into scripts/run, played
// line by line through the same console against the whole program with its views, on the virtual
// clock, and the story it tells checked from what the console prints.

#include "tests/qt/ConsoleFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

std::vector<std::string> scriptLines()
{
    std::ifstream in(TOVALIN_FIRST_HOUR_SCRIPT);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using FirstHour = ConsoleFixture;

TEST_F(FirstHour, TheScriptTellsTheWholeStory)
{
    play(scriptLines());
    ASSERT_TRUE(quit) << printed;
    // The story's beats, in order.
    size_t at = 0;
    for (const char* beat : {"This arrow is Tovalin", "tovalin_separator[680 notch]", "pressed ⌥⇧⌘B",
             "tovalin_separator[16]", "\"Icon Shelf\" at", "[Search menu bar icons]",
             "[field Search menu bar icons: back] [Backup Backup] [Identify", "[menu: Backup", "Backup[22 off]",
             "“\u2068Pomodoro\u2069” may be in the hidden zone. [Show all and arrange] [Ignore]",
             "Pinned zone is between | and the arrow", "[Cancel] [Done]", "\"Tovalin Pro · Preferences\"",
             "Tunnel VPN[22] Music Mini[22] tovalin_toggle[24]", "\"Tovalin Pro · 環境設定\"", "[アイコンシェルフ]"}) {
        const auto found = printed.find(beat, at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << beat << "\n" << printed;
        at = found;
    }
    // `close` closes the menu opened from the shelf, and the bar folds again: the last bar before
    // the next application's item shows up.
    const auto menuAt = printed.find("[menu: Backup");
    const auto launchedAt = printed.find("Pomodoro[", menuAt);
    ASSERT_NE(launchedAt, std::string::npos) << printed;
    const auto afterClose = lastBar(printed.rfind('\n', launchedAt));
    EXPECT_EQ(afterClose.find("[menu:"), std::string::npos) << afterClose;
    EXPECT_NE(afterClose.find("Backup[22 off]"), std::string::npos) << afterClose;
    // Quitting gives every icon its place back: the last bar has no Tovalin item and nothing pushed off.
    const auto lastBarAt = printed.rfind("Built-in Retina Display");
    ASSERT_GT(lastBarAt, at) << "no bar after the quit";
    const auto lastBar = printed.substr(lastBarAt);
    EXPECT_EQ(lastBar.find("tovalin_"), std::string::npos) << lastBar;
    EXPECT_EQ(lastBar.find(" off]"), std::string::npos) << lastBar;
}

} // namespace
