#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::sim {

/// What one Accessibility action ("AXPress" or "AXShowMenu") on an item does.
struct AXActionSetup {
    /// Whether the item's menu opens (an item without a menu has none to open: a toggle-type item
    /// answers 0 and nothing shows).
    bool opensMenu = true;
    /// What the call answers: 0, -25204 (could not finish; with `opensMenu` the menu opened
    /// all the same), -25206 (not supported) or any other Accessibility error.
    int result = 0;
};

/// How one status item looks to Accessibility. Absent texts have no value ("AXTitle" reads as
/// -25212); the description defaults to the item's label, else its application's name.
struct ItemAccessibilitySetup {
    /// Listed among the extras bar's "AXChildren".
    bool exposed = true;
    std::string role = "AXMenuBarItem";
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> help;
    std::optional<std::string> identifier;
    /// The action names it offers, in order.
    std::vector<std::string> actions{"AXPress"};
    AXActionSetup press;
    AXActionSetup showMenu;
    /// The opened menu's role: "AXMenu", or "AXPopover" for a window-style panel.
    std::string menuRole = "AXMenu";
    /// Whether the opened menu's "AXVisible" can be read; when not, a reader must go by
    /// "AXVisibleChildren".
    bool menuVisibleReadable = true;
    /// The item draws an image that is an element of its own: a hit test at the item finds the
    /// image, whose "AXParent" is the item.
    bool imageElement = false;
    /// Attributes that cannot be read, with the error each gives (e.g. "AXPosition": -25204).
    std::map<std::string, int> unreadable;
    /// Attributes that hold a number instead of their usual kind (a badly made item).
    std::map<std::string, double> numberValued;
};

/// How an application answers Accessibility messages.
struct AppAccessibilitySetup {
    /// Seconds it takes to answer one message. A caller whose messaging timeout is shorter waits
    /// that timeout and gets -25204.
    double latency = 0.0;
    /// Answers no message at all, as a hung application: every call waits out its timeout.
    bool hung = false;
    /// Has an "AXExtrasMenuBar" (an application with status items has one; without it the read
    /// gives -25212).
    bool extrasMenuBar = true;
};

} // namespace tovalin::sim
