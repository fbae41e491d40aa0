// The headless console: its `wait` command on the virtual loop, and the real program driven
// through it the way a user at a terminal does (console on standard error, banners on standard
// output).

#include "platform/sim/DesktopConsole.h"
#include "program/AppDelegate.h"
#include "tests/program/HeadlessProgram.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;
namespace fs = std::filesystem;

namespace {

class ConsoleWait : public DesktopFixture {
protected:
    void SetUp() override
    {
        desktop.load(plainScenario());
        console.setMainQueue(loop);
        lines.clear();
    }

    bool hasItem(const std::string& name) { return desktop.statusBar().find(name) != nullptr; }

    std::vector<std::string> lines;
    int quits = 0;
    sim::DesktopConsole console{
        desktop, [this](std::string_view line) { lines.emplace_back(line); }, [this] { ++quits; }};
};

TEST_F(ConsoleWait, HoldsLaterLinesAndTheEndOfInputUntilItIsOver)
{
    console.handleLine("wait 2");
    console.handleLine("quit-app com.example.A");
    console.handleLine("quit-app com.example.B");
    console.endOfInput();
    loop.advance(1.9);
    EXPECT_TRUE(hasItem("A"));
    EXPECT_EQ(quits, 0);

    loop.advance(0.2);
    EXPECT_FALSE(hasItem("A"));
    EXPECT_FALSE(hasItem("B"));
    EXPECT_EQ(quits, 1) << "the end of input quits once the held lines have run";
}

TEST_F(ConsoleWait, AHeldLineThatOpensAMenuStillLetsTheNextOneChoose)
{
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    auto menu = std::make_shared<platform::Menu>("context");
    bool chosen = false;
    menu->addItem(
        platform::MenuItem{"About", [&] { chosen = true; }, "", std::nullopt, true, false, false, 0, nullptr});
    arrow->setMenu(menu);
    desktop.settle();

    for (const char* line : {"wait 0.5", "click tovalin_toggle", "choose About", "wait 1", "quit-app com.example.C"})
        console.handleLine(line);
    loop.advance(1);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(hasItem("C")) << "the second wait still holds";
    loop.advance(1);
    EXPECT_FALSE(hasItem("C"));
}

TEST_F(ConsoleWait, RefusesWhatIsNotADurationAndWaitsForNothing)
{
    for (const char* bad : {"wait x", "wait -1", "wait 601", "wait nan", "wait 2s"})
        console.handleLine(bad);
    console.handleLine("quit-app com.example.A");
    EXPECT_FALSE(hasItem("A")) << "no refused wait holds anything back";
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "cannot wait x: give seconds from 0 to 600");
    EXPECT_EQ(lines[4], "cannot wait 2s: give seconds from 0 to 600");
}

TEST_F(ConsoleWait, ALineOnAWindowWaitsForTheLastLineThatDidSomethingNotForAReading)
{
    console.handleLine("quit-app com.example.A");
    lines.clear();
    console.handleLine("windows");
    EXPECT_TRUE(lines.empty()) << "held while the windows catch up with the line before";
    loop.advance(0.1);
    EXPECT_EQ(lines, std::vector<std::string>{"windows: no windows here"});

    // The bar polled between two lines on a window, as a person watching it does.
    lines.clear();
    console.handleLine("bar");
    console.handleLine("windows");
    ASSERT_EQ(lines.size(), 2u) << "a reading leaves nothing to catch up with";
    EXPECT_EQ(lines[1], "windows: no windows here");
}

} // namespace

// --- The real program ---------------------------------------------------------------------------

TEST_F(ProgramConsole, AfterOnboardingTheBarFoldsAtStartUpOpensOnTheHotKeyAndFollowsTheOwnItemsClicks)
{
    storeOnboarding(true);
    HeadlessProgram program(home);

    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "")); }))
        << "no start-up collapse:\n"
        << program.err;

    program.send("hotkey ⌥⇧⌘B");
    ASSERT_TRUE(program.readUntil([&] { return fullyOpen(lastBarAfter(program.err, "pressed ⌥⇧⌘B")); }))
        << "the hot key did not open the bar:\n"
        << program.err;

    // From the fully open bar a plain click on the fold separator folds it again.
    program.send("click tovalin_separator");
    program.send("bar");
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "collapse reason=explicit")); }))
        << "the separator's click did not fold the bar:\n"
        << program.err;

    // On this notched laptop a plain arrow click asks for the Icon Shelf.
    program.send("click tovalin_toggle");
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("notch=true action=openShelf") != std::string::npos; }))
        << program.err;

    // The end of input ends the program, after the lines a wait holds back.
    program.send("wait 0.2");
    program.send("bar");
    program.closeInput();
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    EXPECT_EQ(splitLines(program.out), (std::vector<std::string>{AppDelegate::kStartBanner, AppDelegate::kExitBanner}));
}

TEST_F(ProgramConsole, TheFirstFoldMeasuresTheSeparatorAndFoldsAtTheLengthItFound)
{
    storeOnboarding(true);
    HeadlessProgram program(home);

    const std::string settled = "cliff settled=";
    ASSERT_TRUE(program.readUntil([&] {
        const auto at = program.err.find(settled);
        return at != std::string::npos && collapsed(lastBarAfter(program.err.substr(at), ""));
    })) << "no search settled into a folded bar:\n"
        << program.err;
    EXPECT_NE(program.err.find("search begin low=32 high=724"), std::string::npos) << program.err;
    EXPECT_NE(program.err.find("cliff probe=378.0 verdict=laidOut"), std::string::npos) << program.err;
    const auto at = program.err.find(settled);
    const std::string length = program.err.substr(at + settled.size(), program.err.find('.', at) - at - settled.size());
    EXPECT_NE(lastBarAfter(program.err.substr(at), "").find("tovalin_separator[" + length), std::string::npos)
        << "the bar folds at the length the search found:\n"
        << program.err;
    program.closeInput();
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
}

TEST_F(ProgramConsole, AMenuHeavyApplicationInFrontFromTheStartNeverKeepsItsMenusGivenWay)
{
    HeadlessProgram program(home, false, TOVALIN_MENU_HEAVY_DESKTOP);
    const std::string verified = "collapse verify length=";
    ASSERT_TRUE(program.readUntil([&] { return program.err.find(verified) != std::string::npos; }))
        << "the folded bar was never verified:\n"
        << program.err;
    program.send("wait 2");
    program.send("bar");
    program.closeInput();
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    const auto bar = lastBarAfter(program.err, verified);
    EXPECT_NE(bar.find("Mail ▸900 |"), std::string::npos) << program.err;
    EXPECT_EQ(bar.find("gave way"), std::string::npos) << program.err;
    EXPECT_NE(
        program.err.find("collapse menus end=900 from=accessibility frontmost=com.example.mail"), std::string::npos)
        << "the log says how the menus' end was found:\n"
        << program.err;
}

TEST_F(ProgramConsole, OnASmallDisplayThePreferencesWindowOpensInsideTheVisibleFrame)
{
    // 1024 × 640 with a 24 pt menu bar and a 50 pt Dock: the visible frame is 0,50 1024×566.
    HeadlessProgram program(home, false, TOVALIN_SMALL_DISPLAY);
    program.send("wait 2");
    program.send("reopen");
    program.send("wait 0.5");
    program.send("windows");
    const std::string window = "\"Tovalin Pro · Preferences\" at ";
    ASSERT_TRUE(program.readUntil([&] { return program.err.find(window) != std::string::npos; })) << program.err;
    program.send("quit");
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    const size_t at = program.err.find(window) + window.size();
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(program.err.c_str() + at, "%d,%d %dx%d", &x, &y, &width, &height), 4) << program.err;
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 50);
    EXPECT_LE(x + width, 1024);
    EXPECT_LE(y + height, 50 + 566) << "the window runs under the menu bar";
    EXPECT_EQ(width, 680);
}

TEST_F(ProgramConsole, AFirstStartShowsTheCoachAndANewAppsNoticeWhichTheConsoleListsAndPresses)
{
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return fullyOpen(lastBarAfter(program.err, "")); })) << program.err;
    EXPECT_EQ(program.err.find("collapse reason=startup"), std::string::npos);

    // A menu-bar application installed but never run is announced 3 s after its launch.
    program.send("launch com.example.pomodoro");
    program.send("wait 3.5");
    program.send("windows");
    const std::string notice = "The menu bar icon for “\u2068Pomodoro\u2069” may be in the hidden zone.";
    // The listing names both panels; read until both lines arrived, whichever comes first.
    ASSERT_TRUE(program.readUntil([&] {
        return program.err.find(notice + " [Show all and arrange] [Ignore]") != std::string::npos
            && program.err.find("This arrow is Tovalin") != std::string::npos;
    })) << program.err;
    program.send("press Ignore");

    // The coach's four steps; Done folds the bar.
    for (const char* press : {"Next", "Next", "Next", "Done"})
        program.send(std::string("press ") + press);
    program.send("bar");
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "collapse reason=onboarding")); }))
        << program.err;
    program.send("windows");
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("no windows are open") != std::string::npos; }))
        << program.err;
    program.send("quit");
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    EXPECT_EQ(splitLines(program.out), (std::vector<std::string>{AppDelegate::kStartBanner, AppDelegate::kExitBanner}));
}

TEST_F(ProgramConsole, ReopenShowsThePreferencesWindowWhichTheConsoleListsAndPresses)
{
    storeOnboarding(true); // no coach among the windows
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return program.out.find(AppDelegate::kStartBanner) != std::string::npos; }))
        << program.err;

    // Opening the program again while it runs shows the preferences window.
    program.send("reopen");
    program.send("wait 0.5");
    program.send("windows");
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("\"Tovalin Pro · ") != std::string::npos; }))
        << program.err;
    const auto listed = program.err.substr(program.err.find("\"Tovalin Pro · "));
    EXPECT_NE(listed.substr(0, listed.find('\n')).find("[Close]"), std::string::npos) << listed;

    program.send("press Close");
    program.send("windows");
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("no windows are open") != std::string::npos; }))
        << program.err;
    program.send("press Nothing");
    program.send("quit");
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    EXPECT_NE(program.err.find("nothing open shows a control Nothing"), std::string::npos) << program.err;
}

TEST_F(ProgramConsole, TheArrowOpensTheIconShelfWhichTheConsoleListsSearchesAndPresses)
{
    storeOnboarding(true);
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "")); })) << program.err;

    // The shelf opens under the arrow with the items it can read, the system's own among them.
    program.send("click tovalin_toggle");
    program.send("wait 1");
    program.send("windows");
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("\"Icon Shelf\" at ") != std::string::npos; }))
        << program.err;
    const auto listed = program.err.substr(program.err.find("\"Icon Shelf\" at "));
    const auto shelfLine = listed.substr(0, listed.find('\n'));
    for (const char* shown : {"(key):", "[All ✓]", "[Search menu bar icons]", "[Tunnel VPN Tunnel VPN]",
             "[Clock Clock]", "[Organize Menu Bar]"})
        EXPECT_NE(shelfLine.find(shown), std::string::npos) << shown << " in " << shelfLine;

    // Typing into the search narrows the strip. The field takes the keyboard focus a few turns
    // after the press, which a busy machine can hold past any wait: refused, the text is typed again.
    program.send("press \"Search menu bar icons\"");
    const std::string typed = "[field Search menu bar icons: tun]";
    const std::string refused = "type: no text field has the keyboard focus";
    const auto refusals = [&] {
        size_t count = 0;
        for (size_t at = program.err.find(refused); at != std::string::npos; at = program.err.find(refused, at + 1))
            ++count;
        return count;
    };
    for (size_t tries = 0; program.err.find(typed) == std::string::npos && tries < 20; ++tries) {
        const size_t before = refusals();
        for (const char* line : {"wait 0.3", "type tun", "wait 0.3", "windows"})
            program.send(line);
        ASSERT_TRUE(program.readUntil([&] {
            return program.err.find(typed) != std::string::npos || refusals() > before;
        })) << program.err;
    }
    ASSERT_NE(program.err.find(typed), std::string::npos) << program.err;
    const auto searched = program.err.substr(program.err.rfind("\"Icon Shelf\" at "));
    const auto searchLine = searched.substr(0, searched.find('\n'));
    EXPECT_NE(searchLine.find("[Tunnel VPN Tunnel VPN]"), std::string::npos) << searchLine;
    EXPECT_EQ(searchLine.find("[Clock Clock]"), std::string::npos) << searchLine;

    // Pressing an item by its name opens its menu: the shelf closes and the menu shows on the bar.
    program.send("press \"Tunnel VPN Tunnel VPN\"");
    program.send("wait 0.5");
    program.send("bar");
    program.send("windows");
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("no windows are open") != std::string::npos; }))
        << program.err;
    EXPECT_NE(program.err.find("[menu: Tunnel VPN]"), std::string::npos) << program.err;

    program.send("quit");
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
}

// The guide's coach takes the keys while the program stays in the background: Escape cancels the
// free arrangement, Return finishes it, and either folds the bar.
TEST_F(ProgramConsole, EscapeAndReturnOnTheGuideCoachCancelAndFinishTheArrangement)
{
    storeOnboarding(true);
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "")); })) << program.err;

    const struct {
        const char* key;
        const char* reason;
    } rows[] = {{"escape", "collapse reason=guide-cancel"}, {"return", "collapse reason=guide-finished"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const auto from = program.err.size();
        program.send("right-click tovalin_toggle");
        ASSERT_TRUE(program.readUntil([&] {
            return lastBarAfter(program.err.substr(from), "").find("[menu:") != std::string::npos;
        })) << program.err;
        program.send("choose \"Arrange Menu Bar…\"");
        program.send("wait 0.5");
        program.send("windows");
        const std::string done = "[Cancel] [Done]";
        ASSERT_TRUE(program.readUntil([&] { return program.err.find(done, from) != std::string::npos; }))
            << program.err;
        const auto listed = program.err.rfind('\n', program.err.find(done, from)) + 1;
        EXPECT_NE(program.err.substr(listed, program.err.find(done, from) - listed).find("(key):"), std::string::npos)
            << program.err.substr(listed);
        program.send(std::string("key ") + row.key);
        program.send("bar");
        ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err.substr(from), row.reason)); }))
            << program.err.substr(from);
    }
    program.send("quit");
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
}

// Qt's own switches are not the program's: they reach no part of Qt, and the program's own
// switch among them still works.
TEST_F(ProgramConsole, QtsOwnSwitchesAreIgnoredAndThePreferencesSwitchAmongThemStillOpensTheWindow)
{
    storeOnboarding(true);
    HeadlessProgram program(home, false, {}, {"-platform", "nowhere", "-reverse", "-style", "none", "-p"});
    ASSERT_TRUE(program.readUntil([&] { return program.out.find(AppDelegate::kStartBanner) != std::string::npos; }))
        << program.err;
    program.send("wait 0.5");
    program.send("windows");
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("\"Tovalin Pro · ") != std::string::npos; }))
        << program.err;
    program.send("quit");
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    EXPECT_EQ(splitLines(program.out), (std::vector<std::string>{AppDelegate::kStartBanner, AppDelegate::kExitBanner}));
}

// Every way out restores the bar: the items the program folded come back and its own leave with
// the process. The console shows that bar, then the exit banner is the last line.
class ProgramWayOut : public ProgramConsole, public ::testing::WithParamInterface<const char*> { };

TEST_P(ProgramWayOut, ShowsTheBarItLeavesThenTheExitBanner)
{
    storeOnboarding(true);
    HeadlessProgram program(home, true);
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.out, "")); })) << program.out;

    const std::string way = GetParam();
    if (way == "menu") {
        program.send("right-click tovalin_toggle");
        // The menu opens on the program's own run loop: choose only once the bar shows it open.
        ASSERT_TRUE(program.readUntil([&] {
            return lastBarAfter(program.out, "").find("[menu:") != std::string::npos;
        })) << program.out;
        program.send("choose \"Quit Tovalin Pro\"");
    } else {
        program.signal(way == "SIGTERM" ? SIGTERM : way == "SIGINT" ? SIGINT : SIGHUP);
    }
    EXPECT_EQ(program.waitForExit(), 0) << program.out;

    const auto lines = splitLines(program.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), AppDelegate::kExitBanner) << program.out;
    const auto banner = program.out.rfind(AppDelegate::kExitBanner);
    const std::string left = lastBarAfter(program.out.substr(0, banner), "");
    ASSERT_FALSE(left.empty()) << program.out;
    EXPECT_EQ(left.find(" off]"), std::string::npos) << left;
    EXPECT_EQ(left.find("tovalin_"), std::string::npos) << left;
    EXPECT_NE(left.find("Chat[22]"), std::string::npos) << left;
    EXPECT_EQ(left, lastBarAfter(program.out, "")) << "no bar after the banner";
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramWayOut, ::testing::Values("SIGTERM", "SIGINT", "SIGHUP", "menu"),
    [](const auto& info) { return std::string(info.param); });

// Settings files that once crashed every start or stalled it for minutes: the start sets them
// aside unread and goes on as a first start (the coach keeps the bar open).
class ProgramStartOverHostileSettings : public ProgramConsole, public ::testing::WithParamInterface<const char*> { };

TEST_P(ProgramStartOverHostileSettings, KeepsTheFileAsideAndStartsFromDefaults)
{
    const auto file = settingsFile();
    fs::create_directories(file.parent_path());
    fs::copy_file(fs::path(TOVALIN_SETTINGS_REGRESSIONS) / GetParam(), file);
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return fullyOpen(lastBarAfter(program.err, "")); })) << program.err;
    EXPECT_NE(program.err.find("is unreadable (it "), std::string::npos) << program.err;
    EXPECT_NE(program.err.find("kept as " + file.string() + ".unreadable-1"), std::string::npos) << program.err;
    EXPECT_NE(program.out.find(AppDelegate::kStartBanner), std::string::npos);
    program.closeInput();
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    EXPECT_TRUE(fs::exists(file.string() + ".unreadable-1"));
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramStartOverHostileSettings,
    ::testing::Values("deep-binary-nesting.bplist", "shared-references.bplist"), [](const auto& info) {
        std::string name = info.param;
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }), name.end());
        return name;
    });
