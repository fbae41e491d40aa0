/*
 * Drives a simulated desktop through launches, quits, activations, wake, space switches, screen
 * changes and reloads, and checks what the program then sees through the platform interfaces. The
 * fixture loads a scenario with one extra application that is not running, then subscribes to five
 * workspace notifications and turns each one into a short text in a shared list. Tests about
 * notification order act on the desktop and compare that list whole, so a missing, extra or
 * reordered post fails them. The others query the workspace or the screens directly after each
 * step.
 */
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

class SimulatedWorkspaceTest : public DesktopFixture {
protected:
    void SetUp() override
    {
        // The plain scenario is extended rather than replaced, so its own applications, such as
        // com.example.files, stay available to the tests.
        auto scenario = plainScenario();
        sim::AppSetup recorder;
        recorder.bundleIdentifier = "com.example.recorder";
        recorder.name = "Recorder";
        recorder.running = false;
        recorder.menus = {"Recorder", "File"};
        // One default item is enough for the status bar lookup by the name "Recorder" to succeed
        // while the application runs.
        recorder.items = {sim::ItemSetup{}};
        scenario.apps.push_back(recorder);
        // Loading comes before the subscriptions, so the list starts with what a test does and not
        // with the setup of the desktop.
        desktop.load(scenario);
        for (auto name : {platform::kWorkspaceDidLaunchApplication, platform::kWorkspaceDidTerminateApplication,
                 platform::kWorkspaceDidActivateApplication, platform::kWorkspaceDidWake,
                 platform::kWorkspaceActiveSpaceDidChange}) {
            subscriptions.push_back(env.workspace().notificationCenter().addObserver(
                std::string(name), [this](const platform::Notification& n) {
                    auto app = platform::applicationFromNotification(n);
                    // Looked up while the notification is being delivered, so the text shows
                    // whether Recorder's item existed at that moment, whichever application the
                    // notification is about.
                    const bool hasItem = desktop.statusBar().find("Recorder") != nullptr;
                    // Skips the 11 characters of "NSWorkspace" and keeps the next 8:
                    // "NSWorkspaceDidLaunchApplicationNotification" becomes "DidLaunc". A
                    // notification without an application gives "-".
                    posted.push_back(n.name.substr(11, 8) + " " + (app ? app->bundleIdentifier.value_or("?") : "-")
                        + (hasItem ? " item" : "") + (app && app->isTerminated ? " terminated" : ""));
                }));
        }
    }
    std::vector<platform::Subscription> subscriptions;
    std::vector<std::string> posted;
};

} // namespace

TEST_F(SimulatedWorkspaceTest, LaunchAndQuitPostWithTheApplicationAndItsItems)
{
    ASSERT_TRUE(desktop.launch("com.example.recorder"));
    EXPECT_EQ(env.workspace().frontmostApplication()->bundleIdentifier, "com.example.recorder");
    EXPECT_EQ(desktop.menuBarText().find("Recorder ▸") != std::string::npos, true);
    ASSERT_TRUE(desktop.quit("com.example.recorder"));
    // The order is the point: the item is there before the launch is announced and gone before the
    // termination is, and each is followed by the activation of whoever is now in front.
    EXPECT_EQ(posted,
        (std::vector<std::string>{"DidLaunc com.example.recorder item", "DidActiv com.example.recorder item",
            "DidTermi com.example.recorder terminated", "DidActiv com.example.files"}));
    EXPECT_EQ(env.workspace().frontmostApplication()->bundleIdentifier, "com.example.files");
    // An identifier that is not installed and an application that has already quit are both
    // refused by the return value.
    EXPECT_FALSE(desktop.launch("com.example.unknown"));
    EXPECT_FALSE(desktop.quit("com.example.recorder"));
}

TEST_F(SimulatedWorkspaceTest, AccessoryActivationLeavesTheMenuBarToThePreviousOwner)
{
    // The parts a look at the menus reads alone say what the whole records say.
    const auto partsAgree = [this] {
        const auto& workspace = env.workspace();
        const auto front = workspace.frontmostApplication();
        const auto owner = workspace.menuBarOwningApplication();
        // With no application in front, the identifier read alone has to be empty too.
        EXPECT_EQ(workspace.frontmostBundleIdentifier(), front ? front->bundleIdentifier : std::nullopt);
        EXPECT_EQ(
            workspace.menuBarOwnerProcessIdentifier(), owner ? std::optional(owner->processIdentifier) : std::nullopt);
    };
    ASSERT_TRUE(desktop.activate("com.example.A"));
    EXPECT_EQ(env.workspace().frontmostApplication()->bundleIdentifier, "com.example.A");
    EXPECT_EQ(env.workspace().menuBarOwningApplication()->bundleIdentifier, "com.example.files");
    partsAgree();
    env.workspace().activateCurrentApplication(true);
    // Compared by process identifier, which ties the frontmost record to this very process.
    EXPECT_EQ(env.workspace().frontmostApplication()->processIdentifier,
        env.workspace().currentApplication().processIdentifier);
    EXPECT_EQ(env.workspace().menuBarOwningApplication()->bundleIdentifier, "com.example.files");
    EXPECT_EQ(env.workspace().currentApplication().activationPolicy, platform::ActivationPolicy::accessory);
    partsAgree();
}

TEST_F(SimulatedWorkspaceTest, WakeSpaceAndUrlsAreRecorded)
{
    desktop.wake();
    desktop.switchSpace();
    // Neither notification carries an application, hence the dashes.
    EXPECT_EQ(posted, (std::vector<std::string>{"DidWakeN -", "ActiveSp -"}));
    EXPECT_TRUE(env.workspace().openURL("x-apple.systempreferences:com.apple.ControlCenter-Settings.extension"));
    EXPECT_FALSE(env.workspace().openURL("not a url"));
    // Only the accepted address is recorded; the refused one leaves no entry.
    EXPECT_EQ(desktop.workspace().openedURLs().size(), 1u);
}

TEST_F(SimulatedWorkspaceTest, ScreenChangesPostTheScreenParametersNotification)
{
    int posts = 0;
    auto observer = env.notifications().addObserver(
        std::string(platform::kScreenParametersDidChange), [&](const platform::Notification&) { ++posts; });
    // This is a copy, so editing it changes nothing on the desktop until it is handed to
    // setScreens.
    auto setups = desktop.scenario().screens;
    const auto id = env.screens().screens().front().id;
    sim::ScreenSetup external;
    external.name = "External";
    external.frame = platform::Rect(1512, 0, 2560, 1440);
    setups.push_back(external);
    desktop.setScreens(setups);
    EXPECT_EQ(env.screens().screens().size(), 2u);
    EXPECT_EQ(env.screens().screens().front().id, id) << "a display keeps its id";
    setups.pop_back();
    desktop.setScreens(setups);
    desktop.setScreens({});
    // One post for each setScreens call: display added, display removed, all displays gone.
    EXPECT_EQ(posts, 3);
    EXPECT_TRUE(env.screens().screens().empty());
    EXPECT_FALSE(env.screens().mainScreen());
}

TEST_F(SimulatedWorkspaceTest, IconForFileKnowsInstalledBundlesAndFollowsAReload)
{
    auto scenario = plainScenario();
    sim::AppSetup painted;
    painted.bundleIdentifier = "com.example.painted";
    painted.name = "Painted";
    painted.icon = "PaintedIcon";
    painted.running = false;
    sim::AppSetup sameFolder = painted;
    sameFolder.bundleIdentifier = "com.example.copy";
    // The first application sets no path and is still found here, so its path follows from its
    // name. This one names the same folder outright to force a clash.
    sameFolder.bundlePath = "/Applications/Painted.app";
    sameFolder.icon = "CopyIcon";
    sim::AppSetup plain;
    plain.bundleIdentifier = "com.example.plain";
    plain.name = "Plain";
    // The order matters: the painted application goes in before the one sharing its folder, so its
    // icon is the one expected.
    scenario.apps.insert(scenario.apps.end(), {painted, sameFolder, plain});
    desktop.load(scenario);

    const auto& workspace = env.workspace();
    // Not running, and the first application installed at the path answers.
    EXPECT_EQ(workspace.iconForFile("/Applications/Painted.app"), "PaintedIcon");
    // An installed bundle without an icon of its own gets the generic one, while a path with no
    // bundle gets nothing.
    EXPECT_EQ(workspace.iconForFile("/Applications/Plain.app"), std::string(platform::kGenericApplicationIcon));
    EXPECT_EQ(workspace.iconForFile("/Applications/Nowhere.app"), std::nullopt);
    EXPECT_EQ(workspace.iconForFile(""), std::nullopt);

    desktop.load(plainScenario());
    EXPECT_EQ(workspace.iconForFile("/Applications/Painted.app"), std::nullopt) << "a reload forgets the old bundles";
}

TEST_F(SimulatedWorkspaceTest, ApplicationByProcessFollowsAQuitAndARelaunch)
{
    auto& workspace = desktop.workspace();
    ASSERT_TRUE(desktop.launch("com.example.recorder"));
    // Kept as a plain number, so it still holds the old value after the quit and the relaunch.
    const int first = workspace.app("com.example.recorder")->info.processIdentifier;
    ASSERT_NE(workspace.appByPid(first), nullptr);
    ASSERT_TRUE(desktop.quit("com.example.recorder"));
    // The application found last no longer answers to its old process identifier.
    EXPECT_EQ(workspace.appByPid(first), nullptr);
    ASSERT_TRUE(desktop.launch("com.example.recorder"));
    const int second = workspace.app("com.example.recorder")->info.processIdentifier;
    EXPECT_NE(second, first);
    // Asked again after the relaunch: the same application is running, but its old number must not
    // lead to it.
    EXPECT_EQ(workspace.appByPid(first), nullptr);
    ASSERT_NE(workspace.appByPid(second), nullptr);
    EXPECT_EQ(workspace.appByPid(second)->setup.bundleIdentifier, "com.example.recorder");
    // Looking up a different application right after Recorder shows that the previous answer is
    // not simply repeated.
    const int files = workspace.app("com.example.files")->info.processIdentifier;
    EXPECT_EQ(workspace.appByPid(files)->setup.bundleIdentifier, "com.example.files");
}
