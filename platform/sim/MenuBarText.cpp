/*
 * Writes the simulated menu bars as text, reading the screens, the workspace and the status bar
 * without changing them. Each screen gets a line, and the one holding the status items also gets
 * the menus' owner, the items and the open menus.
 */
#include "platform/sim/MenuBarText.h"

#include <cmath>
#include <sstream>
#include <string>

namespace tovalin::sim {

namespace {

std::string number(double value)
{
    // The bar is written out after every console line: whole widths, the common case, skip the stream.
    if (std::floor(value) == value)
        return std::to_string(static_cast<long long>(value));
    // A stream's default precision is six significant digits: 22.5 stays "22.5", while 1512.3456
    // becomes "1512.35".
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string itemText(const SimulatedStatusItem& item)
{
    // The other applications' items go by their owner's label, so two items of one application
    // read alike here.
    std::string text = item.owner().ownProcess ? item.autosaveName() : item.owner().label;
    text += "[" + number(item.layoutWidth());
    switch (item.placement()) {
    case ItemPlacement::shown:
        break;
    case ItemPlacement::behindNotch:
        text += " notch";
        break;
    case ItemPlacement::pushedOff:
        text += " off";
        break;
    case ItemPlacement::ejected:
        text += " ejected";
        break;
    case ItemPlacement::absent:
        text += " hidden";
        break;
    }
    return text + "]";
}

} // namespace

std::string renderMenuBars(const SimulatedStatusBar& bar, const SimulatedScreens& screens,
    const SimulatedWorkspace& workspace, const std::optional<std::string>& foreignMenu,
    const platform::Menu* trackedMenu)
{
    const auto barScreen = screens.statusItemScreen();
    std::ostringstream out;
    bool first = true;
    for (const auto& screen : screens.screens()) {
        if (!first)
            out << '\n';
        // Cleared before the `continue` below, so that screens without status items also count for
        // the line breaks and for the "(no screens)" check at the end.
        first = false;
        out << screen.localizedName << ' ' << number(screen.frame.width()) << 'x' << number(screen.frame.height());
        if (!barScreen || barScreen->id != screen.id)
            continue;

        auto owner = workspace.menuBarOwningApplication();
        // The menus' end is a global x, printed relative to this screen's left edge: 1895 on a
        // screen starting at 1512 shows as 383.
        out << " | " << (owner && owner->localizedName ? *owner->localizedName : std::string("(no app)")) << " ▸"
            << number(bar.shownMenusRight() - screen.frame.minX());
        if (bar.menusGaveWayTo())
            out << " gave way";

        const auto ordered = bar.orderedItems();
        std::string items;
        std::string system;
        // Walked backwards, because the bar's order runs from the right and the text reads from
        // the left. Splitting into two strings keeps the order within each group.
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            std::string& target = (*it)->owner().systemSide ? system : items;
            if (!target.empty())
                target += ' ';
            target += itemText(**it);
        }
        out << " | " << (items.empty() ? std::string("(none)") : items) << " | " << system;
        // The two menus are tested independently, so both can appear on the line.
        if (trackedMenu)
            out << " [menu: " << trackedMenu->title() << ']';
        if (foreignMenu)
            out << " [menu: " << *foreignMenu << ']';
    }
    if (first)
        out << "(no screens)";
    return out.str();
}

} // namespace tovalin::sim
