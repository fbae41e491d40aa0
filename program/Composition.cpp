#include "program/Composition.h"

#include "app/BarCommands.h"
#include "app/Environment.h"
#include "guidance/FirstLaunchCoach.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/PlacementGuideController.h"
#include "guidance/ReviewPromptCenter.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/NewAppLaunchSeam.h"
#include "model/PlacementGuideSeam.h"
#include "model/StatusBarSeam.h"
#include "model/UsageBookkeepingSeam.h"
#include "preferences/PreferencesWindow.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/IconShelfSeam.h"
#include "statusbar/PreferencesWindowSeam.h"
#include "statusbar/StatusBarController.h"

namespace tovalin {

void installImplementations(Environment& env)
{
    // The shell's and the inventory's calls to the bar.
    env.provideShared<BarCommands, StatusBarController>();
    env.provideShared<StatusBarSeam, StatusBarController>();

    // The inventory's and the bar's calls to guidance.
    env.provideShared<PlacementGuideSeam, PlacementGuideController>();
    env.provideShared<NewAppLaunchSeam, NewAppLaunchCenter>();
    env.provideShared<FirstLaunchCoachSeam, FirstLaunchCoach>();
    env.provide<UsageBookkeepingSeam, ReviewPromptEngagements>();

    // The bar's calls to the Icon Shelf and the preferences window.
    env.provideShared<IconShelfSeam, MenuBarAccessController>();
    env.provide<PreferencesWindowSeam, PreferencesWindowBuilder>();
}

} // namespace tovalin
