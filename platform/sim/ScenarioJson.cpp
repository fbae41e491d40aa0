/*
 * Turns a scenario's JSON into a filled Scenario and stops with an error at a field it cannot
 * accept. Control runs inwards: a file becomes text, the text a document, and the document is
 * taken apart section by section, with nested readers for screens, applications and their items.
 * The readers start from default-constructed structs and overwrite what the JSON gives, so absent
 * keys leave the defaults in force. A path string that begins at `$` grows on the way down and
 * ends up in the error. Errors are thrown, so a half-read scenario does not reach the caller.
 */
#include "platform/sim/AccessibilitySetupJson.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/Scenario.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tovalin::sim {

using nlohmann::json;
using namespace json_fields;

namespace {

// Reads the four numbers under the path of the whole rectangle, so an error names the rectangle
// rather than one element. The origin is not restricted here, because only scenarioFromJson knows
// which screen is the primary one.
platform::Rect rect(const json& value, const std::string& path)
{
    // The size must be checked before the indexing below: reading past the end of a const JSON
    // array is undefined.
    if (!value.is_array() || value.size() != 4)
        fail(path, "expected [x, y, width, height]");
    platform::Rect r(number(value[0], path), number(value[1], path), number(value[2], path), number(value[3], path));
    // Zero is refused as well as negative sizes: [0, 0, 1512, 0] fails here.
    if (r.width() <= 0 || r.height() <= 0)
        fail(path, "width and height must be positive");
    return r;
}

platform::ActivationPolicy policy(const json& value, const std::string& path)
{
    const std::string p = text(value, path);
    if (p == "regular")
        return platform::ActivationPolicy::regular;
    if (p == "accessory")
        return platform::ActivationPolicy::accessory;
    if (p == "prohibited")
        return platform::ActivationPolicy::prohibited;
    // Reached when no spelling matched; the comparison is case-sensitive. There is no return after
    // this call, so `fail` has to throw.
    fail(path, "expected regular, accessory or prohibited");
}

ScreenSetup screen(const json& v, const std::string& path)
{
    // A new field needs its key in this list as well as a `read` below.
    onlyKeys(v, path, {"name", "frame", "menuBarHeight", "dockHeight", "notch"});
    ScreenSetup s;
    read(v, "name", path, s.name, text);
    read(v, "frame", path, s.frame, rect);
    read(v, "menuBarHeight", path, s.menuBarHeight, nonNegative);
    read(v, "dockHeight", path, s.dockHeight, nonNegative);
    // Without a "notch" object both sizes stay 0, which means no notch. The nested object gets its
    // own key check and path, so a bad width is reported under `.notch.width`.
    if (const json* notch = member(v, "notch")) {
        onlyKeys(*notch, path + ".notch", {"width", "height"});
        read(*notch, "width", path + ".notch", s.notchWidth, nonNegative);
        read(*notch, "height", path + ".notch", s.notchHeight, nonNegative);
    }
    return s;
}

ItemSetup item(const json& v, const std::string& path)
{
    onlyKeys(
        v, path, {"autosaveName", "width", "position", "label", "windowOwnerName", "menu", "visible", "accessibility"});
    ItemSetup s;
    read(v, "autosaveName", path, s.autosaveName, text);
    read(v, "width", path, s.width, number);
    // `number` accepts negative values, so the lower bound is checked separately here; a width of
    // 0 passes.
    if (s.width < 0)
        fail(path + ".width", "must not be negative");
    // Read through `member` instead of `read`, so that an absent position stays empty and is not
    // confused with a stored position of 0.
    if (const json* p = member(v, "position"))
        s.position = number(*p, path + ".position");
    read(v, "label", path, s.label, text);
    if (const json* o = member(v, "windowOwnerName"))
        s.windowOwnerName = text(*o, path + ".windowOwnerName");
    read(v, "menu", path, s.menu, strings);
    read(v, "visible", path, s.visible, boolean);
    read(v, "accessibility", path, s.accessibility, itemAccessibilityFromJson);
    return s;
}

AppSetup app(const json& v, const std::string& path)
{
    onlyKeys(v, path,
        {"bundleIdentifier", "name", "bundlePath", "activationPolicy", "icon", "running", "activatesOnLaunch", "menus",
            "menusWidth", "menusGiveWay", "systemSide", "items", "accessibility"});
    AppSetup a;
    // A process without a bundle has no identifier; it still needs a name.
    read(v, "bundleIdentifier", path, a.bundleIdentifier, text);
    // The identifier serves as the fallback name, so this must come after the identifier is read
    // and before "name" is. With only "bundleIdentifier": "com.example.a" the name becomes that
    // text.
    a.name = a.bundleIdentifier;
    read(v, "name", path, a.name, text);
    // Catches both an application with neither key and one whose "name" is explicitly empty.
    if (a.name.empty())
        fail(path + ".name", "missing (an application without a bundle identifier needs a name)");
    if (const json* p = member(v, "bundlePath"))
        a.bundlePath = text(*p, path + ".bundlePath");
    read(v, "activationPolicy", path, a.activationPolicy, policy);
    if (const json* i = member(v, "icon"))
        a.icon = text(*i, path + ".icon");
    read(v, "running", path, a.running, boolean);
    read(v, "activatesOnLaunch", path, a.activatesOnLaunch, boolean);
    read(v, "menus", path, a.menus, strings);
    if (const json* w = member(v, "menusWidth"))
        a.menusWidth = number(*w, path + ".menusWidth");
    if (const json* g = member(v, "menusGiveWay")) {
        a.menusGiveWay = number(*g, path + ".menusGiveWay");
        // Both ends are allowed: 20 and 45 pass, 19.5 and 45.5 fail. The value has just been
        // assigned, so dereferencing the optional is valid.
        if (*a.menusGiveWay < 20 || *a.menusGiveWay > 45)
            fail(path + ".menusGiveWay", "must lie in 20…45");
    }
    read(v, "systemSide", path, a.systemSide, boolean);
    if (const json* items = member(v, "items")) {
        if (!items->is_array())
            fail(path + ".items", "expected a list");
        // The index goes into the path. For the third application's first item, a negative width
        // is reported at `$.apps[2].items[0].width`. List order is kept in the vector.
        for (size_t i = 0; i < items->size(); ++i)
            a.items.push_back(item((*items)[i], path + ".items[" + std::to_string(i) + "]"));
    }
    read(v, "accessibility", path, a.accessibility, appAccessibilityFromJson);
    return a;
}

} // namespace

// Top-level keys are not checked against a list, unlike those of screens, applications and items,
// because other services read sections of their own from the same document.
Scenario scenarioFromJson(const json& document)
{
    const std::string path = "$";
    if (!document.is_object())
        fail(path, "expected an object");
    Scenario s;
    // A full copy, so the scenario does not depend on the lifetime of the caller's document.
    s.document = document;
    read(document, "name", path, s.name, text);
    if (const json* os = member(document, "osMajorVersion")) {
        s.osMajorVersion = integer(*os, path + ".osMajorVersion", 12, 27);
    }
    read(document, "preferredLanguages", path, s.preferredLanguages, strings);
    if (const json* screens = member(document, "screens")) {
        if (!screens->is_array())
            fail(path + ".screens", "expected a list");
        // The default scenario already holds one screen; without clearing it, the listed screens
        // would be added behind it and the first listed one would not be the primary.
        s.screens.clear();
        for (size_t i = 0; i < screens->size(); ++i)
            s.screens.push_back(screen((*screens)[i], path + ".screens[" + std::to_string(i) + "]"));
        // The emptiness test protects `front()`. Later screens may have any origin, for example a
        // negative x for a display left of the primary one.
        if (!s.screens.empty() && s.screens.front().frame.origin != platform::Point{0, 0})
            fail(path + ".screens[0].frame", "the primary screen's origin must be 0,0");
    }
    if (const json* apps = member(document, "apps")) {
        if (!apps->is_array())
            fail(path + ".apps", "expected a list");
        for (size_t i = 0; i < apps->size(); ++i)
            s.apps.push_back(app((*apps)[i], path + ".apps[" + std::to_string(i) + "]"));
    }
    // Stored as given; it is not matched against the applications read above.
    if (const json* front = member(document, "frontApplication"))
        s.frontApplication = text(*front, path + ".frontApplication");
    read(document, "ownProcessName", path, s.ownProcessName, text);
    if (const json* pid = member(document, "ownProcessIdentifier"))
        s.ownProcessIdentifier = integer(*pid, path + ".ownProcessIdentifier", 1);
    if (const json* positions = member(document, "ownPreferredPositions")) {
        if (!positions->is_object())
            fail(path + ".ownPreferredPositions", "expected an object of numbers");
        for (auto it = positions->begin(); it != positions->end(); ++it)
            s.ownPreferredPositions[it.key()] = number(it.value(), path + ".ownPreferredPositions." + it.key());
    }
    // Only single values are taken. Each keeps its JSON kind as a PropertyValue, so true stays a
    // boolean and "true" stays a text; null, lists and nested objects are refused.
    if (const json* values = member(document, "ownDefaults")) {
        if (!values->is_object())
            fail(path + ".ownDefaults", "expected an object");
        for (auto it = values->begin(); it != values->end(); ++it) {
            const std::string field = path + ".ownDefaults." + it.key();
            if (it->is_boolean())
                s.ownDefaults.emplace(it.key(), platform::PropertyValue(it->get<bool>()));
            else if (it->is_number())
                s.ownDefaults.emplace(it.key(), platform::PropertyValue(finiteNumber(*it, field)));
            else if (it->is_string())
                s.ownDefaults.emplace(it.key(), platform::PropertyValue(it->get<std::string>()));
            else
                fail(field, "expected true, false, a number or a text");
        }
    }
    if (const json* options = member(document, "options"))
        s.options = scenarioOptionsFromJson(*options, path + ".options");
    // These section readers are called without a path, so their errors need separate treatment:
    // one that already carries a field passes through unchanged, and another runtime error is
    // reported again under `$`.
    try {
        if (const json* section = member(document, "hotKeys"))
            s.hotKeys = hotKeysOptionsFromJson(*section);
        if (const json* section = member(document, "loginItems"))
            s.loginItems = loginItemsOptionsFromJson(*section);
        if (const json* section = member(document, "menuBarFramework"))
            s.menuBarFramework = menuBarFrameworkOptionsFromJson(*section);
        if (const json* section = member(document, "updateFeed"))
            s.updateFeed = updateFeedOptionsFromJson(*section);
    } catch (const ScenarioError&) {
        throw; // already names its field
    } catch (const std::runtime_error& error) {
        fail(path, error.what());
    }
    return s;
}

Scenario scenarioFromText(std::string_view text, const std::string& name)
{
    // `name` is used for parsing; field errors found afterwards begin at `$`.
    return scenarioFromJson(parseDocument(text, name));
}

Scenario scenarioFromFile(const std::string& path)
{
    // With an error code the directory test does not throw for a missing or unreachable path. It
    // returns false, and the open below reports the failure.
    std::error_code error;
    // Tested before opening, because on some platforms a folder opens as a stream and fails only
    // when read, which would look like an empty document.
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error("scenario: " + path + " is a folder, not a scenario file (a JSON file)");
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("scenario: cannot read " + path);
    std::stringstream text;
    // An empty file sets the fail bit on `text`, but `str()` still returns an empty string, so the
    // parser is what judges it.
    text << in.rdbuf();
    return scenarioFromText(text.str(), path);
}

} // namespace tovalin::sim
