/*
 * Implements the console's `screen` and `defaults` commands. A screen change is worked out on a
 * copy of the scenario's screen list and handed to the desktop in one step once every word has
 * parsed, so a mistyped command prints the usage line and leaves the arrangement alone. After a
 * change the new arrangement is listed. Stored settings are printed straight from the program's
 * defaults and are not altered.
 */
#include "platform/sim/DesktopConsole.h"
#include "platform/sim/PropertyValueText.h"
#include "platform/sim/ScreenArrangement.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tovalin::sim {

namespace {

constexpr const char* kScreenUsage = "usage: screen [list] | screen add <width>x<height> [right|left|above|below] | "
                                     "screen remove <index> | screen move <index> <right|left|above|below>";

// The whole text must be the number: "12px" stops from_chars early and is refused. from_chars also
// reads "inf" and "nan", so the finite check is needed besides the sign check.
std::optional<double> positiveNumber(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

// Parsing into an unsigned type refuses a minus sign. The result may still lie past the end of the
// list, so callers compare it with the size.
std::optional<size_t> index(std::string_view text)
{
    size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Cuts the fraction off rather than rounding: 1440.9 prints as 1440.
std::string whole(double value)
{
    return std::to_string(static_cast<long long>(value));
}

} // namespace

void DesktopConsole::listScreens()
{
    const auto& screens = m_desktop.screens().screens();
    if (screens.empty()) {
        say("no screen connected");
        return;
    }
    const auto barScreen = m_desktop.screens().statusItemScreen();
    for (size_t i = 0; i < screens.size(); ++i) {
        const auto& f = screens[i].frame;
        say("screen " + std::to_string(i) + ": " + screens[i].localizedName + " " + whole(f.width()) + "x"
            + whole(f.height()) + " at " + whole(f.minX()) + "," + whole(f.minY())
            + (barScreen && barScreen->id == screens[i].id ? " (menu bar)" : ""));
    }
}

void DesktopConsole::screenCommand(const std::vector<std::string>& w)
{
    const std::string action = w.size() > 1 ? w[1] : "list";
    auto screens = m_desktop.scenario().screens;
    std::optional<std::vector<ScreenSetup>> changed;
    if (action == "list" && w.size() <= 2) {
        listScreens();
        return;
    }
    if (action == "add" && (w.size() == 3 || w.size() == 4)) {
        // "1440x900" splits at position 4 into 1440 and 900. The npos checks matter: without them
        // "1440" alone would give the whole text to both halves, as x + 1 wraps to 0, and add a
        // 1440x1440 screen.
        const auto x = w[2].find('x');
        const auto width = x == std::string::npos ? std::nullopt : positiveNumber(std::string_view(w[2]).substr(0, x));
        const auto height
            = x == std::string::npos ? std::nullopt : positiveNumber(std::string_view(w[2]).substr(x + 1));
        const auto side = w.size() == 4 ? screenSideFromText(w[3]) : std::optional(ScreenSide::right);
        if (width && height && side)
            changed = ScreenArrangement::added(std::move(screens), *width, *height, *side);
    } else if (action == "remove" && w.size() == 3) {
        if (const auto i = index(w[2]); i && *i < screens.size())
            changed = ScreenArrangement::removed(std::move(screens), *i);
    } else if (action == "move" && w.size() == 4) {
        const auto i = index(w[2]);
        const auto side = screenSideFromText(w[3]);
        // A lone screen has no other to be placed beside, so moving it gets the usage line.
        if (i && *i < screens.size() && side && screens.size() > 1)
            changed = ScreenArrangement::moved(std::move(screens), *i, *side);
    }
    if (!changed) {
        say(kScreenUsage);
        return;
    }
    m_desktop.setScreens(std::move(*changed));
    listScreens();
}

void DesktopConsole::printDefaults(std::string_view prefix)
{
    bool any = false;
    // An empty prefix matches every key, so it lists all settings.
    for (const auto& [key, value] : m_desktop.programDefaults().dictionaryRepresentation()) {
        if (!key.starts_with(prefix))
            continue;
        any = true;
        const auto* dictionary = value.getIf<platform::PropertyValue::Dictionary>();
        // An empty dictionary stays on one line; as a heading it would have no entries below it.
        if (!dictionary || dictionary->empty()) {
            say(key + " = " + propertyValueText(value));
            continue;
        }
        // One entry per line: the calibration memory keeps a length per screen and application.
        say(key + " =");
        for (const auto& [entry, entryValue] : *dictionary)
            say("  " + quotedText(entry) + " = " + propertyValueText(entryValue));
    }
    if (!any)
        say("no stored setting starts with " + std::string(prefix));
}

} // namespace tovalin::sim
