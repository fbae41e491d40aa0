#include "app/Diag.h"
#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/ShortcutsActions.h"
#include "app/UpdateWindow.h"
#include "iconshelf/MenuBarAccessController.h"
#include "platform/LogSink.h"
#include "platform/PlistUserDefaults.h"
#include "platform/StandardDescriptors.h"
#include "platform/SystemClock.h"
#include "platform/qt/DesktopViewer.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtPanelDriver.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/sim/DesktopConsole.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "program/AppDelegate.h"
#include "program/AppViews.h"
#include "program/Composition.h"
#include "program/OwnSettingsKeys.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

using namespace tovalin;

namespace {

bool hasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

/// The machine to simulate: the JSON file named by TOVALIN_DESKTOP, else the embedded default.
/// A file that cannot be used is reported and the default stands in.
sim::Scenario loadScenario(platform::LogSink& log)
{
    const char* path = std::getenv("TOVALIN_DESKTOP");
    if (!path || !*path)
        return sim::defaultScenario();
    try {
        return sim::scenarioFromFile(path);
    } catch (const std::exception& error) {
        log.processLog(std::string("Tovalin: ") + error.what() + "; using the default desktop.");
        return sim::defaultScenario();
    }
}

/// Feeds standard input to the console line by line; end of input runs a last line left without
/// a line feed and ends the program.
class StandardInputReader {
public:
    StandardInputReader(sim::DesktopConsole& console, platform::LogSink& log, std::function<void()> atEnd)
        : m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(
            &m_notifier, &QSocketNotifier::activated, &m_notifier, [this, &console, &log, atEnd = std::move(atEnd)] {
                char buffer[4096];
                const auto got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (got <= 0) {
                    m_notifier.setEnabled(false);
                    // A last line without a line feed is a line all the same.
                    if (!m_discarding && !m_pending.empty())
                        console.handleLine(std::exchange(m_pending, std::string()));
                    atEnd();
                    return;
                }
                m_pending.append(buffer, static_cast<size_t>(got));
                if (m_discarding) {
                    // Drop the rest of an over-long line, up to its end.
                    const auto end = m_pending.find('\n');
                    m_pending.erase(0, end == std::string::npos ? m_pending.size() : end + 1);
                    m_discarding = end == std::string::npos;
                }
                if (m_pending.size() > kLongestLine && m_pending.find('\n') == std::string::npos) {
                    // Not a command anyone typed: drop it rather than grow without end.
                    m_pending.clear();
                    m_discarding = true;
                    log.processLog("console: input line too long, ignored");
                }
                for (auto end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
                    const std::string line = m_pending.substr(0, end);
                    m_pending.erase(0, end + 1);
                    console.handleLine(line);
                }
            });
    }

private:
    static constexpr size_t kLongestLine = 64 * 1024;
    QSocketNotifier m_notifier;
    std::string m_pending;
    bool m_discarding = false;
};

/// Qt's own warnings that say nothing about this program on a headless run: the runtime folder a
/// plain shell does not set (Qt then uses its own), and the offscreen platform's lack of raise().
/// Everything else Qt says still reaches standard error, through the program's log so that a
/// stream nobody reads holds nothing back; a fatal message, which ends the process at once, is
/// written directly.
QtMessageHandler qtStandardHandler = nullptr;
platform::LogSink* g_qtMessageLog = nullptr;

void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))
        || message.contains(QStringLiteral("does not support raise()")))
        return;
    if (type != QtFatalMsg && g_qtMessageLog)
        g_qtMessageLog->processLog(qFormatLogMessage(type, context, message).toStdString());
    else if (qtStandardHandler)
        qtStandardHandler(type, context, message);
}

/// How long after the start banner the first opening's once-only work is done ahead, seconds:
/// past the first plan's application and its check, well before anyone reaches for the arrow.
constexpr double kWarmUpDelay = 0.5;

/// What the Icon Shelf's first opening would otherwise do in the click, done in two idle turns
/// after start-up: Qt reads fontconfig's configuration and every installed font (the first text
/// laid out waits for it), then the shelf's content is made, its fonts loaded and its texts laid
/// out. Neither shows anything nor changes what the program does.
void warmUpFirstOpening(platform::MainQueue& queue)
{
    queue.asyncAfter(kWarmUpDelay, [&queue] {
        static_cast<void>(QFontDatabase::families());
        queue.async([] { MenuBarAccessController::shared().prepareContent(); });
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Before any descriptor is opened: a stream the launcher closed leads to /dev/null, so
    // nothing opened later takes its number.
    const platform::ClosedStandardStreams closedStreams = platform::openClosedStandardStreams();
    // Before anything that takes time (the settings file, the scenario): a signal during
    // start-up waits for the terminate path instead of killing the process.
    qt::catchTerminationSignals();
    if (!hasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::StandardStreamsLogSink log;
    g_qtMessageLog = &log;
    qtStandardHandler = qInstallMessageHandler(filterQtMessages);
    // Qt would act on switches of its own (-platform, -reverse, …); the program reads only its
    // own, below, so Qt is given the program's name alone.
    static char fallbackName[] = "tovalin";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    app.setQuitOnLastWindowClosed(false);

    platform::SystemClock clock;
    qt::QtMainQueue mainQueue;
    const auto settingsFile
        = platform::PlistUserDefaults::defaultLocation(std::string(DistributionPolicy::directBundleID));
    platform::PlistUserDefaults defaults(
        settingsFile, [&log](const std::string& message) { log.processLog("Tovalin: " + message); }, &mainQueue,
        nullptr,
        platform::PlistUserDefaults::Options{.ownsKey = isOwnSettingsKey, .takesValue = takesOwnSettingsValue});
    // Start-up stores its first values after the first apply, so the bar is not kept waiting on
    // the disk.
    defaults.holdWrites();

    sim::SimulatedSystemInfo system;
    system.update([&](auto& values) { values.arguments.assign(argv, argv + argc); });
    bool quitting = false;
    // A menu is tracked in place: the Qt event loop keeps running (timers, standard input) until
    // the menu closes or the program is on its way out.
    sim::NestedRunner runNested = [&quitting](const std::function<bool()>& done) {
        while (!done() && !quitting)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The simulated machine keeps other applications' item positions across runs beside the
    // settings, in a file of its own that the program never touches.
    sim::SimulatedDesktop desktop(sim::DesktopHost{mainQueue, clock, defaults, system, runNested, nullptr,
                                      sim::KeptItemPositions::besideSettings(settingsFile),
                                      [&log](std::string_view line) { log.processLog(line); }},
        loadScenario(log));

    PlatformServices services{&mainQueue, &clock, &defaults, &log, &system};
    desktop.provideServices(services);
    qt::QtWindowSystem windows(desktop.screens(), desktop.workspace());
    desktop.attachWindowSystem(&windows.simulated());
    qt::QtPanelDriver panels(desktop, windows);
    qt::QtTextMeasurer textMeasurer;
    services.windowSystem = &windows;
    services.textMeasurer = &textMeasurer;
    Environment environment(services);
    desktop.attachNotificationCenter(&environment.notifications());
    installImplementations(environment);
    installAppViews(environment);
    // The update window follows the update driver from the start, whenever it first shows.
    environment.shared<UpdateWindow>();

    AppDelegate delegate(environment);

    std::unique_ptr<qt::DesktopViewer> viewer;
    std::unique_ptr<sim::DesktopConsole> console;
    std::unique_ptr<StandardInputReader> input;

    // The terminate path: every way out of the program (the console's quit and end of input, the
    // context menu's Quit, a terminating signal, the viewer's close) goes through here, so hidden
    // items always show again, the console shows the bar the process leaves, and the exit banner
    // is the last output.
    auto terminate = [&quitting, &desktop, &delegate, &defaults, &log, &console] {
        if (quitting)
            return;
        quitting = true;
        desktop.menuTracker().close();
        log.holdStandardOutput();
        delegate.applicationWillTerminate();
        desktop.saveKeptPositions();
        // Changes that cannot reach the disk are reported, and the exit status says so.
        const bool saved = defaults.saveBeforeExit();
        if (console)
            console->programEnded();
        log.releaseStandardOutput();
        QCoreApplication::exit(saved ? EXIT_SUCCESS : EXIT_FAILURE);
    };
    qt::onTerminationSignal(terminate);
    desktop.workspace().setReopenHandler([&delegate, &windows] {
        const auto open = windows.windows();
        delegate.applicationShouldHandleReopen(
            std::any_of(open.begin(), open.end(), [](const auto& window) { return window->isVisible(); }));
    });
    desktop.workspace().setTerminationHandler(terminate);

    // Where a display exists the simulated desktop shows itself in the viewer; otherwise as text
    // on a console. Standard output is kept for the program's own banners, so the console talks
    // on standard error.
    if (hasDisplay()) {
        viewer = std::make_unique<qt::DesktopViewer>(desktop, windows, terminate);
        viewer->show();
        log.processLog("Tovalin: showing the simulated desktop in the desktop viewer");
    } else {
        console = std::make_unique<sim::DesktopConsole>(
            desktop, [&log](std::string_view line) { log.processLog(line); }, terminate);
        // The `shortcut` command stands in for the system running one of our Shortcuts actions.
        console->setShortcutRunner([](std::string_view title) { return TovalinShortcuts::run(title); });
        console->setMainQueue(mainQueue);
        console->setPanelDriver(&panels);
        // Started without standard input, the program has no console input to end: it runs
        // until it is told to quit.
        if (!closedStreams.input)
            input = std::make_unique<StandardInputReader>(*console, log, [&console] { console->endOfInput(); });
        console->start();
    }

    // Launching has finished once the run loop turns. A signal caught before then finds nothing
    // to restore: the program leaves without launching.
    mainQueue.async([&delegate, &defaults, &terminate, &quitting, &mainQueue] {
        if (quitting || qt::terminationSignalPending()) {
            terminate();
            return;
        }
        delegate.applicationDidFinishLaunching();
        defaults.releaseWrites();
        warmUpFirstOpening(mainQueue);
    });
    const int status = app.exec();
    desktop.attachNotificationCenter(nullptr);
    // The log outlives the application; what Qt says while it is taken down goes straight out.
    g_qtMessageLog = nullptr;
    return status;
}
