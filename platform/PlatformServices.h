#pragma once

#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/EventPosting.h"
#include "platform/HotKeys.h"
#include "platform/Input.h"
#include "platform/LogSink.h"
#include "platform/LoginItems.h"
#include "platform/MainQueue.h"
#include "platform/MenuBarFramework.h"
#include "platform/Screens.h"
#include "platform/StatusBar.h"
#include "platform/SystemInfo.h"
#include "platform/TextMeasurer.h"
#include "platform/UpdateFramework.h"
#include "platform/UserDefaults.h"
#include "platform/WindowList.h"
#include "platform/WindowSystem.h"
#include "platform/WorkerQueue.h"
#include "platform/Workspace.h"

namespace tovalin::platform {

/// The platform services one run of the program works against. The caller owns them and keeps
/// them alive longer than the environment.
struct PlatformServices {
    MainQueue* mainQueue = nullptr;
    Clock* clock = nullptr;
    UserDefaults* defaults = nullptr;
    LogSink* log = nullptr;
    SystemInfo* system = nullptr;
    // The desktop: absent in runs that have none (the accessors below then throw).
    ScreenList* screens = nullptr;
    Workspace* workspace = nullptr;
    StatusBar* statusBar = nullptr;
    AnimationContext* animation = nullptr;
    WindowList* windowList = nullptr;
    Input* input = nullptr;
    // System services; absent in runs that have none (the accessors below then throw).
    HotKeys* hotKeys = nullptr;
    LoginItems* loginItems = nullptr;
    MenuBarFramework* menuBarFramework = nullptr;
    UpdateFramework* updateFramework = nullptr;
    /// Other applications' user interface and posting events; absent in runs that have none.
    Accessibility* accessibility = nullptr;
    EventPosting* eventPosting = nullptr;
    /// What worker queues report to, so a virtual clock waits for them (absent in real time):
    /// pass it to every `WorkerQueue` the program makes.
    WorkerActivity* workerActivity = nullptr;
    // This program's windows and panels, and how much room a text takes; absent in runs that
    // show nothing (the accessors below then throw).
    WindowSystem* windowSystem = nullptr;
    TextMeasurer* textMeasurer = nullptr;
};

} // namespace tovalin::platform
