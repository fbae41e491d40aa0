/*
 * Builds a HotKeysOptions value from the "hotKeys" section of a scenario. Absent optional fields
 * keep their defaults, and each held chord is assembled field by field before it joins the list.
 * Errors carry the JSON path of the bad value where it is known, and exceptions of the JSON
 * library raised during the reading are turned into std::runtime_error.
 */
#include "platform/sim/SimulatedHotKeys.h"

#include "platform/sim/JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace tovalin::sim {

namespace {

// ORs one bit per name, so order and repeats do not matter: ["shift", "command", "shift"] gives
// cmdKey | shiftKey. An empty list gives 0.
std::uint32_t modifiersFromJson(const nlohmann::json& names, const std::string& where)
{
    if (!names.is_array())
        throw std::runtime_error(where + " must be a list of modifier names");
    std::uint32_t modifiers = 0;
    for (const auto& name : names) {
        // A non-string element becomes empty text, matches no name and so reaches the same throw,
        // where dump() can print any JSON type.
        const auto text = name.is_string() ? name.get<std::string>() : std::string();
        if (text == "command")
            modifiers |= platform::cmdKey;
        else if (text == "shift")
            modifiers |= platform::shiftKey;
        else if (text == "option")
            modifiers |= platform::optionKey;
        else if (text == "control")
            modifiers |= platform::controlKey;
        else
            throw std::runtime_error(
                where + ": unknown modifier " + name.dump() + " (use command, shift, option, control)");
    }
    return modifiers;
}

} // namespace

HotKeysOptions hotKeysOptionsFromJson(const nlohmann::json& section)
{
    json_fields::onlyKeys(section, "hotKeys", {"heldChords", "handlerInstallFailure", "hotKeyIDReadable"});
    HotKeysOptions options;
    try {
        if (section.contains("heldChords")) {
            const auto& list = section.at("heldChords");
            if (!list.is_array())
                throw std::runtime_error("hotKeys.heldChords must be a list");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string where = "hotKeys.heldChords[" + std::to_string(i) + "]";
                const auto& entry = list[i];
                json_fields::onlyKeys(entry, where, {"keyCode", "modifiers", "owner", "reachesMonitors"});
                HeldChord chord;
                // at() throws when "keyCode" is absent, which makes it the one required field of
                // an entry. The bounds are the full range of the 16-bit target.
                chord.keyCode = static_cast<std::uint16_t>(
                    json_fields::integer(entry.at("keyCode"), where + ".keyCode", 0, 0xFFFF));
                chord.modifiers
                    = modifiersFromJson(entry.value("modifiers", nlohmann::json::array()), where + ".modifiers");
                chord.owner = entry.value("owner", std::string());
                chord.reachesMonitors = entry.value("reachesMonitors", false);
                options.heldChords.push_back(std::move(chord));
            }
        }
        if (section.contains("handlerInstallFailure"))
            options.handlerInstallFailure
                = json_fields::integer(section.at("handlerInstallFailure"), "hotKeys.handlerInstallFailure");
        options.hotKeyIDReadable = section.value("hotKeyIDReadable", true);
    } catch (const nlohmann::json::exception& error) {
        // The library's exceptions do not derive from std::runtime_error, so the errors thrown
        // above skip this handler and keep their exact path.
        throw std::runtime_error(std::string("hotKeys: ") + error.what());
    }
    return options;
}

} // namespace tovalin::sim
