// The always-hidden divider while the shelf is expanded, on the simulated desktop and the
// virtual clock: its length from the cliff and the folded items' width, and its checks.

#include "app/OnboardingStore.h"
#include "calibration/CollapseCalibration.h"
#include "platform/sim/SimulatedDesktop.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

/// The plain screen with the own items right of A and B (folded) and C (always hidden), Files
/// in front, and Mail, whose menus reach far right, not in front. The start-up collapse's search
/// finds the screen's cliff.
class ShelfDividerOnTheDesktop : public DesktopFixture {
protected:
    StatusBarController& start(const std::function<void(sim::Scenario&)>& change = {})
    {
        auto scenario = plainScenario(27);
        sim::AppSetup mail;
        mail.bundleIdentifier = "com.example.mail";
        mail.name = "Mail";
        mail.menusWidth = 700;
        scenario.apps.push_back(mail);
        if (change)
            change(scenario);
        desktop.load(scenario);
        defaults.set(platform::preferredPositionKey("tovalin_toggle"), platform::PropertyValue(1.0));
        defaults.set(platform::preferredPositionKey("tovalin_separator"), platform::PropertyValue(2.0));
        defaults.set(platform::preferredPositionKey("tovalin_always_hidden_separator"), platform::PropertyValue(25.0));
        // The longest shelf timer, so the checks run before the bar folds again.
        defaults.set("autoCollapseDelay", platform::PropertyValue(30.0));
        OnboardingStore::finish();
        bar = &StatusBarController::shared();
        bar->finishStartup();
        loop.advance(10);
        return *bar;
    }

    /// Opens the shelf (the folded items) and lets its checks run.
    void openShelf(double seconds = 5)
    {
        bar->expandBar(false, true);
        loop.advance(seconds);
    }

    double divider() const { return bar->alwaysHiddenSeparatorStatusItem()->length(); }
    double planned() const
    {
        const auto& shelf = bar->calibration().shelfDivider();
        return shelf.plannedLength(bar->frontmostBundleID());
    }

    /// The lengths the checks read, in order, with their verdicts.
    std::vector<std::pair<int, std::string>> checks() const
    {
        std::vector<std::pair<int, std::string>> out;
        const std::regex pattern("shelf verify length=(-?[0-9]+) verdict=([a-zA-Z-]+)");
        for (const auto& line : log.lines("menubar")) {
            std::smatch match;
            if (std::regex_search(line, match, pattern))
                out.emplace_back(std::stoi(match[1]), match[2]);
        }
        return out;
    }
    int count(std::string_view fragment) const { return log.count("menubar", fragment); }
    std::string menubarLog() const
    {
        std::string text;
        for (const auto& line : log.lines("menubar"))
            text += line + "\n";
        return text;
    }

    StatusBarController* bar = nullptr;
};

} // namespace

TEST_F(ShelfDividerOnTheDesktop, ARoomyBarAcceptsThePlannedLengthAtOnce)
{
    start();
    ASSERT_TRUE(bar->calibration().dividerDistance());
    EXPECT_GT(*bar->calibration().dividerDistance(), 0);
    openShelf();
    const double length = planned();
    EXPECT_GT(length, 100) << "the divider pushes the always-hidden item off";
    EXPECT_EQ(divider(), length);
    const auto seen = checks();
    ASSERT_EQ(seen.size(), 1u) << menubarLog();
    EXPECT_EQ(seen[0], std::make_pair(static_cast<int>(length), std::string("laidOut")));
    EXPECT_EQ(count("shelf held length=" + std::to_string(static_cast<int>(length))), 1);
    EXPECT_FALSE(bar->calibration().shelfHiddenCap());
    const std::string shown = std::to_string(static_cast<int>(length));
    EXPECT_EQ(bar->calibration().hiddenDividerSignalText(),
        "hiddenSignals screenNil=false occlusion=2 buttonW=" + shown + " length=" + shown + " stale=false");
}

TEST_F(ShelfDividerOnTheDesktop, AnEjectedDividerStepsDownToTheLongestLengthThatStays)
{
    start();
    // From now on the bar ejects any item longer than 300 pt.
    desktop.options().lengthCap = 300;
    openShelf(15);
    EXPECT_GT(count("verdict=ejected"), 0);
    EXPECT_LE(divider(), 300);
    EXPECT_GT(divider(), 300 - 8) << "bisection stops within 8 pt of the cliff";
    const auto seen = checks();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(static_cast<int>(divider()), std::string("laidOut")));
    EXPECT_LE(seen.size(), 12u);
}

TEST_F(ShelfDividerOnTheDesktop, ALengthAcceptedForAnotherApplicationDoesNotHoldTheDividerAtARejectedOne)
{
    start();
    openShelf();
    const int accepted = static_cast<int>(divider());
    ASSERT_EQ(count("shelf held length=" + std::to_string(accepted)), 1);

    // Mail comes to the front; its menus reach into the room the divider takes for Files.
    ASSERT_TRUE(desktop.activate("com.example.mail"));
    loop.advance(2);
    ASSERT_LE(planned(), accepted);
    const auto before = checks().size();
    openShelf(15);
    const auto seen = checks();
    ASSERT_GT(seen.size(), before);
    EXPECT_EQ(seen[before].second, "menus-evicted") << menubarLog();
    EXPECT_EQ(count("shelf accepted stale length=" + std::to_string(accepted)), 1);
    // No check reads a length the one before it rejected, and the search ends on a laid-out
    // length well within the bound.
    for (auto i = before + 1; i < seen.size(); ++i) {
        if (seen[i - 1].second == "menus-evicted" || seen[i - 1].second == "ejected") {
            EXPECT_LT(seen[i].first, seen[i - 1].first) << i;
        }
    }
    EXPECT_LE(seen.size() - before, 12u);
    EXPECT_EQ(seen.back().second, "laidOut");
    const auto settled = seen.size();
    loop.advance(5);
    EXPECT_EQ(checks().size(), settled) << "the divider stays checked and still";
}
