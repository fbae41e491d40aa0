#include "tests/soak/SoakWorld.h"

#include "calibration/FoldedZoneMembers.h"

#include "app/SettingsKeys.h"
#include "program/Composition.h"

#include <tuple>
#include <utility>

namespace tovalin::soak {

namespace {

constexpr size_t kRecentLines = 400;

sim::AppSetup accessoryApp(std::string bundleID, std::string name, double width, bool running)
{
    sim::AppSetup app;
    app.bundleIdentifier = std::move(bundleID);
    app.name = std::move(name);
    app.activationPolicy = platform::ActivationPolicy::accessory;
    app.running = running;
    sim::ItemSetup item;
    item.autosaveName = "Item-0";
    item.width = width;
    item.menu = {"Open", "Quit"};
    app.items = {item};
    return app;
}

/// What an earlier run left on the laptop: the coach done and the laptop's own bar measured
/// beside Files' menus (the length and gap its search settles on, the gap wider by the second
/// items of two-zone applications), so a start lays the fold out from them and only a new
/// arrangement of displays is searched.
void onboardAndMeasureTheLaptop(sim::Scenario& scenario, bool twoZoneApplications)
{
    auto& stored = scenario.ownDefaults;
    stored[std::string(SettingsKeys::onboardingFinished.name)] = platform::PropertyValue(true);
    stored[std::string(SettingsKeys::cliffScreen.name)] = platform::PropertyValue(std::string("1512x982@0,0"));
    stored[std::string(SettingsKeys::cliffLength.name)] = platform::PropertyValue(718.0);
    stored[std::string(SettingsKeys::cliffGap.name)] = platform::PropertyValue(twoZoneApplications ? 68.0 : 38.0);
    // The applications that first run read between the separators, as it keeps them.
    stored[std::string(SettingsKeys::dividerDistance.name)]
        = platform::PropertyValue(platform::PropertyValue::Dictionary{{std::string(FoldedZoneMembers::membersField),
            platform::PropertyValue::stringArray({"com.example.clipboard", "com.example.clouddrive",
                "com.example.musicmini", "com.example.vault", "com.example.weather"})}});
}

} // namespace

void RecentLog::write(std::string_view, std::string_view category, std::string_view text)
{
    keep("[" + std::string(category) + "] " + std::string(text));
}

void RecentLog::processLog(std::string_view line)
{
    keep(std::string(line));
}

void RecentLog::standardOutput(std::string_view line)
{
    keep("stdout: " + std::string(line));
}

void RecentLog::copyTo(std::ostream* copy)
{
    std::lock_guard lock(m_mutex);
    m_copy = copy;
}

void RecentLog::keep(std::string line)
{
    std::lock_guard lock(m_mutex);
    ++m_count;
    if (m_copy)
        *m_copy << line << '\n';
    m_recent.push_back(std::move(line));
    if (m_recent.size() > kRecentLines)
        m_recent.pop_front();
}

uint64_t RecentLog::count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

std::vector<std::string> RecentLog::recent() const
{
    std::lock_guard lock(m_mutex);
    return {m_recent.begin(), m_recent.end()};
}

const std::vector<sim::AppSetup>& visitingApplications()
{
    static const std::vector<sim::AppSetup> visitors = [] {
        std::vector<sim::AppSetup> apps;
        // Right of the fold, left of it beside the folded items, and beyond the divider.
        for (const auto& [bundle, name, position] : {std::tuple{"com.example.visitor.pin", "Pinned Visitor", 2.5},
                 std::tuple{"com.example.visitor.fold", "Folded Visitor", 4.5},
                 std::tuple{"com.example.visitor.hide", "Hidden Visitor", 11.5}}) {
            auto app = accessoryApp(bundle, name, 22, true);
            app.items.front().position = position;
            apps.push_back(std::move(app));
        }
        return apps;
    }();
    return visitors;
}

sim::Scenario soakScenario(bool firstStart, bool menuBarFramework, bool twoZoneApplications, bool onboardedLaterStart)
{
    auto scenario = sim::defaultScenario();
    if (firstStart)
        scenario.ownDefaults.clear();
    else if (onboardedLaterStart)
        onboardAndMeasureTheLaptop(scenario, twoZoneApplications);
    scenario.menuBarFramework.present = menuBarFramework;
    // Mail's menus reach far right, as with a document open, so switching between it and the
    // short-menu applications moves where the menus end.
    for (auto& app : scenario.apps)
        if (app.bundleIdentifier == "com.example.mail")
            app.menusWidth = 900;

    // Names and identifiers that must stay text: format directives, control characters, a
    // direction override, path pieces, and a name far longer than any bar.
    scenario.apps.push_back(accessoryApp("com.example.%n%s.format", "%@ %d %n %s\n\t\x1b[31m", 30, true));
    scenario.apps.push_back(accessoryApp("com.example/../../etc.passwd", "\u202Egnp.exe", 26, false));
    scenario.apps.push_back(accessoryApp("COM.EXAMPLE.Shouting", std::string(300, 'W'), 40, false));
    auto hung = accessoryApp("com.example.hung", "Hung Helper", 24, false);
    hung.accessibility.hung = true;
    scenario.apps.push_back(hung);
    auto slow = accessoryApp("com.example.slow", "Slow Helper", 24, true);
    slow.accessibility.latency = 2.5;
    scenario.apps.push_back(slow);
    // A regular application that activates on launch, and a process without a bundle.
    sim::AppSetup editor;
    editor.bundleIdentifier = "com.example.editor";
    editor.name = "Editor";
    editor.running = false;
    editor.menus = {"Editor", "File", "Edit", "Format", "View", "Window", "Help"};
    scenario.apps.push_back(editor);
    scenario.apps.push_back(accessoryApp("", "bare-daemon", 20, true));
    if (twoZoneApplications) {
        // One application with an item each side of the divider, one each side of the fold.
        for (auto& app : scenario.apps) {
            sim::ItemSetup second;
            second.autosaveName = "Item-1";
            if (app.bundleIdentifier == "com.example.weather") {
                second.width = 40;
                second.label = "Rain";
                second.position = 12.5;
            } else if (app.bundleIdentifier == "com.example.clipboard") {
                second.label = "Clip";
                second.position = 2.5;
            } else {
                continue;
            }
            app.items.push_back(second);
        }
    }
    return scenario;
}

namespace {

sim::DesktopHost desktopHost(sim::VirtualRunLoop& loop, platform::UserDefaults& defaults,
    sim::SimulatedSystemInfo& system, const std::filesystem::path& keptPositions, RecentLog& log)
{
    auto host = sim::DesktopHost::onVirtualLoop(loop, defaults, system);
    host.keptPositionsFile = keptPositions;
    host.reportKept = [&log](std::string_view line) { log.processLog(line); };
    return host;
}

} // namespace

SoakWorld::SoakWorld(
    sim::Scenario scenario, const std::filesystem::path& settingsFile, const std::filesystem::path& keptPositions)
    : defaults(
        settingsFile, [this](const std::string& message) { settingsReports.push_back(message); }, &loop, &loop)
    , desktop(desktopHost(loop, defaults, system, keptPositions, log), std::move(scenario))
    , windows(desktop.screens(), desktop.workspace())
{
    desktop.attachWindowSystem(&windows);
    compose();
}

SoakWorld::~SoakWorld()
{
    desktop.menuTracker().close();
    decompose();
    desktop.attachWindowSystem(nullptr);
}

void SoakWorld::compose()
{
    PlatformServices services{&loop, &loop, &defaults, &log, &system};
    desktop.provideServices(services);
    services.windowSystem = &windows;
    services.textMeasurer = &text;
    env = std::make_unique<Environment>(services);
    desktop.attachNotificationCenter(&env->notifications());
    installImplementations(*env);
    delegate = std::make_unique<AppDelegate>(*env);
    desktop.workspace().setReopenHandler([this] { delegate->applicationShouldHandleReopen(false); });
}

void SoakWorld::decompose()
{
    desktop.workspace().setReopenHandler({});
    delegate.reset();
    desktop.attachNotificationCenter(nullptr);
    env.reset();
}

void SoakWorld::restart(sim::Scenario scenario)
{
    terminate();
    decompose();
    desktop.saveKeptPositions();
    desktop.load(std::move(scenario));
    compose();
    start();
}

void SoakWorld::start()
{
    programRunning = true;
    delegate->applicationDidFinishLaunching();
    wait(4);
}

void SoakWorld::terminate()
{
    desktop.menuTracker().close();
    programRunning = false;
    delegate->applicationWillTerminate();
    loop.runUntilIdle();
    defaults.flush();
}

void SoakWorld::wait(double seconds)
{
    loop.advance(seconds);
    desktop.settle();
}

} // namespace tovalin::soak
