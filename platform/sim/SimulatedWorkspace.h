#pragma once

#include "platform/MainQueue.h"
#include "platform/Signal.h"
#include "platform/Workspace.h"
#include "platform/sim/Scenario.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovalin::sim {

/// The running applications and the front application. The driver launches, quits and
/// activates applications; each of those posts its workspace notification synchronously.
class SimulatedWorkspace final : public platform::Workspace {
public:
    struct App {
        AppSetup setup;
        platform::RunningApplication info;
        bool running = false;
    };

    explicit SimulatedWorkspace(platform::MainQueue& mainQueue);

    // platform::Workspace
    std::vector<platform::RunningApplication> runningApplications() const override;
    std::optional<platform::RunningApplication> runningApplication(int processIdentifier) const override;
    std::optional<platform::RunningApplication> frontmostApplication() const override;
    std::optional<platform::RunningApplication> menuBarOwningApplication() const override;
    std::optional<std::string> frontmostBundleIdentifier() const override;
    std::optional<int> menuBarOwnerProcessIdentifier() const override;
    platform::RunningApplication currentApplication() const override { return m_own; }
    /// This program's process id, without copying the rest of `currentApplication` (asked at every
    /// Accessibility message).
    int ownProcessIdentifier() const { return m_own.processIdentifier; }
    void activateCurrentApplication(bool ignoringOtherApps) override;
    void setCurrentActivationPolicy(platform::ActivationPolicy policy) override { m_own.activationPolicy = policy; }
    void terminateCurrentApplication() override;
    /// The files are the installed applications' bundles and this program's.
    std::optional<std::string> iconForFile(std::string_view path) const override;
    bool openURL(std::string_view url) override;
    platform::NotificationCenter& notificationCenter() override { return m_center; }

    /// What quits this program when it asks to (the program's terminate path); without one the
    /// request is only counted.
    void setTerminationHandler(std::function<void()> handler) { m_terminationHandler = std::move(handler); }
    int terminationRequests() const { return m_terminationRequests; }
    /// What this program does when the user opens it again while it runs (the application
    /// delegate's reopen handling); without one the request is only counted.
    void setReopenHandler(std::function<void()> handler) { m_reopenHandler = std::move(handler); }
    void requestReopen();
    int reopenRequests() const { return m_reopenRequests; }

    /// Replaces every application with the scenario's (no notifications). `own` is this program.
    void load(const Scenario& scenario, platform::RunningApplication own);

    /// Starts an installed application; posts did-launch and, when it activates on launch,
    /// did-activate. Returns its process id, or absent when unknown or already running.
    std::optional<int> launch(std::string_view bundleIdentifier);
    /// Quits a running application; posts did-terminate and, when it was in front, did-activate
    /// for the application that comes forward. False when it is not running.
    bool terminate(std::string_view bundleIdentifier);
    /// Brings a running application to the front; false when it cannot be activated.
    bool activate(std::string_view bundleIdentifier);
    /// How an application answers Accessibility from now on (it hangs, slows down, recovers);
    /// false when it is unknown.
    bool setAccessibility(std::string_view bundleIdentifier, AppAccessibilitySetup setup);
    /// Its menus take a new width, as when a document window adds menus; false when it is unknown.
    bool setMenusWidth(std::string_view bundleIdentifier, double width);
    void postDidWake();
    void postActiveSpaceDidChange();

    const App* app(std::string_view bundleIdentifier) const;
    const App* appByPid(int processIdentifier) const;
    const std::vector<App>& apps() const { return m_apps; }
    /// Bundle identifier of the application whose menus fill the bar.
    std::optional<std::string> menuBarOwnerBundle() const;
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }

    /// Fires after a launch, quit or activation changed what the bar shows.
    platform::Signal<> changed;
    /// Fires before did-terminate is posted, with the quitting application's process id, so its
    /// status items can be taken away first.
    platform::Signal<int> willTerminate;
    /// Fires after a launch, before did-launch is posted, so its status items exist by then.
    platform::Signal<int> didStart;

private:
    App* findRunning(std::string_view bundleIdentifier);
    void post(std::string_view name, const std::optional<platform::RunningApplication>& app);
    void makeFront(int pid, bool post);
    /// The record of a running process (this program's too), read in place.
    const platform::RunningApplication* recordOf(std::optional<int> pid) const;

    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const noexcept { return std::hash<std::string_view>{}(path); }
    };

    platform::NotificationCenter m_center;
    std::vector<App> m_apps;
    /// Bundle path → the first application installed there. Paths and icons are fixed by `load`;
    /// the inventory asks for an icon per application on every scan.
    std::unordered_map<std::string, size_t, PathHash, std::equal_to<>> m_appByBundlePath;
    /// Index of the application `appByPid` found last.
    mutable std::atomic<size_t> m_lastAppByPid{0};
    platform::RunningApplication m_own;
    std::optional<int> m_front;
    std::optional<int> m_menuBarOwner;
    /// Process ids in activation order, most recent last.
    std::vector<int> m_activationOrder;
    std::vector<std::string> m_openedURLs;
    std::function<void()> m_terminationHandler;
    int m_terminationRequests = 0;
    std::function<void()> m_reopenHandler;
    int m_reopenRequests = 0;
    int m_nextPid = 501;
};

} // namespace tovalin::sim
