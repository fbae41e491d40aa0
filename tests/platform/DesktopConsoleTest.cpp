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
    void SetUp() override
    {
        desktop.load(plainScenario());
        lines.clear();
    }

    std::vector<std::string> lines;
    bool quitRequested = false;
    sim::DesktopConsole console{
        desktop, [this](std::string_view line) { lines.emplace_back(line); }, [this] { quitRequested = true; }};
};

} // namespace

TEST_F(DesktopConsoleTest, PrintsTheBarWhenItChangesAndOnlyThen)
{
    console.start();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("A[22]"), std::string::npos);
    console.handleLine("quit-app com.example.A");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].find("A[22]"), std::string::npos);
    console.handleLine("front com.example.B");
    EXPECT_EQ(lines.size(), 2u) << "an accessory app in front changes nothing on the bar";
    console.handleLine("bar");
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(DesktopConsoleTest, DrivesTheDesktopAndExplainsWhatItCannotDo)
{
    console.handleLine("drag C A");
    loop.advance(1);
    EXPECT_EQ(desktop.statusBar().orderedItems()[1]->owner().label, "C");
    lines.clear();
    console.handleLine("click \"no such\"");
    console.handleLine("launch com.example.nothing");
    console.handleLine("drag");
    console.handleLine("frobnicate");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "cannot click no such: no such item on the bar, or it cannot be seen");
    EXPECT_EQ(lines[2], "usage: drag <item> <to-item>");
    EXPECT_EQ(lines[3], "unknown command frobnicate (type help)");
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
    console.handleLine("click tovalin_toggle");
    EXPECT_TRUE(chosen);
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
            [](const auto& l) { return l.find("menu open") == 0 && l.find("[Preferences…]") != std::string::npos; }),
        lines.end());
}

TEST(DesktopConsoleWords, QuotesGroupWords)
{
    EXPECT_EQ(sim::DesktopConsole::words("drag \"Tunnel VPN\"  tovalin_separator\r"),
        (std::vector<std::string>{"drag", "Tunnel VPN", "tovalin_separator"}));
    EXPECT_TRUE(sim::DesktopConsole::words("   ").empty());
}
