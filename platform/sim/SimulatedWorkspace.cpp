#include "platform/sim/SimulatedWorkspace.h"

#include <algorithm>

namespace tovalin::sim {

using platform::ActivationPolicy;
using platform::RunningApplication;

SimulatedWorkspace::SimulatedWorkspace(platform::MainQueue& mainQueue)
    : m_center(mainQueue)
{
}

void SimulatedWorkspace::load(const Scenario& scenario, RunningApplication own)
{
    m_apps.clear();
    m_appByBundlePath.clear();
    m_activationOrder.clear();
    m_front.reset();
    m_menuBarOwner.reset();
    m_own = std::move(own);
    for (const auto& setup : scenario.apps) {
        App app;
        app.setup = setup;
        // A process without a bundle (a bare helper or command-line tool) has neither an
        // identifier nor a bundle path.
        const bool bundled = !setup.bundleIdentifier.empty();
        if (bundled)
            app.info.bundleIdentifier = setup.bundleIdentifier;
        app.info.localizedName = setup.name;
        app.info.bundlePath = setup.bundlePath || !bundled
            ? setup.bundlePath
            : std::optional<std::string>("/Applications/" + setup.name + ".app");
        app.info.activationPolicy = setup.activationPolicy;
        app.info.icon = setup.icon;
        app.running = setup.running;
        if (app.running)
            app.info.processIdentifier = m_nextPid++;
        if (app.info.bundlePath)
            m_appByBundlePath.emplace(*app.info.bundlePath, m_apps.size());
        m_apps.push_back(std::move(app));
    }
    if (scenario.frontApplication) {
        if (auto* front = findRunning(*scenario.frontApplication))
            makeFront(front->info.processIdentifier, false);
    }
}

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() const
{
    std::vector<RunningApplication> result;
    result.reserve(m_apps.size() + 1);
    for (const auto& app : m_apps) {
        if (app.running)
            result.push_back(app.info);
    }
    result.push_back(m_own);
    return result;
}

std::optional<RunningApplication> SimulatedWorkspace::runningApplication(int processIdentifier) const
{
    const auto* record = recordOf(processIdentifier);
    return record ? std::optional(*record) : std::nullopt;
}

const RunningApplication* SimulatedWorkspace::recordOf(std::optional<int> pid) const
{
    if (!pid)
        return nullptr;
    if (*pid == m_own.processIdentifier)
        return &m_own;
    const auto* app = appByPid(*pid);
    return app ? &app->info : nullptr;
}

std::optional<RunningApplication> SimulatedWorkspace::frontmostApplication() const
{
    const auto* record = recordOf(m_front);
    return record ? std::optional(*record) : std::nullopt;
}

std::optional<RunningApplication> SimulatedWorkspace::menuBarOwningApplication() const
{
    const auto* record = recordOf(m_menuBarOwner);
    return record ? std::optional(*record) : std::nullopt;
}

std::optional<std::string> SimulatedWorkspace::frontmostBundleIdentifier() const
{
    const auto* record = recordOf(m_front);
    return record ? record->bundleIdentifier : std::nullopt;
}

std::optional<int> SimulatedWorkspace::menuBarOwnerProcessIdentifier() const
{
    const auto* record = recordOf(m_menuBarOwner);
    return record ? std::optional(record->processIdentifier) : std::nullopt;
}

std::optional<std::string> SimulatedWorkspace::menuBarOwnerBundle() const
{
    const auto* record = recordOf(m_menuBarOwner);
    return record ? record->bundleIdentifier : std::nullopt;
}

void SimulatedWorkspace::activateCurrentApplication(bool)
{
    if (m_front == m_own.processIdentifier)
        return;
    makeFront(m_own.processIdentifier, true);
}

void SimulatedWorkspace::terminateCurrentApplication()
{
    ++m_terminationRequests;
    if (m_terminationHandler)
        m_terminationHandler();
}

bool SimulatedWorkspace::openURL(std::string_view url)
{
    // Anything with a scheme has a handler on this machine.
    if (url.find(':') == std::string_view::npos)
        return false;
    m_openedURLs.emplace_back(url);
    return true;
}

const SimulatedWorkspace::App* SimulatedWorkspace::app(std::string_view bundleIdentifier) const
{
    for (const auto& app : m_apps) {
        if (!bundleIdentifier.empty() && app.setup.bundleIdentifier == bundleIdentifier)
            return &app;
    }
    return nullptr;
}

bool SimulatedWorkspace::setAccessibility(std::string_view bundleIdentifier, AppAccessibilitySetup setup)
{
    for (auto& app : m_apps) {
        if (!bundleIdentifier.empty() && app.setup.bundleIdentifier == bundleIdentifier) {
            app.setup.accessibility = setup;
            return true;
        }
    }
    return false;
}

bool SimulatedWorkspace::setMenusWidth(std::string_view bundleIdentifier, double width)
{
    for (auto& app : m_apps) {
        if (!bundleIdentifier.empty() && app.setup.bundleIdentifier == bundleIdentifier) {
            app.setup.menusWidth = width;
            changed.emit();
            return true;
        }
    }
    return false;
}

const SimulatedWorkspace::App* SimulatedWorkspace::appByPid(int processIdentifier) const
{
    // Every Accessibility message asks twice for the same application: the last one found is
    // tried first. Running applications never share a process identifier.
    const auto isIt = [&](const App& app) { return app.running && app.info.processIdentifier == processIdentifier; };
    if (const size_t last = m_lastAppByPid.load(std::memory_order_relaxed); last < m_apps.size() && isIt(m_apps[last]))
        return &m_apps[last];
    for (size_t index = 0; index < m_apps.size(); ++index) {
        if (isIt(m_apps[index])) {
            m_lastAppByPid.store(index, std::memory_order_relaxed);
            return &m_apps[index];
        }
    }
    return nullptr;
}

SimulatedWorkspace::App* SimulatedWorkspace::findRunning(std::string_view bundleIdentifier)
{
    for (auto& app : m_apps) {
        if (app.running && !bundleIdentifier.empty() && app.setup.bundleIdentifier == bundleIdentifier)
            return &app;
    }
    return nullptr;
}

void SimulatedWorkspace::post(std::string_view name, const std::optional<RunningApplication>& app)
{
    platform::Notification n{std::string(name), this, {}};
    if (app)
        n.userInfo.emplace(std::string(platform::kWorkspaceApplicationKey), *app);
    m_center.post(n);
}

void SimulatedWorkspace::makeFront(int pid, bool postNotification)
{
    auto info = runningApplication(pid);
    if (!info || info->activationPolicy == ActivationPolicy::prohibited)
        return;
    m_front = pid;
    // An accessory application has no menus of its own: the bar keeps the previous owner's.
    if (info->activationPolicy == ActivationPolicy::regular)
        m_menuBarOwner = pid;
    std::erase(m_activationOrder, pid);
    m_activationOrder.push_back(pid);
    changed.emit();
    if (postNotification)
        post(platform::kWorkspaceDidActivateApplication, info);
}

std::optional<int> SimulatedWorkspace::launch(std::string_view bundleIdentifier)
{
    App* target = nullptr;
    for (auto& app : m_apps) {
        if (!bundleIdentifier.empty() && app.setup.bundleIdentifier == bundleIdentifier) {
            target = &app;
            break;
        }
    }
    if (!target || target->running)
        return std::nullopt;
    target->running = true;
    target->info.isTerminated = false;
    target->info.processIdentifier = m_nextPid++;
    const int pid = target->info.processIdentifier;
    const bool activates
        = target->setup.activatesOnLaunch && target->setup.activationPolicy == ActivationPolicy::regular;
    didStart.emit(pid);
    changed.emit();
    post(platform::kWorkspaceDidLaunchApplication, runningApplication(pid));
    if (activates)
        makeFront(pid, true);
    return pid;
}

bool SimulatedWorkspace::terminate(std::string_view bundleIdentifier)
{
    App* target = findRunning(bundleIdentifier);
    if (!target)
        return false;
    const int pid = target->info.processIdentifier;
    willTerminate.emit(pid);
    target->running = false;
    target->info.isTerminated = true;
    RunningApplication gone = target->info;
    std::erase(m_activationOrder, pid);
    const bool wasFront = m_front == pid;
    if (m_menuBarOwner == pid) {
        m_menuBarOwner.reset();
        for (auto it = m_activationOrder.rbegin(); it != m_activationOrder.rend(); ++it) {
            auto info = runningApplication(*it);
            if (info && info->activationPolicy == ActivationPolicy::regular) {
                m_menuBarOwner = *it;
                break;
            }
        }
    }
    if (wasFront)
        m_front.reset();
    changed.emit();
    post(platform::kWorkspaceDidTerminateApplication, gone);
    if (wasFront && !m_activationOrder.empty())
        makeFront(m_activationOrder.back(), true);
    return true;
}

bool SimulatedWorkspace::activate(std::string_view bundleIdentifier)
{
    if (m_own.bundleIdentifier && *m_own.bundleIdentifier == bundleIdentifier) {
        activateCurrentApplication(true);
        return true;
    }
    App* target = findRunning(bundleIdentifier);
    if (!target || target->setup.activationPolicy == ActivationPolicy::prohibited)
        return false;
    if (m_front != target->info.processIdentifier)
        makeFront(target->info.processIdentifier, true);
    return true;
}

void SimulatedWorkspace::postDidWake()
{
    post(platform::kWorkspaceDidWake, std::nullopt);
}

void SimulatedWorkspace::postActiveSpaceDidChange()
{
    post(platform::kWorkspaceActiveSpaceDidChange, std::nullopt);
}

std::optional<std::string> SimulatedWorkspace::iconForFile(std::string_view path) const
{
    auto iconOf = [](const platform::RunningApplication& app) {
        return app.icon ? *app.icon : std::string(platform::kGenericApplicationIcon);
    };
    if (auto it = m_appByBundlePath.find(path); it != m_appByBundlePath.end())
        return iconOf(m_apps[it->second].info);
    if (m_own.bundlePath && *m_own.bundlePath == path)
        return iconOf(m_own);
    return std::nullopt;
}

void SimulatedWorkspace::requestReopen()
{
    ++m_reopenRequests;
    if (m_reopenHandler)
        m_reopenHandler();
}

} // namespace tovalin::sim
