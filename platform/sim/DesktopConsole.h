#pragma once

#include "platform/Signal.h"
#include "platform/sim/SimulatedDesktop.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::sim {

/// The headless console: shows the simulated menu bar as text whenever it changes and takes
/// simple commands, one per line. Names with blanks go in double quotes.
///
///   help | bar | click <item> | right-click <item> | drag <item> <to-item> | launch <bundle>
///   quit-app <bundle> | front <bundle> | hotkey <chord> | shortcut <title> | choose <entry> | close
///   quit
///
/// It only turns lines into driver calls; reading standard input and the terminate path belong to
/// the program's entry point.
class DesktopConsole {
public:
    using Print = std::function<void(std::string_view line)>;

    DesktopConsole(SimulatedDesktop& desktop, Print print, std::function<void()> quit);

    /// Runs one of the program's Shortcuts actions by title, as the system's intent machinery
    /// does; false when the program offers none by that title.
    using ShortcutRunner = std::function<bool(std::string_view title)>;
    void setShortcutRunner(ShortcutRunner runner) { m_runShortcut = std::move(runner); }

    /// Prints the bar once (the start of a session).
    void start();
    void handleLine(std::string_view line);

    /// Splits a command line into words; double quotes group words.
    static std::vector<std::string> words(std::string_view line);

private:
    void showBarIfChanged();
    void showBar();
    void say(const std::string& line) { m_print(line); }

    SimulatedDesktop& m_desktop;
    Print m_print;
    std::function<void()> m_quit;
    ShortcutRunner m_runShortcut;
    std::string m_lastBar;
    platform::Subscription m_changed;
    platform::Subscription m_menuOpened;
};

} // namespace tovalin::sim
