/*
 * Converts the "loginItems" section of a scenario into LoginItemsOptions. It starts from the
 * default options and overwrites just the fields that are present, passing each helper the dotted
 * path to put in its error text. Statuses are matched by exact name, and errors may be written in
 * a short or a long form.
 */
#include "platform/sim/SimulatedLoginItems.h"

#include "platform/sim/JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovalin::sim {

using platform::LoginItemError;
using platform::LoginItemStatus;

namespace {

// Matching is case-sensitive, and a value that is not a string is treated as empty text and
// rejected. The message prints the value as JSON, so "Enabled" appears with its quotes and 3
// without.
LoginItemStatus statusFromJson(const nlohmann::json& value, const std::string& where)
{
    const auto text = value.is_string() ? value.get<std::string>() : std::string();
    if (text == "notRegistered")
        return LoginItemStatus::notRegistered;
    if (text == "enabled")
        return LoginItemStatus::enabled;
    if (text == "requiresApproval")
        return LoginItemStatus::requiresApproval;
    if (text == "notFound")
        return LoginItemStatus::notFound;
    throw std::runtime_error(
        where + ": unknown status " + value.dump() + " (use notRegistered, enabled, requiresApproval, notFound)");
}

// A plain string is the user-facing text; an object gives both forms.
LoginItemError errorFromJson(const nlohmann::json& value, const std::string& where)
{
    if (value.is_string()) {
        const auto text = value.get<std::string>();
        // "Denied" yields the debug text Error Domain=SMAppServiceErrorDomain Code=1 "Denied" and
        // the user-facing text Denied.
        return {"Error Domain=SMAppServiceErrorDomain Code=1 \"" + text + "\"", text};
    }
    json_fields::onlyKeys(value, where, {"debugDescription", "localizedDescription"});
    // Either text may be left out and is then empty; the error itself still exists, so the call it
    // belongs to still fails.
    return {value.value("debugDescription", std::string()), value.value("localizedDescription", std::string())};
}

} // namespace

LoginItemsOptions loginItemsOptionsFromJson(const nlohmann::json& section)
{
    json_fields::onlyKeys(section, "loginItems",
        {"status", "statusAfterRegister", "statusAfterUnregister", "registerError", "unregisterError"});
    LoginItemsOptions options;
    // A key that is present with null is not the same as an absent key: it goes to statusFromJson
    // and is rejected.
    if (section.contains("status"))
        options.status = statusFromJson(section.at("status"), "loginItems.status");
    if (section.contains("statusAfterRegister"))
        options.statusAfterRegister
            = statusFromJson(section.at("statusAfterRegister"), "loginItems.statusAfterRegister");
    if (section.contains("statusAfterUnregister"))
        options.statusAfterUnregister
            = statusFromJson(section.at("statusAfterUnregister"), "loginItems.statusAfterUnregister");
    if (section.contains("registerError"))
        options.registerError = errorFromJson(section.at("registerError"), "loginItems.registerError");
    if (section.contains("unregisterError"))
        options.unregisterError = errorFromJson(section.at("unregisterError"), "loginItems.unregisterError");
    return options;
}

} // namespace tovalin::sim
