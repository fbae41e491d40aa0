// The console a person drives the program with, on the program's windows: each line sees what
// the line before it did, `close` closes whatever menu is open, text fields are reached by name
// and the listing says what is chosen.

#include "app/OnboardingStore.h"
#include "tests/qt/ConsoleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

class ConsoleOnWindows : public ConsoleFixture {
protected:
    /// The program starts with its coach finished, the bar folded.
    void playOnboarded(const std::vector<std::string>& lines)
    {
        OnboardingStore::finish();
        play(lines);
        ASSERT_TRUE(quit) << printed;
    }

    /// The last listing line of the window named `name`.
    std::string listing(const std::string& name) const
    {
        const auto at = printed.rfind("\"" + name + "\" at ");
        return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
    }
};

TEST_F(ConsoleOnWindows, CloseClosesAMenuOpenedFromTheShelfAndTheBarFoldsAgain)
{
    playOnboarded(
        {"wait 5", "click tovalin_toggle", "wait 1", "press \"Backup Backup\"", "wait 1", "close", "wait 1", "bar"});
    ASSERT_NE(printed.find("[menu: Backup]"), std::string::npos) << printed;
    // The last bar before the end of input quits the program.
    const auto last = lastBar(printed.rfind("Built-in Retina Display") - 1);
    EXPECT_EQ(last.find("[menu:"), std::string::npos) << last;
    EXPECT_NE(last.find("Backup[22 off]"), std::string::npos) << last;
}

TEST_F(ConsoleOnWindows, ALineOnAWindowRunsOnceTheWindowShowsWhatTheLineBeforeDid)
{
    // Escape empties the search; the field shows it a turn later, and the typing comes after.
    playOnboarded({"wait 5", "click tovalin_toggle", "wait 1", "press \"Search menu bar icons\"", "type café",
        "key escape", "type CHAT", "windows"});
    const auto shelf = listing("Icon Shelf");
    EXPECT_NE(shelf.find("[field Search menu bar icons: CHAT]"), std::string::npos) << printed;
}

TEST_F(ConsoleOnWindows, AFieldIsPressedByItsNameAndTheListingSaysWhatIsChosen)
{
    // Before macOS 26 the Menu Bar Items page lists the applications, with its search field.
    auto scenario = firstLaunchScenario();
    scenario.osMajorVersion = 25;
    desktop.load(scenario);
    playOnboarded({"wait 5", "reopen", "wait 0.5", "press \"Menu Bar Items\"", "wait 0.5",
        "press \"Search by app name\"", "type tun", "windows", "press General", "wait 0.5", "windows",
        "click tovalin_toggle", "wait 1", "press Pinned", "windows"});
    const auto items = printed.substr(0, printed.find("[General ✓]"));
    EXPECT_NE(items.find("[field Search by app name: tun]"), std::string::npos) << items;
    EXPECT_NE(items.find("[All (13) ✓] [Folded (13)]"), std::string::npos) << items;
    EXPECT_NE(items.find("Tunnel VPN com.example.tunnelvpn [Pinned] [Folded ✓] [Hidden]"), std::string::npos) << items;

    const auto general = listing("Tovalin Pro · Preferences");
    EXPECT_NE(general.find("[Launch Tovalin Pro at Login: off]"), std::string::npos) << general;
    EXPECT_NE(general.find("[Auto-Collapse Delay: 8.0 seconds (Recommended) ▾"), std::string::npos) << general;

    const auto shelf = listing("Icon Shelf");
    EXPECT_NE(shelf.find("[Pinned ✓]"), std::string::npos) << shelf;
    EXPECT_NE(shelf.find("[All]"), std::string::npos) << shelf;
}

TEST_F(ConsoleOnWindows, TheShelfsPinnedTabListsThePinnedIconWhileTheBarIsFolded)
{
    // Tunnel VPN sits between the fold separator and the arrow; the bar is folded when the shelf
    // opens, so the zones come from the look the start-up took before it folded.
    playOnboarded({"wait 5", "click tovalin_toggle", "wait 1", "press Pinned", "wait 0.5", "windows"});
    const auto shelf = listing("Icon Shelf");
    EXPECT_NE(shelf.find("[Pinned ✓]"), std::string::npos) << shelf;
    EXPECT_NE(shelf.find("Tunnel VPN"), std::string::npos) << shelf;
    EXPECT_EQ(shelf.find("Backup"), std::string::npos) << "a folded icon is no pinned one: " << shelf;
    const auto bar = lastBar(printed.find("\"Icon Shelf\" at "));
    EXPECT_NE(bar.find("Backup[22 off]"), std::string::npos) << "folded under the shelf: " << bar;
}

} // namespace
