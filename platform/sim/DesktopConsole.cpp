#include "platform/sim/DesktopConsole.h"

#include "platform/sim/KeyChord.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace tovalin::sim {

namespace {

constexpr const char* kHelp
    = "commands:\n"
      "  bar                      show the menu bar\n"
      "  click <item>             click a status item (autosave name, app name or label)\n"
      "  right-click <item>       right-click a status item\n"
      "  drag <item> <to-item>    command-drag an item onto another\n"
      "  launch <bundle>          start an installed application\n"
      "  quit-app <bundle>        quit an application\n"
      "  front <bundle>           bring an application to the front\n"
      "  menus <x>                the front application's menus end at x (as after ▸ on the bar)\n"
      "  hotkey <chord>           press a key chord, e.g. cmd+opt+shift+b\n"
      "  shortcut <title>         run a Shortcuts action, e.g. shortcut \"Show All Icons\"\n"
      "  choose <entry>           choose an entry of the open menu\n"
      "  close                    close the open menu (this program's or another's)\n"
      "  screen [list]            list the displays (index, size, origin)\n"
      "  screen add <w>x<h> [side] connect a display right|left|above|below the others\n"
      "  screen remove <index>    disconnect a display (the last one too)\n"
      "  screen move <index> <side> rearrange a display\n"
      "  defaults [<prefix>]      print Tovalin's stored settings under a key prefix\n"
      "  windows                  list Tovalin's open windows and panels with what they show\n"
      "  press <text>             press a control of a window by its text, e.g. press Close\n"
      "                           (an Icon Shelf item by its name as windows lists it; a menu\n"
      "                           button lists its entries as ▾ a | b, pressed by their texts;\n"
      "                           a text field, listed as [field name: text], takes the keys)\n"
      "  type <text>              type into the focused text field\n"
      "  key <name>               press a key: return, escape, tab, up, down, left, right, ...\n"
      "  pointer <x> <y>          move the pointer (points from the primary screen's bottom-left)\n"
      "  reopen                   open Tovalin again while it runs (as from the Finder)\n"
      "  wait <seconds>           let the program run before the next line (0 to 600)\n"
      "  quit                     quit Tovalin\n"
      "  # <text>                 a comment (scripts say what they do)\n"
      "\n"
      "the bar, one line per screen:\n"
      "  <screen> <w>x<h> | <front app> ▸<x where its menus end> | <items, left to right> | <system items>\n"
      "  an item shows as name[width]; a mark after the width says why it cannot be seen:\n"
      "  notch (behind the camera notch), off (pushed off the bar), ejected (too long),\n"
      "  hidden (invisible or left out by the allow-list). \"gave way\": the menus made room\n"
      "  for an over-long item. [menu: ...] is an open menu.";

// Longer pauses are typing mistakes rather than scripts.
constexpr double kLongestWait = 600;

// A window shows what a line did within a few turns of the run loop (the change, its drawing,
// the focus that follows); a line that acts on a window waits this long after the last line that
// did something.
constexpr double kCatchUp = 0.05;

// Lines that read or work this program's windows.
bool actsOnWindow(std::string_view line)
{
    const auto w = DesktopConsole::words(line);
    return !w.empty() && (w[0] == "press" || w[0] == "type" || w[0] == "key" || w[0] == "windows");
}

// Lines that only print what is there: nothing they do needs catching up with.
bool onlyReads(std::string_view line)
{
    const auto w = DesktopConsole::words(line);
    return !w.empty() && (w[0] == "help" || w[0] == "bar" || w[0] == "windows" || w[0] == "defaults");
}

// Whole numbers without a fraction, others with one decimal.
std::string formatNumber(double value)
{
    char buffer[32];
    const double rounded = std::round(value);
    if (std::fabs(value - rounded) < 1e-9)
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// A finite number written in full, whatever the process locale says the decimal mark is.
bool readNumber(const std::string& text, double& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

} // namespace

DesktopConsole::DesktopConsole(SimulatedDesktop& desktop, Print print, std::function<void()> quit)
    : m_desktop(desktop)
    , m_print(std::move(print))
    , m_quit(std::move(quit))
{
    m_changed = m_desktop.changed.connect([this] { showBarIfChanged(); });
    m_menuOpened = m_desktop.menuTracker().menuOpened.connect([this](const platform::Menu& menu) {
        std::string line = "menu open (choose <entry> or close):";
        for (const auto& item : menu.items())
            line += item.isSeparator ? std::string(" ---") : " [" + item.title + "]";
        say(line);
    });
}

void DesktopConsole::start()
{
    showBar();
}

void DesktopConsole::showBar()
{
    m_lastBar = m_desktop.menuBarText();
    say(m_lastBar);
}

void DesktopConsole::showBarIfChanged()
{
    // Written once: with thousands of items the bar's text costs milliseconds.
    std::string bar = m_desktop.menuBarText();
    if (bar == m_lastBar)
        return;
    m_lastBar = std::move(bar);
    say(m_lastBar);
}

std::vector<std::string> DesktopConsole::words(std::string_view line)
{
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any)
                out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        out.push_back(word);
    return out;
}

void DesktopConsole::handleLine(std::string_view line)
{
    // Lines keep their order: while a wait holds lines back, later ones queue behind them.
    if (m_waiting || !m_held.empty() || (m_catchingUp && actsOnWindow(line))) {
        m_held.emplace_back(line);
        return;
    }
    runLine(line);
}

void DesktopConsole::runLine(std::string_view line)
{
    // A line that only reads leaves nothing to catch up with: a reading polled between two
    // presses does not hold the second one back.
    if (!m_queue || onlyReads(line)) {
        run(line);
        showCommandLayout();
        return;
    }
    // Set before the line runs: one that tracks a menu in place runs the run loop meanwhile.
    m_catchingUp = true;
    m_catchUp.cancel();
    run(line);
    showCommandLayout();
    m_catchUp.replace(m_queue->asyncAfter(kCatchUp, [this, token = m_liveness.token()] {
        if (!token.alive())
            return;
        m_catchingUp = false;
        runHeldLines();
    }));
}

void DesktopConsole::showCommandLayout()
{
    // The bar lays out a command's changes together at the end of the turn; a console shows
    // them as the command's own result, as it did when each change was laid out at once.
    m_desktop.statusBar().showPendingLayout();
}

void DesktopConsole::endOfInput()
{
    m_inputEnded = true;
    if (!m_waiting && m_held.empty() && !m_catchingUp)
        quit();
}

void DesktopConsole::wait(const std::string& text)
{
    // from_chars reads "0.5" whatever the process locale says the decimal mark is.
    double seconds = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0
        || seconds > kLongestWait) {
        say("cannot wait " + text + ": give seconds from 0 to 600");
        return;
    }
    if (!m_queue) {
        say("wait: not available here");
        return;
    }
    m_waiting = true;
    m_waitEnd.replace(m_queue->asyncAfter(seconds, [this, token = m_liveness.token()] {
        if (!token.alive())
            return;
        m_waiting = false;
        runHeldLines();
    }));
}

void DesktopConsole::showWindows()
{
    if (!m_panels) {
        say("windows: no windows here");
        return;
    }
    const auto windows = m_panels->windows();
    if (windows.empty()) {
        say("no windows are open");
        return;
    }
    for (const auto& window : windows) {
        const auto& f = window.frame;
        std::string line = "\"" + window.name + "\" at " + formatNumber(f.minX()) + "," + formatNumber(f.minY()) + " "
            + formatNumber(f.width()) + "x" + formatNumber(f.height()) + (window.isKey ? " (key)" : "") + ":";
        for (const auto& text : window.texts)
            line += " " + text;
        say(line);
    }
}

void DesktopConsole::movePointer(const std::string& xText, const std::string& yText)
{
    double x = 0;
    double y = 0;
    if (!readNumber(xText, x) || !readNumber(yText, y)) {
        say("cannot move the pointer to " + xText + " " + yText + ": give two numbers");
        return;
    }
    m_desktop.movePointer(platform::Point{x, y});
    say("pointer at " + formatNumber(x) + "," + formatNumber(y));
}

void DesktopConsole::setMenusEnd(const std::string& xText)
{
    // The application whose menus the bar shows: the front one, or the one before an agent came
    // to the front.
    const auto owner = m_desktop.workspace().menuBarOwningApplication();
    const auto screen = m_desktop.screens().statusItemScreen();
    if (!owner || !owner->bundleIdentifier || !screen) {
        say("menus: no application shows its menus on the bar");
        return;
    }
    const double width = screen->frame.width();
    double x = 0;
    if (!readNumber(xText, x) || x < 0 || x > width) {
        say("cannot end the menus at " + xText + ": give a point from 0 to " + formatNumber(width));
        return;
    }
    // Measured from the screen's left edge, system menu included, as the bar shows it.
    m_desktop.setMenusWidth(*owner->bundleIdentifier, x);
    say(owner->localizedName.value_or(*owner->bundleIdentifier) + " menus end at " + formatNumber(x));
}

void DesktopConsole::quit()
{
    m_quit();
    programEnded();
}

void DesktopConsole::programEnded()
{
    // The program's process ends here and the system takes its items off the bar; the run loop
    // stops too, so the bar's last layout is committed now to be shown.
    m_desktop.statusBar().removeItemsOf(m_desktop.workspace().currentApplication().processIdentifier);
    m_desktop.settle();
    showBarIfChanged();
}

void DesktopConsole::runHeldLines()
{
    if (m_waiting)
        return;
    if (m_held.empty()) {
        // Once, when the last line's catch-up is over.
        if (m_inputEnded && !m_catchingUp)
            quit();
        return;
    }
    // The catch-up runs the lines again once it is over.
    if (m_catchingUp && actsOnWindow(m_held.front()))
        return;
    const std::string line = std::move(m_held.front());
    m_held.pop_front();
    // Each held line gets its own turn of the run loop, queued before the line runs: a line
    // that opens a menu tracks it in place, and the next line (say `choose`) must still come,
    // so the turn is one that runs while a menu is tracked.
    m_queue->asyncAfter(0, [this, token = m_liveness.token()] {
        if (token.alive())
            runHeldLines();
    });
    runLine(line);
}

void DesktopConsole::run(std::string_view line)
{
    const auto w = words(line);
    // A line starting with # is a script's comment.
    if (w.empty() || w[0].front() == '#')
        return;
    const std::string& command = w[0];
    auto needs = [&](size_t count, const char* usage) {
        if (w.size() == count + 1)
            return true;
        say(std::string("usage: ") + usage);
        return false;
    };

    if (command == "help") {
        say(kHelp);
    } else if (command == "bar") {
        showBar();
    } else if (command == "click" || command == "right-click") {
        if (!needs(1, command == "click" ? "click <item>" : "right-click <item>"))
            return;
        const bool ok = command == "click" ? m_desktop.click(w[1]) : m_desktop.rightClick(w[1]);
        if (!ok)
            say("cannot click " + w[1] + ": no such item on the bar, or it cannot be seen");
    } else if (command == "drag") {
        if (!needs(2, "drag <item> <to-item>"))
            return;
        if (!m_desktop.commandDrag(w[1], w[2]))
            say("cannot drag " + w[1] + " onto " + w[2]);
    } else if (command == "launch") {
        if (needs(1, "launch <bundle>") && !m_desktop.launch(w[1]))
            say("cannot launch " + w[1] + ": not installed or already running");
    } else if (command == "quit-app") {
        if (needs(1, "quit-app <bundle>") && !m_desktop.quit(w[1]))
            say("cannot quit " + w[1] + ": not running");
    } else if (command == "front") {
        if (needs(1, "front <bundle>") && !m_desktop.activate(w[1]))
            say("cannot bring " + w[1] + " to the front");
    } else if (command == "menus") {
        if (needs(1, "menus <x>"))
            setMenusEnd(w[1]);
    } else if (command == "hotkey") {
        if (!needs(1, "hotkey <chord>"))
            return;
        auto chord = parseKeyChord(w[1]);
        if (!chord) {
            say("cannot read the chord " + w[1]);
            return;
        }
        if (!m_desktop.input().hasKeyChordInterceptor())
            say("hot keys: not available yet (the key goes to the front application)");
        m_desktop.pressKeyChord(w[1]);
        say("pressed " + describeKeyChord(*chord));
    } else if (command == "shortcut") {
        if (!needs(1, "shortcut <title>"))
            return;
        if (!m_runShortcut)
            say("shortcuts: not available (no program offers any)");
        else if (!m_runShortcut(w[1]))
            say("no shortcut titled " + w[1]);
        else
            say("ran shortcut " + w[1]);
    } else if (command == "choose") {
        if (needs(1, "choose <entry>") && !m_desktop.menuTracker().choose(w[1]))
            say("no open menu has an entry " + w[1]);
    } else if (command == "close") {
        // Whatever menu is open: this program's, or another application's opened from the shelf.
        m_desktop.menuTracker().close();
        m_desktop.closeForeignMenu();
    } else if (command == "screen") {
        screenCommand(w);
    } else if (command == "defaults") {
        if (w.size() <= 2)
            printDefaults(w.size() == 2 ? w[1] : "");
        else
            say("usage: defaults [<key prefix>]");
    } else if (command == "windows") {
        if (needs(0, "windows"))
            showWindows();
    } else if (command == "press") {
        if (!needs(1, "press <text>"))
            return;
        if (!m_panels)
            say("press: no windows here");
        else if (!m_panels->press(w[1]))
            say("nothing open shows a control " + w[1] + " (type windows)");
    } else if (command == "type") {
        if (!needs(1, "type <text>"))
            return;
        if (!m_panels || !m_panels->type(w[1]))
            say("type: no text field has the keyboard focus");
    } else if (command == "key") {
        if (!needs(1, "key <name>"))
            return;
        if (!parseKeyChord(w[1]))
            say("cannot read the key " + w[1] + " (try return, escape, tab, up, down, left, right)");
        else
            m_desktop.pressKeyChord(w[1]);
    } else if (command == "pointer") {
        if (needs(2, "pointer <x> <y>"))
            movePointer(w[1], w[2]);
    } else if (command == "reopen") {
        if (needs(0, "reopen"))
            m_desktop.reopen();
    } else if (command == "wait") {
        if (needs(1, "wait <seconds>"))
            wait(w[1]);
    } else if (command == "quit") {
        quit();
    } else {
        say("unknown command " + command + " (type help)");
    }
}

} // namespace tovalin::sim
