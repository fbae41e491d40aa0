#pragma once

#include "platform/qt/QtPanelDriver.h"
#include "platform/sim/DesktopConsole.h"
#include "program/AppDelegate.h"
#include "tests/qt/QtFixture.h"

#include <string>
#include <vector>

namespace tovalin::testing {

/// The whole program with its views on the default laptop, driven through the console that
/// `scripts/run` reads, on the virtual clock; what the console prints is kept.
class ConsoleFixture : public QtFixture {
protected:
    /// Plays the lines as a pipe would: every line at once, then the end of input; the console's
    /// waits hold the later lines back while virtual time runs.
    void play(const std::vector<std::string>& lines)
    {
        desktop.attachWindowSystem(&windows.simulated());
        desktop.workspace().setReopenHandler([this] { delegate.applicationShouldHandleReopen(false); });
        delegate.applicationDidFinishLaunching();
        console.setMainQueue(loop);
        console.setPanelDriver(&panels);
        console.start();
        for (const auto& line : lines)
            console.handleLine(line);
        console.endOfInput();
        for (int step = 0; step < 6000 && !quit; ++step) {
            loop.advance(0.1);
            processEvents();
        }
    }

    /// The last menu-bar line printed before `beforeAt` (the whole output by default).
    std::string lastBar(size_t beforeAt = std::string::npos) const
    {
        const auto at = printed.rfind("Built-in Retina Display", beforeAt);
        return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
    }

    std::string printed;
    bool quit = false;
    AppDelegate delegate{env};
    qt::QtPanelDriver panels{desktop, windows};
    sim::DesktopConsole console{desktop, [this](std::string_view line) { printed += std::string(line) + "\n"; },
        [this] {
            quit = true;
            delegate.applicationWillTerminate();
        }};
};

} // namespace tovalin::testing
