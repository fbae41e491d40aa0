/*
 * Runs the program's fixed start-up and shutdown sequences and answers reopen requests, all by
 * driving shared objects. In main.cpp, start-up is queued on the main queue between holdWrites and
 * releaseWrites, so it runs once the event loop turns. Shutdown is called from the terminate path,
 * whose quitting flag lets it through once.
 */
#include "program/AppDelegate.h"

#include "app/DirectAppUpdater.h"
#include "app/Environment.h"
#include "app/HotkeyManager.h"
#include "guidance/ReviewPromptCenter.h"
#include "guidance/StatusToastPresenter.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"

#include <algorithm>

namespace tovalin {

bool AppDelegate::wantsPreferences(const std::vector<std::string>& arguments)
{
    return std::any_of(std::begin(kPreferencesSwitches), std::end(kPreferencesSwitches),
        [&](const char* flag) { return std::find(arguments.begin(), arguments.end(), flag) != arguments.end(); });
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_env.workspace().setCurrentActivationPolicy(platform::ActivationPolicy::accessory);
    DirectAppUpdater::shared().start();
    auto& controller = StatusBarController::shared();
    // From here on every status toast of the inventory shows.
    StatusToastPresenter::shared();
    ReviewPromptCenter::recordInstallDateIfMissing(m_env.clock().now());
    ReviewPromptCenter::noteUseDay(m_env.clock().now());
    HotkeyManager::shared().registerHotkeys();
    StatusItemManager::shared().scanRunningApplications();
    controller.finishStartup();
    m_env.log().standardOutput(kStartBanner);

    // The delayed task captures nothing and looks the controller up when it fires, so it does not
    // depend on this delegate.
    if (wantsPreferences(m_env.system().arguments()))
        m_env.mainQueue().asyncAfter(kPreferencesDelay, [] { StatusBarController::shared().openPreferences(); });
}

bool AppDelegate::applicationShouldHandleReopen(bool)
{
    StatusBarController::shared().openPreferences();
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    // This also runs when a termination signal arrives before launching has finished, so these
    // calls must work with no start-up before them.
    NativeVisibilityEngine::shared().expand();
    HotkeyManager::shared().unregisterHotkeys();
    m_env.log().standardOutput(kExitBanner);
}

} // namespace tovalin
