#pragma once

#include "platform/Liveness.h"
#include "platform/MainQueue.h"
#include "platform/Signal.h"
#include "platform/WorkItem.h"
#include "platform/sim/PanelDriver.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/TerminalText.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::sim {

/// The headless console: shows the simulated menu bar as text whenever it changes and takes
/// simple commands, one per line. Names with blanks go in double quotes.
///
///   help | bar | click <item> | right-click <item> | drag <item> <to-item> | launch <bundle>
///   quit-app <bundle> | front <bundle> | menus <x> | hotkey <chord> | shortcut <title> | choose <entry> | close
///   screen [list|add|remove|move ...] | defaults [<key prefix>]
///   windows | press <text> | type <text> | key <name> | pointer <x> <y> | reopen
///   wait <seconds> | quit
///
/// It only turns lines into driver calls; reading standard input and the terminate path belong to
/// the program's entry point. `wait` holds back the lines that follow it (a piped script would
/// otherwise run to its end before the program has done anything), so the end of input is told
/// to the console too, and quits only once every held line has run. A line that acts on a window
/// (`press`, `type`, `key`, `windows`) also waits until the window has shown what the line before
/// it did.
class DesktopConsole {
public:
    using Print = std::function<void(std::string_view line)>;

    DesktopConsole(SimulatedDesktop& desktop, Print print, std::function<void()> quit);

    /// Runs one of the program's Shortcuts actions by title, as the system's intent machinery
    /// does; false when the program offers none by that title.
    using ShortcutRunner = std::function<bool(std::string_view title)>;
    void setShortcutRunner(ShortcutRunner runner) { m_runShortcut = std::move(runner); }

    /// What shows this program's windows; without it, `windows`, `press` and `type` are refused.
    void setPanelDriver(PanelDriver* driver) { m_panels = driver; }

    /// The queue `wait` resumes on; without one, `wait` is refused.
    void setMainQueue(platform::MainQueue& queue) { m_queue = &queue; }

    /// Prints the bar once (the start of a session).
    void start();
    void handleLine(std::string_view line);
    /// No more lines will come: quits now, or after the lines a `wait` holds back.
    void endOfInput();
    /// The program's terminate path has run, whichever way out it took: shows the bar as the
    /// process leaves it, without the program's own items.
    void programEnded();

    /// Splits a command line into words; double quotes group words.
    static std::vector<std::string> words(std::string_view line);

private:
    /// Runs a line now; the lines after it that act on a window wait until the window caught up.
    void runLine(std::string_view line);
    void run(std::string_view line);
    void wait(const std::string& seconds);
    void screenCommand(const std::vector<std::string>& words);
    void listScreens();
    void printDefaults(std::string_view prefix);
    void showWindows();
    void movePointer(const std::string& x, const std::string& y);
    void setMenusEnd(const std::string& x);
    void runHeldLines();
    /// Quits the program, then shows the bar as the quit left it.
    void quit();
    void showBarIfChanged();
    void showCommandLayout();
    void showBar();
    void say(const std::string& line) { m_print(terminalSafe(line)); }

    SimulatedDesktop& m_desktop;
    Print m_print;
    std::function<void()> m_quit;
    ShortcutRunner m_runShortcut;
    PanelDriver* m_panels = nullptr;
    std::string m_lastBar;
    platform::MainQueue* m_queue = nullptr;
    platform::WorkSlot m_waitEnd;
    bool m_waiting = false;
    platform::WorkSlot m_catchUp;
    bool m_catchingUp = false;
    bool m_inputEnded = false;
    std::deque<std::string> m_held;
    platform::Liveness m_liveness;
    platform::Subscription m_changed;
    platform::Subscription m_menuOpened;
};

} // namespace tovalin::sim
