/*
 * Takes the application delegate from launch to termination on the simulated desktop, with a log
 * that collects its output lines. launchWith sets the arguments, starts the delegate and runs the
 * loop until idle; timed work waits until a test advances the clock. The tests then look at the
 * banners, the registered hot key, the number of preferences windows and the bar. The table of
 * switches needs none of this and calls wantsPreferences directly.
 */
#include "program/AppDelegate.h"
#include "app/OnboardingStore.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/WindowFixture.h"

#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

class AppDelegateRoad : public WindowFixture {
protected:
    void launchWith(std::vector<std::string> arguments)
    {
        // An argument list begins with the program's own path, so it goes in front of the
        // switches.
        arguments.insert(arguments.begin(), "/Applications/Tovalin.app/Contents/MacOS/Tovalin");
        // The arguments have to be in place before the launch call, from which the switches take
        // effect.
        system.update([&](auto& v) { v.arguments = arguments; });
        delegate.applicationDidFinishLaunching();
        loop.runUntilIdle();
    }

    // Counts visible windows only, so a preferences window that exists but is closed does not add
    // to the number.
    int preferencesWindowsShown()
    {
        int shown = 0;
        for (const auto& window : env.windowSystem().windows())
            if (window->identifier() == "TovalinPreferences" && window->isVisible())
                ++shown;
        return shown;
    }

    AppDelegate delegate{env};
};

} // namespace

TEST_F(AppDelegateRoad, StartUpPrintsTheBannerRegistersTheHotKeyAndOpensNoWindow)
{
    launchWith({});
    EXPECT_EQ(log.outputLines(), (std::vector<std::string>{AppDelegate::kStartBanner}));
    EXPECT_EQ(env.workspace().currentApplication().activationPolicy, platform::ActivationPolicy::accessory);
    EXPECT_EQ(desktop.hotKeys().registrations().size(), 1u);
    // One second is well past the 0.3 s or so at which a switch opens the window, so a late
    // opening would be noticed.
    loop.advance(1);
    EXPECT_EQ(preferencesWindowsShown(), 0);
}

TEST(AppDelegateSwitches, OnlyTheThreeWholeSwitchesAskForThePreferencesWindow)
{
    // Matching is by whole word and by case. The first element counts too: a list holding only -p
    // gives true, so the place of the program path is not skipped.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"tovalin"}, false},
        {{"tovalin", "-p"}, true},
        {{"tovalin", "--preferences"}, true},
        {{"tovalin", "--show-window"}, true},
        {{"tovalin", "--preferences", "-p"}, true},
        {{"tovalin", "-P"}, false},
        {{"tovalin", "--preferencesX"}, false},
        {{"tovalin", "--Show-Window"}, false},
        {{"-p"}, true},
    };
    for (const auto& [arguments, wanted] : cases)
        EXPECT_EQ(AppDelegate::wantsPreferences(arguments), wanted) << arguments.back();
}

TEST_F(AppDelegateRoad, PreferencesSwitchOpensTheWindowAfterTheBanner)
{
    launchWith({"--preferences", "-p"});
    EXPECT_EQ(log.outputLines(), (std::vector<std::string>{AppDelegate::kStartBanner}));
    // The window is due between 0.29 and 0.31 s after launch, and two switches still bring only
    // one.
    loop.advance(0.29);
    EXPECT_EQ(preferencesWindowsShown(), 0);
    loop.advance(0.02);
    EXPECT_EQ(preferencesWindowsShown(), 1);
}

TEST_F(AppDelegateRoad, ReopenOpensThePreferencesWindowAndAnswersTrue)
{
    launchWith({});
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(preferencesWindowsShown(), 1);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    // Still one window: the second reopen must use the one already on screen.
    EXPECT_EQ(preferencesWindowsShown(), 1);
}

TEST_F(AppDelegateRoad, TerminationShowsEveryItemRemovesTheHotKeyAndPrintsTheExitBannerLast)
{
    auto scenario = plainScenario();
    scenario.menuBarFramework.present = true;
    desktop.load(scenario);
    OnboardingStore::finish();
    launchWith({});
    // The start-up collapse hides every application that is not pinned.
    loop.advance(3);
    desktop.settle();
    // Asserted first, because the check after termination proves nothing unless the items were
    // hidden before.
    ASSERT_NE(desktop.menuBarText().find("A[22 hidden]"), std::string::npos) << desktop.menuBarText();

    delegate.applicationWillTerminate();
    loop.runUntilIdle();
    desktop.settle();
    // Every other application's item shows again (the program's own separators stay as the
    // native engine keeps them: zero length and hidden).
    EXPECT_NE(desktop.menuBarText().find("C[22] B[22] A[22] |"), std::string::npos) << desktop.menuBarText();
    EXPECT_TRUE(desktop.hotKeys().registrations().empty());
    // The exit banner must be the last line, so nothing may be logged after it during shutdown.
    EXPECT_EQ(log.outputLines().back(), AppDelegate::kExitBanner);
}
