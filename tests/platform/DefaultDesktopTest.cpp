#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// The default machine with the program's three items made as the program makes them.
class DefaultDesktopTest : public DesktopFixture {
protected:
    void SetUp() override
    {
        arrow = makeOwnItem(env.statusBar(), platform::kVariableStatusItemLength, "tovalin_toggle");
        auto image = env.statusBar().systemSymbolImage("chevron.left", "Collapse");
        image->pointSize = 13;
        image->weight = "semibold";
        image->isTemplate = true;
        arrow->button()->setImage(image);
        fold = makeOwnItem(env.statusBar(), 16, "tovalin_separator");
        divider = makeOwnItem(env.statusBar(), 16, "tovalin_always_hidden_separator");
        desktop.settle();
    }

    platform::Rect rect(const std::shared_ptr<platform::StatusItem>& item) { return *item->button()->screenRect(); }

    /// Grows the fold separator one point at a time from 16 until the bar stops laying it out in
    /// place next to the arrow; returns the last length that was.
    double cliff()
    {
        const double edge = rect(fold).maxX();
        const double anchor = rect(arrow).minX();
        double lastGood = 16;
        for (double length = 17; length < 2000; length += 1) {
            fold->setLength(length);
            desktop.settle();
            if (rect(fold).maxX() != edge || rect(arrow).minX() != anchor)
                break;
            lastGood = length;
        }
        return lastGood;
    }

    std::shared_ptr<platform::StatusItem> arrow;
    std::shared_ptr<platform::StatusItem> fold;
    std::shared_ptr<platform::StatusItem> divider;
};

} // namespace

TEST_F(DefaultDesktopTest, RendersAsTextWithMenusItemsTheNotchAndTheSystemSide)
{
    const auto text = desktop.menuBarText();
    EXPECT_EQ(text.rfind("Built-in Retina Display 1512x982 | Files ▸383 | ", 0), 0u) << text;
    EXPECT_NE(text.find(" | Battery[34] Wi-Fi[28] Control Center[28] Clock[104]"), std::string::npos) << text;
    EXPECT_NE(text.find("tovalin_separator[16] Tunnel VPN[22] tovalin_toggle[24]"), std::string::npos) << text;
    EXPECT_NE(text.find(" notch]"), std::string::npos) << "the leftmost hidden items sit behind the notch: " << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one screen, one line";
}

TEST_F(DefaultDesktopTest, FoldSeparatorCliffLiesWithinTheCalibrationWindow)
{
    // The calibration trusts cliffs within 64 pt of floor(width / 2) − 32.
    const double upperBound = std::floor(1512 / 2.0) - 32;
    const double found = cliff();
    EXPECT_LE(std::abs(found - upperBound), 64) << "cliff " << found;

    // One point more ejects it: its edge leaves the arrow, and the folded items come back.
    fold->setLength(found + 1);
    desktop.settle();
    EXPECT_GT(std::abs(rect(fold).maxX() - (rect(arrow).minX() - 8 - 22 - 8)), 24);
    EXPECT_EQ(desktop.statusBar().find("tovalin_separator")->placement(), sim::ItemPlacement::ejected);
    const auto cloud = desktop.statusBar().find("CloudDrive");
    EXPECT_EQ(cloud->placement(), sim::ItemPlacement::shown);
    EXPECT_EQ(cloud->committedFrame().maxX(), desktop.statusBar().find("Tunnel VPN")->committedFrame().minX() - 8);
}

TEST_F(DefaultDesktopTest, MenusGiveWayWhenTheFrontApplicationsMenusAreInTheWay)
{
    auto scenario = desktop.scenario();
    for (auto& app : scenario.apps) {
        if (app.bundleIdentifier == "com.example.mail")
            app.menusWidth = 800;
    }
    // Reload the world with Mail's long menus, then make the program's items again.
    arrow.reset();
    fold.reset();
    divider.reset();
    desktop.load(scenario);
    SetUp();
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    desktop.settle();

    const double edge = rect(fold).maxX();
    const double anchor = rect(arrow).minX();
    const double found = cliff();
    fold->setLength(found + 1);
    desktop.settle();
    // The menus' signature: the arrow stays, the edge moves 20 to 45 pt left (Mail's 24).
    EXPECT_EQ(rect(arrow).minX(), anchor);
    EXPECT_EQ(edge - rect(fold).maxX(), 24);
    EXPECT_EQ(desktop.statusBar().menusGaveWayTo(), desktop.statusBar().find("tovalin_separator")->id());
    EXPECT_LT(found, std::floor(1512 / 2.0) - 32 - 64) << "the menus limit this application's fold";
}

TEST_F(DefaultDesktopTest, BelowTheStatusRegionALongSeparatorPushesEverythingOnItsLeftOff)
{
    system.update([](auto& v) { v.osMajorVersion = 26; });
    const double edge = rect(fold).maxX();
    fold->setLength(2 * 1512);
    desktop.settle();
    EXPECT_EQ(rect(fold).maxX(), edge) << "no cap: it stays in place";
    EXPECT_EQ(desktop.statusBar().find("tovalin_separator")->placement(), sim::ItemPlacement::pushedOff);
    EXPECT_EQ(desktop.statusBar().find("CloudDrive")->placement(), sim::ItemPlacement::pushedOff);
    EXPECT_EQ(desktop.statusBar().find("tovalin_always_hidden_separator")->placement(), sim::ItemPlacement::pushedOff);
    EXPECT_EQ(desktop.statusBar().find("Tunnel VPN")->placement(), sim::ItemPlacement::shown);
    EXPECT_NE(desktop.menuBarText().find("tovalin_separator[3024 off]"), std::string::npos);
}

TEST(DefaultDesktopDefaults, TheDefaultMachineIsAFirstStartAndStoredValuesNeverOverwriteTheProgramsOwn)
{
    const std::string key = "com.zellaklabs.tovalin.onboarding.v1";
    EXPECT_TRUE(sim::defaultScenario().ownDefaults.empty()) << "a new user's machine: the coach shows";
    // The same machine with a user who finished the coach.
    auto scenario = sim::defaultScenario();
    scenario.ownDefaults[key] = platform::PropertyValue(true);

    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), scenario);
    EXPECT_EQ(defaults.object(key), platform::PropertyValue(true));
    // Another machine takes back what this one wrote.
    desktop.load(plainScenario());
    EXPECT_FALSE(defaults.has(key));

    // What the program stored itself stays.
    defaults.set(key, platform::PropertyValue(false));
    desktop.load(scenario);
    EXPECT_EQ(defaults.object(key), platform::PropertyValue(false));
}
