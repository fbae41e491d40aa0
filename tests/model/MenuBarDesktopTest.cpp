#include "tests/model/ModelDesktop.h"

#include "model/MenuBarAttribution.h"
#include "model/MenuBarGapTracker.h"
#include "model/MenuBarWindowProbe.h"
#include "model/PlacementPolicy.h"
#include "model/WorkspaceActivityClock.h"
#include "model/ZQMenuBarGeometry.h"
#include "tests/support/DesktopFixture.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

class ModelOnDesktop : public DesktopFixture {
protected:
    void SetUp() override
    {
        desktop.load(twoScreenScenario());
        own = OwnItems::create(env.statusBar());
        desktop.settle();
    }

    std::vector<std::string> owners(const std::vector<ForeignMenuBarWindow>& windows) const
    {
        std::vector<std::string> out;
        for (const auto& w : windows)
            out.push_back(w.ownerName);
        return out;
    }

    OwnItems own;
};

} // namespace

TEST_F(ModelOnDesktop, ProbeKeepsMenuBarWindowsOfEveryScreenInListOrder)
{
    const auto windows = MenuBarWindowProbe::snapshot();
    // The laptop's own 44 pt bar window fails the height limit; its Dock and the front
    // application's window are not at any screen's top; hidden desktop elements are excluded.
    EXPECT_EQ(owners(windows),
        (std::vector<std::string>{"Control Center", "Tovalin", "Stats", "Tovalin", "Weather", "Tovalin", "VaultHelper",
            "Backup", "Weather", "Window Server"}));

    // Window-list Y runs down from the laptop's top: the external top is 1080 pt above it. The
    // probe turns that back into global x extents that match the bar's frames.
    const auto stats = desktop.statusBar().find("Stats")->committedFrame();
    EXPECT_EQ(windows[2], (ForeignMenuBarWindow{"Stats", stats.minX(), stats.maxX(), 22, 24}));
    EXPECT_EQ(windows.back(), (ForeignMenuBarWindow{"Window Server", -200, 1720, 1920, 24}));
}

TEST_F(ModelOnDesktop, ObservedZonesAndAttributionFromTheProbe)
{
    const auto screen = desktop.screens().statusItemScreen();
    ASSERT_TRUE(screen);
    const auto windows = PlacementPolicy::windowsOnStatusItemScreen(
        MenuBarWindowProbe::snapshot(), screen->frame.minX(), screen->frame.maxX());
    const auto anchors = own.anchors();
    ASSERT_TRUE(PlacementPolicy::anchorsUsable(anchors, 16));

    struct Case {
        const char* name;
        const char* bundleID;
        std::optional<std::string> zone;
    };
    const Case cases[] = {
        {"Stats", "com.example.stats", "always_visible"},
        {"Weather", "com.example.weather", "hidden"}, // its first window in list order
        {"Backup", "com.example.backup", "always_hidden"},
        {"Password Vault", "com.example.vault", std::nullopt}, // drawn by a helper with another name
        {"Control Center", "com.apple.controlcenter", std::nullopt},
        {"Files", "com.example.files", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacementPolicy::observedZone(c.name, c.bundleID, windows, anchors, 16), c.zone) << c.name;

    std::vector<MenuBarAttribution::App> apps;
    for (const auto& running : env.workspace().runningApplications())
        apps.push_back({running.bundleIdentifier.value_or(""), running.localizedName.value_or("")});
    EXPECT_EQ(MenuBarAttribution::bundleIDs(apps, windows),
        (std::vector<std::string>{"com.example.stats", "com.example.weather", "com.example.backup"}));

    EXPECT_EQ(PlacementPolicy::foreignItemInTargetZone(
                  "Weather", "com.example.weather", windows, anchors, PlacementZone::alwaysHidden, 16),
        true);
}

TEST_F(ModelOnDesktop, ProbeGivesNothingWithoutAWindowList)
{
    desktop.windowList().setUnavailable(true);
    EXPECT_TRUE(MenuBarWindowProbe::snapshot().empty());
}

TEST_F(ModelOnDesktop, GeometryOfTheScreenShowingAButton)
{
    const auto geometry = ZQMenuBarGeometry::capture(*own.arrow->button());
    EXPECT_EQ(geometry.menuBarHeight, 24);
    EXPECT_EQ(geometry.statusBarBottomY, 2038);
    EXPECT_FALSE(geometry.hasNotch());

    // Ejected for its length, the divider's window lies on no screen: the first screen answers.
    own.divider->setLength(3000);
    desktop.settle();
    ASSERT_TRUE(own.divider->button()->window());
    ASSERT_FALSE(own.divider->button()->window()->screen());
    EXPECT_EQ(ZQMenuBarGeometry::capture(*own.divider->button()), (ZQMenuBarGeometry{44, 938, 0, 0}));
}

namespace {

// The status bar controller's sampler in small: every 0.2 s it measures the own items, feeds
// the tracker with the pointer's button state and the workspace age, and keeps the crossings.
class GapSampler {
public:
    GapSampler(Environment& env, const OwnItems& own)
        : m_env(env)
        , m_own(own)
    {
        m_timer = env.mainQueue().scheduleRepeating(0.2, [this] { tick(); });
    }
    ~GapSampler() { m_timer.cancel(); }

    std::vector<MenuBarGapCrossing> crossings;
    std::vector<bool> gapMovedTicks;

private:
    void tick()
    {
        const double now = m_env.clock().now();
        const bool down = (m_env.input().pressedMouseButtons() & platform::MouseButtons::left) != 0;
        if (down)
            m_lastUp.reset();
        else if (m_wasDown)
            m_lastUp = now;
        m_wasDown = down;
        std::optional<double> sinceUp;
        if (m_lastUp)
            sinceUp = now - *m_lastUp;
        auto sample = MenuBarGapPolicy::sample(m_own.anchors(), 40);
        if (auto crossing = m_tracker.observe(sample, down, sinceUp, WorkspaceActivityClock::age(now)))
            crossings.push_back(*crossing);
        gapMovedTicks.push_back(m_tracker.gapMoved);
    }

    Environment& m_env;
    const OwnItems& m_own;
    MenuBarGapTracker m_tracker;
    platform::WorkItem m_timer;
    std::optional<double> m_lastUp;
    bool m_wasDown = false;
};

} // namespace

TEST_F(ModelOnDesktop, CommandDragAcrossTheFoldAndTheDividerIsReportedOnce)
{
    GapSampler sampler(env, own);
    loop.advance(1.0); // a stable baseline

    ASSERT_TRUE(desktop.commandDrag("Stats", OwnItems::foldName));
    loop.advance(0.6);
    EXPECT_TRUE(sampler.crossings.empty()) << "not before the drag has settled";
    loop.advance(1.0);
    EXPECT_EQ(sampler.crossings, std::vector<MenuBarGapCrossing>{MenuBarGapCrossing::pinnedFolded});

    ASSERT_TRUE(desktop.commandDrag("Weather", OwnItems::dividerName));
    loop.advance(2.0);
    EXPECT_EQ(sampler.crossings,
        (std::vector<MenuBarGapCrossing>{MenuBarGapCrossing::pinnedFolded, MenuBarGapCrossing::foldedHidden}));

    const auto windows = MenuBarWindowProbe::snapshot();
    EXPECT_EQ(PlacementPolicy::observedZone("Stats", "com.example.stats", windows, own.anchors(), 16), "hidden");
}

TEST_F(ModelOnDesktop, DragRightAfterALaunchIsHeldBack)
{
    GapSampler sampler(env, own);
    loop.advance(1.0);
    WorkspaceActivityClock::note(env.clock().now()); // as the inventory does on a launch
    ASSERT_TRUE(desktop.commandDrag("Stats", OwnItems::foldName));
    loop.advance(3.0);
    EXPECT_TRUE(sampler.crossings.empty());
}
