#pragma once

#include "iconshelf/ExternalMenuAccessSession.h"
#include "tests/iconshelf/ShelfDesktop.h"

#include <optional>
#include <string>
#include <vector>

namespace tovalin::testing {

/// The shelf's desktop with applications whose items open menus, and a way to run one item action
/// to its end while recording what the caller saw.
class MenuActionDesktop : public ShelfDesktop {
protected:
    /// An item with a two-entry menu, offering `actions`.
    static sim::ItemSetup menuItem(std::string autosaveName, std::vector<std::string> actions,
        sim::AXActionSetup press = {}, sim::AXActionSetup showMenu = {})
    {
        auto setup = item(std::move(autosaveName), "Status");
        setup.width = 22;
        setup.menu = {"Open", "Quit"};
        setup.accessibility.actions = std::move(actions);
        setup.accessibility.press = press;
        setup.accessibility.showMenu = showMenu;
        return setup;
    }

    /// The scanned item of the application named `appName`.
    AccessibleStatusItem scanned(std::string_view appName)
    {
        for (const auto& i : model().items())
            if (i.entry.appName == appName)
                return i;
        ADD_FAILURE() << "no item of " << appName;
        return {};
    }

    struct Run {
        std::optional<bool> accepted;
        int answers = 0;
        int goAheads = 0;
        /// Virtual seconds from `perform` to the answer.
        double seconds = -1;
    };

    /// Starts the action; `goAhead` answers the hand-off (a session is made when it says yes).
    void start(const AccessibleStatusItem& target, Run& run, bool goAhead = true)
    {
        const double begun = loop.uptime();
        model().perform(
            target,
            [this, &run, goAhead](const platform::AXElement& element) {
                ++run.goAheads;
                if (goAhead)
                    session = std::make_unique<ExternalMenuAccessSession>(env, element, [this] { ++sessionEnds; });
                return goAhead;
            },
            [this, &run, begun](bool accepted) {
                ++run.answers;
                run.accepted = accepted;
                run.seconds = loop.uptime() - begun;
            });
    }

    /// Runs virtual time in small steps until the action answered (or `limit` seconds passed).
    void finish(const Run& run, double limit = 10)
    {
        const double begun = loop.uptime();
        loop.advance(0);
        while (run.answers == 0 && loop.uptime() - begun < limit)
            loop.advance(0.005);
    }

    Run act(const AccessibleStatusItem& target, bool goAhead = true)
    {
        Run run;
        start(target, run, goAhead);
        finish(run);
        return run;
    }

    /// The item action's own log lines, in order.
    std::vector<std::string> actionLines() const
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines("menubar"))
            if (line.find("iconShelf attempt") != std::string::npos
                || line.find("iconShelf action") != std::string::npos
                || line.find("iconShelf nativeClick") != std::string::npos)
                out.push_back(line);
        return out;
    }

    int sessionEnds = 0;
    std::unique_ptr<ExternalMenuAccessSession> session;
};

} // namespace tovalin::testing
