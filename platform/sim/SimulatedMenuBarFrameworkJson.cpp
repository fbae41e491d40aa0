/*
 * Reads the framework options of a scenario from JSON. The section's keys are checked first, then
 * each value is read over the defaults of the option structs, so an absent field keeps its
 * default. The helpers throw errors that name the field, and the entry point turns the JSON
 * library's own exceptions into `std::runtime_error`.
 */
#include "platform/sim/SimulatedMenuBarFramework.h"

#include "platform/sim/JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace tovalin::sim {

namespace {

std::vector<std::string> stringList(const nlohmann::json& section, const char* key)
{
    if (!section.contains(key))
        return {};
    const auto& list = section.at(key);
    // Checked here so that the error can name the key; the conversion below would only report a
    // type mismatch. An empty array passes and gives an empty list.
    if (!list.is_array() || !std::all_of(list.begin(), list.end(), [](const auto& v) { return v.is_string(); }))
        throw std::runtime_error(std::string("menuBarFramework.") + key + " must be a list of strings");
    return list.get<std::vector<std::string>>();
}

ActivationScript activationFromJson(const nlohmann::json& value)
{
    json_fields::onlyKeys(value, "menuBarFramework.activation", {"outcome", "delay", "thread", "error"});
    ActivationScript script;
    // The fallback covers an absent key only. A value that is not a string makes the JSON library
    // throw, which the entry point's catch rethrows with the section's name.
    const auto outcome = value.value("outcome", std::string("success"));
    if (outcome == "success")
        script.outcome = ActivationScript::Outcome::success;
    else if (outcome == "failure")
        script.outcome = ActivationScript::Outcome::failure;
    else if (outcome == "never")
        script.outcome = ActivationScript::Outcome::never;
    else
        throw std::runtime_error(
            "menuBarFramework.activation.outcome: unknown \"" + outcome + "\" (use success, failure, never)");
    // Without the key the struct's 0.05 seconds stay in force.
    if (value.contains("delay"))
        script.delay = json_fields::nonNegative(value.at("delay"), "menuBarFramework.activation.delay");
    const auto thread = value.value("thread", std::string("worker"));
    if (thread == "main")
        script.thread = ActivationScript::Thread::main;
    else if (thread == "worker")
        script.thread = ActivationScript::Thread::worker;
    else
        throw std::runtime_error("menuBarFramework.activation.thread: unknown \"" + thread + "\" (use main, worker)");
    script.errorDescription = value.value("error", script.errorDescription);
    return script;
}

} // namespace

MenuBarFrameworkOptions menuBarFrameworkOptionsFromJson(const nlohmann::json& section)
{
    json_fields::onlyKeys(section, "menuBarFramework",
        {"present", "missingClasses", "classesNotNSObject", "missingSelectors", "configurationInitFails",
            "activation"});
    MenuBarFrameworkOptions options;
    // The block also spans the nested activation object. The `std::runtime_error`s thrown by the
    // helpers are not JSON exceptions, so they pass the catch unchanged and keep their precise
    // field names.
    try {
        options.present = section.value("present", false);
        options.missingClasses = stringList(section, "missingClasses");
        options.classesNotNSObject = stringList(section, "classesNotNSObject");
        options.missingSelectors = stringList(section, "missingSelectors");
        options.configurationInitFails = section.value("configurationInitFails", false);
        if (section.contains("activation"))
            options.activation = activationFromJson(section.at("activation"));
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("menuBarFramework: ") + error.what());
    }
    return options;
}

} // namespace tovalin::sim
