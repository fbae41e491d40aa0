/*
 * Types commands into the console of a simulated desktop and compares the lines it prints, and the
 * desktop's state, with what each command should cause. The fixture hands the console two
 * callbacks: one appends a printed line to `lines`, the other sets `quitRequested`. Commands reach
 * the desktop through `handleLine`. Where an effect takes simulated time, the test runs the loop
 * before looking. Tests that compare the whole output clear `lines` just before the commands
 * concerned, since earlier commands may have printed too.
 */
#include "platform/sim/DesktopConsole.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

class DesktopConsoleTest : public DesktopFixture {
protected:
    // Loading comes before clearing, so whatever the console prints while the scenario is set up
    // is dropped and a test's line counts start from zero.
    void SetUp() override
    {
        desktop.load(plainScenario());
        lines.clear();
    }

    // Declared before the console, as is the flag below: members are destroyed in reverse order,
    // so the callbacks never refer to something already gone.
    std::vector<std::string> lines;
    bool quitRequested = false;
    sim::DesktopConsole console{
        desktop, [this](std::string_view line) { lines.emplace_back(line); }, [this] { quitRequested = true; }};
};

} // namespace

TEST_F(DesktopConsoleTest, PrintsTheBarWhenItChangesAndOnlyThen)
{
    // Starting prints the bar once, which gives the later comparisons their baseline of one line.
    console.start();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("A[22]"), std::string::npos);
    console.handleLine("quit-app com.example.A");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].find("A[22]"), std::string::npos);
    console.handleLine("front com.example.B");
    EXPECT_EQ(lines.size(), 2u) << "an accessory app in front changes nothing on the bar";
    // An explicit request prints the bar although nothing changed, unlike the automatic printing
    // above.
    console.handleLine("bar");
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(DesktopConsoleTest, DrivesTheDesktopAndExplainsWhatItCannotDo)
{
    console.handleLine("drag C A");
    // The drag finishes in simulated time. Items are ordered right to left with the system-side
    // clock at 0, so index 1 means that C has landed right of A.
    loop.advance(1);
    EXPECT_EQ(desktop.statusBar().orderedItems()[1]->owner().label, "C");
    lines.clear();
    console.handleLine("click \"no such\"");
    console.handleLine("launch com.example.nothing");
    console.handleLine("drag");
    console.handleLine("frobnicate");
    // Four commands that fail give exactly one line apiece, so an index into `lines` is also the
    // index of the command.
    ASSERT_EQ(lines.size(), 4u);
    // The quotes made two words one item name and do not appear in the answer.
    EXPECT_EQ(lines[0], "cannot click no such: no such item on the bar, or it cannot be seen");
    EXPECT_EQ(lines[2], "usage: drag <item> <to-item>");
    EXPECT_EQ(lines[3], "unknown command frobnicate (type help)");
    // Modifiers may be typed in another order than they are shown: cmd+opt+shift+b is echoed as
    // ⌥⇧⌘B, with the letter in upper case.
    console.handleLine("hotkey cmd+opt+shift+b");
    EXPECT_EQ(lines.back(), "pressed ⌥⇧⌘B");
    console.handleLine("quit");
    EXPECT_TRUE(quitRequested);
}

TEST_F(DesktopConsoleTest, ChoosesFromAMenuThatIsOpen)
{
    auto arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
    auto menu = std::make_shared<platform::Menu>("context");
    bool chosen = false;
    menu->addItem(
        platform::MenuItem{"Preferences…", [&] { chosen = true; }, ",", std::nullopt, true, false, false, 0, nullptr});
    arrow->setMenu(menu);
    // While the menu is tracked the console's next line arrives from inside the run loop.
    loop.asyncAfter(0.2, [this] { console.handleLine("choose Preferences…"); });
    // This call returns after the menu has closed, so the choice had to be queued beforehand;
    // queued afterwards, it would come too late. `chosen` can be checked at once, with no further
    // advance of the loop.
    console.handleLine("click tovalin_toggle");
    EXPECT_TRUE(chosen);
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
            [](const auto& l) { return l.find("menu open") == 0 && l.find("[Preferences…]") != std::string::npos; }),
        lines.end());
}

TEST_F(DesktopConsoleTest, CloseClosesAnotherApplicationsMenuToo)
{
    auto scenario = plainScenario();
    // The last application of the scenario is C. Its menu has to be set in the copy before that
    // copy is loaded, replacing what `SetUp` loaded.
    scenario.apps.back().items.front().menu = {"Open C", "Quit C"};
    desktop.load(scenario);
    desktop.settle();
    console.handleLine("click C");
    // Asserted before closing, since otherwise the checks after `close` would also pass if the
    // click had opened nothing.
    ASSERT_EQ(desktop.openForeignMenu(), std::optional<std::string>("C"));
    ASSERT_NE(desktop.menuBarText().find("[menu: C]"), std::string::npos);

    console.handleLine("close");
    EXPECT_FALSE(desktop.openForeignMenu());
    EXPECT_EQ(desktop.menuBarText().find("[menu:"), std::string::npos) << desktop.menuBarText();
}

TEST(DesktopConsoleWords, QuotesGroupWords)
{
    // The two spaces in a row yield no empty word, and the carriage return that ends the line does
    // not stick to the last word.
    EXPECT_EQ(sim::DesktopConsole::words("drag \"Tunnel VPN\"  tovalin_separator\r"),
        (std::vector<std::string>{"drag", "Tunnel VPN", "tovalin_separator"}));
    EXPECT_TRUE(sim::DesktopConsole::words("   ").empty());
}

TEST_F(DesktopConsoleTest, ConnectsRearrangesAndDisconnectsDisplays)
{
    int changes = 0;
    auto token = env.notifications().addObserver(
        std::string(platform::kScreenParametersDidChange), [&](const platform::Notification&) { ++changes; });
    console.handleLine("screen add 2560x1440 right");
    console.handleLine("screen add 1920x1080 left");
    console.handleLine("screen move 1 above");
    lines.clear();
    console.handleLine("screen");
    // The y axis points up. Display 3, placed left, has its top level with the main screen's: 982
    // - 1080 = -98. Display 2, moved above, rests on the main screen's top at 982 and starts at
    // the leftmost edge in use, -1920.
    EXPECT_EQ(lines,
        (std::vector<std::string>{"screen 0: Main 1512x982 at 0,0 (menu bar)",
            "screen 1: Display 2 2560x1440 at -1920,982", "screen 2: Display 3 1920x1080 at -1920,-98"}));

    // The primary display goes: the next one becomes primary at the origin.
    lines.clear();
    console.handleLine("screen remove 0");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "screen 0: Display 2 2560x1440 at 0,0 (menu bar)"), lines.end())
        << "the bar, redrawn first, is followed by the list";
    // Indices follow the current list: after the first removal the two remaining screens are 0 and
    // 1, so removing 1 and then 0 empties it.
    console.handleLine("screen remove 1");
    console.handleLine("screen remove 0");
    EXPECT_TRUE(desktop.screens().screens().empty());
    EXPECT_EQ(lines.back(), "no screen connected");
    // Two additions, one move and three removals give six posts; listing the screens posts
    // nothing.
    EXPECT_EQ(changes, 6);

    lines.clear();
    console.handleLine("screen add 0x100");
    console.handleLine("screen remove 3");
    console.handleLine("screen add 100x100 behind");
    // A zero width, an index with no screen and an unknown side are refused with one line apiece,
    // and the count of changes stays at six.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front().rfind("usage: screen", 0), 0u);
    EXPECT_EQ(changes, 6);
}

TEST_F(DesktopConsoleTest, PrintsTheStoredSettingsUnderAPrefix)
{
    defaults.set("com.zellaklabs.tovalin.cliff.perApp",
        platform::PropertyValue(
            platform::PropertyValue::Dictionary{{"1512x982@0,0\tcom.example.editor", platform::PropertyValue(812.5)},
                {"1512x982@0,0\tcom.example.mail", platform::PropertyValue(int64_t{800})}}));
    defaults.set("com.zellaklabs.tovalin.cliff.menuLimited", platform::PropertyValue::stringArray({"a\"b"}));
    defaults.set(
        "com.zellaklabs.tovalin.cliff.goodGap", platform::PropertyValue(platform::PropertyValue::Dictionary{}));
    // Stored as well to show that a key outside the prefix is left out.
    defaults.set("autoCollapseDelay", platform::PropertyValue(8.0));
    lines.clear();
    console.handleLine("defaults com.zellaklabs.tovalin.cliff");
    // Keys come out sorted, not in the order they were set. A filled dictionary takes an indented
    // line per entry, an empty one prints as {}, and tabs and quotes inside strings are escaped.
    EXPECT_EQ(lines,
        (std::vector<std::string>{
            "com.zellaklabs.tovalin.cliff.goodGap = {}",
            "com.zellaklabs.tovalin.cliff.menuLimited = (\"a\\\"b\")",
            "com.zellaklabs.tovalin.cliff.perApp =",
            "  \"1512x982@0,0\\tcom.example.editor\" = 812.5",
            "  \"1512x982@0,0\\tcom.example.mail\" = 800",
        }));
    lines.clear();
    // The prefix is matched against setting names, not against dictionary keys inside a value,
    // where com.example does occur.
    console.handleLine("defaults com.example");
    EXPECT_EQ(lines, std::vector<std::string>{"no stored setting starts with com.example"});
}

TEST_F(DesktopConsoleTest, MovesThePointerSendsKeysAndReopens)
{
    int reopened = 0;
    desktop.workspace().setReopenHandler([&] { ++reopened; });
    std::vector<platform::Event> keys;
    auto monitor = desktop.input().addGlobalMonitor(
        platform::eventMask(platform::EventType::keyDown), [&](const platform::Event& e) { keys.push_back(e); });

    console.handleLine("pointer 100.5 20");
    EXPECT_EQ(desktop.input().mouseLocation(), (platform::Point{100.5, 20}));
    console.handleLine("key return");
    console.handleLine("reopen");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].keyCode, 36);
    EXPECT_EQ(reopened, 1);

    lines.clear();
    for (const char* bad : {"pointer 1", "pointer x 2", "key nonsense", "right-click", "windows", "press OK"})
        console.handleLine(bad);
    // A missing operand gets the usage line, while an operand that cannot be read is quoted back.
    // This console was given no windows, so both window commands say so.
    EXPECT_EQ(lines,
        (std::vector<std::string>{"usage: pointer <x> <y>", "cannot move the pointer to x 2: give two numbers",
            "cannot read the key nonsense (try return, escape, tab, up, down, left, right)",
            "usage: right-click <item>", "windows: no windows here", "press: no windows here"}));
}

TEST_F(DesktopConsoleTest, MovesTheEndOfTheFrontApplicationsMenus)
{
    console.start();
    ASSERT_NE(lines.back().find("Files ▸300 |"), std::string::npos) << lines.back();
    lines.clear();
    console.handleLine("menus 700");
    // The confirmation comes first, then the bar redrawn with the new end.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Files menus end at 700");
    EXPECT_NE(lines[1].find("Files ▸700 |"), std::string::npos) << lines[1];
    console.handleLine("menus 450.5");
    EXPECT_NE(lines.back().find("Files ▸450.5 |"), std::string::npos) << lines.back();

    lines.clear();
    // -1 and 1513 lie just outside the 1512 pt screen. nan needs its own case because it compares
    // false with both bounds, so a plain "below 0 or above 1512" test would let it through.
    for (const char* bad : {"menus", "menus wide", "menus -1", "menus 1513", "menus nan"})
        console.handleLine(bad);
    EXPECT_EQ(lines,
        (std::vector<std::string>{"usage: menus <x>", "cannot end the menus at wide: give a point from 0 to 1512",
            "cannot end the menus at -1: give a point from 0 to 1512",
            "cannot end the menus at 1513: give a point from 0 to 1512",
            "cannot end the menus at nan: give a point from 0 to 1512"}));
}

TEST_F(DesktopConsoleTest, HelpExplainsTheBarsNotation)
{
    console.handleLine("help");
    // The whole help text arrives as one callback call, so the words are all looked up in
    // `lines[0]`.
    ASSERT_EQ(lines.size(), 1u);
    for (const char* word : {"windows", "press <text>", "menus <x>", "notch", "off", "ejected", "hidden", "gave way"})
        EXPECT_NE(lines[0].find(word), std::string::npos) << word;
}

TEST_F(DesktopConsoleTest, TextFromTheDesktopCannotDriveTheTerminal)
{
    // Names come from scenario files; an escape sequence or carriage return is shown, not obeyed.
    console.handleLine("click \"\x1b[31mX\r\x7f\"");
    ASSERT_FALSE(lines.empty());
    // Control bytes become \x and two upper-case hex digits, so 0x1B prints as \x1B. This carriage
    // return sits inside the quotes and is therefore kept as part of the name.
    EXPECT_EQ(lines.back(), "cannot click \\x1B[31mX\\x0D\\x7F: no such item on the bar, or it cannot be seen");
    EXPECT_EQ(sim::terminalSafe("a\tb\nc ✓"), "a\tb\nc ✓") << "tabs, line breaks and UTF-8 stay";
}
