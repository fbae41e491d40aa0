/*
 * Starts the Qt application, builds the platform services on the stack, hands their addresses to
 * the Environment and runs the event loop until quit. The services are declared before the
 * Environment, so they are destroyed after it.
 */
#include "app/Diag.h"
#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "platform/LogSink.h"
#include "platform/PlistUserDefaults.h"
#include "platform/SystemClock.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/TerminationSignals.h"

#include <QApplication>

#include <cstdlib>

using namespace tovalin;

namespace {

bool hasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed. A
    // value already in the environment wins.
    if (!hasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Otherwise Qt would end the program when its last window closes.
    app.setQuitOnLastWindowClosed(false);

    platform::StandardStreamsLogSink log;
    platform::SystemClock clock;
    qt::QtMainQueue mainQueue;
    platform::PlistUserDefaults defaults(
        platform::PlistUserDefaults::defaultLocation(std::string(DistributionPolicy::directBundleID)),
        [&log](const std::string& message) { log.processLog("Tovalin: " + message); });

    sim::SimulatedSystemInfo system;
    Environment environment(PlatformServices{&mainQueue, &clock, &defaults, &log, &system});

    // The terminate path: every way out of the program goes through here.
    auto terminate = [] { QCoreApplication::quit(); };
    qt::onTerminationSignal(terminate);

    return app.exec();
}
