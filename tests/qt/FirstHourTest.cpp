// A new user's first hour, end to end: the console script people pipe into scripts/run, played
// line by line through the same console against the whole program with its views, on the virtual
// clock, and the story it tells checked from what the console prints.

#include "platform/qt/QtPanelDriver.h"
#include "platform/sim/DesktopConsole.h"
#include "program/AppDelegate.h"
#include "tests/qt/QtFixture.h"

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

class FirstHour : public QtFixture {
protected:
    /// Plays the script as a pipe would: every line at once, then the end of input; the console's
    /// waits hold the later lines back while virtual time runs.
    void play()
    {
        desktop.attachWindowSystem(&windows.simulated());
        desktop.workspace().setReopenHandler([this] { delegate.applicationShouldHandleReopen(false); });
        delegate.applicationDidFinishLaunching();
        console.setMainQueue(loop);
        console.setPanelDriver(&panels);
        console.start();
        for (const auto& line : scriptLines())
            console.handleLine(line);
        console.endOfInput();
        for (int second = 0; second < 600 && !quit; ++second) {
            loop.advance(0.1);
            processEvents();
        }
    }

    std::string printed;
    bool quit = false;
    AppDelegate delegate{env};
    qt::QtPanelDriver panels{desktop, windows};
    sim::DesktopConsole console{desktop, [this](std::string_view line) { printed += std::string(line) + "\n"; },
        [this] {
            quit = true;
            delegate.applicationWillTerminate();
        }};
};

TEST_F(FirstHour, TheScriptTellsTheWholeStory)
{
    play();
    ASSERT_TRUE(quit) << printed;
    // The story's beats, in order.
    size_t at = 0;
    for (const char* beat :
        {"This arrow is Tovalin", "tovalin_separator[680 notch]", "pressed ⌥⇧⌘B", "tovalin_separator[16]",
            "\"Icon Shelf\" at", "[Search menu bar icons]", "[field: back] [Backup Backup] [Identify", "[menu: Backup",
            "Backup[22 off]", "“Pomodoro” may be in the hidden zone. [Show all and arrange] [Ignore]",
            "Pinned zone is between | and the arrow", "[Cancel] [Done]", "\"Tovalin Pro · Preferences\"",
            "Tunnel VPN[22] Music Mini[22] tovalin_toggle[24]", "\"Tovalin Pro · 環境設定\"", "[アイコンシェルフ]"}) {
        const auto found = printed.find(beat, at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << beat << "\n" << printed;
        at = found;
    }
    // Quitting gives every icon its place back: the last bar has no Tovalin item and nothing pushed off.
    const auto lastBarAt = printed.rfind("Built-in Retina Display");
    ASSERT_GT(lastBarAt, at) << "no bar after the quit";
    const auto lastBar = printed.substr(lastBarAt);
    EXPECT_EQ(lastBar.find("tovalin_"), std::string::npos) << lastBar;
    EXPECT_EQ(lastBar.find(" off]"), std::string::npos) << lastBar;
}

} // namespace
