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
    for (const char* beat : {"This arrow is Tovalin", "tovalin_separator[680 notch]", "pressed ⌥⇧⌘B",
             "tovalin_separator[16]", "“Pomodoro” may be in the hidden zone. [Show all and arrange] [Ignore]",
             "Pinned zone is between | and the arrow", "[Cancel] [Done]", "\"Tovalin Pro · "}) {
        const auto found = printed.find(beat, at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << beat << "\n" << printed;
        at = found;
    }
}

} // namespace
