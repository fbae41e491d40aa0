/*
 * Turns the JSON "accessibility" objects of items and applications into setup structs. Each reader
 * begins with a default-constructed struct and checks the key names before it reads values. A
 * dotted path is passed down with each value, so an error can name its field.
 */
#include "platform/sim/AccessibilitySetupJson.h"

#include "platform/sim/JsonFields.h"

namespace tovalin::sim {

using nlohmann::json;
using namespace json_fields;

namespace {

std::optional<std::string> optionalText(const json& v, const std::string& path)
{
    // A value that is read always fills the optional; nullopt never comes from here.
    return text(v, path);
}

// An Accessibility error code: any int.
int errorCode(const json& v, const std::string& path)
{
    return integer(v, path);
}

AXActionSetup action(const json& v, const std::string& path)
{
    onlyKeys(v, path, {"opensMenu", "result"});
    AXActionSetup a;
    read(v, "opensMenu", path, a.opensMenu, boolean);
    read(v, "result", path, a.result, errorCode);
    return a;
}

template <class T, class Read> std::map<std::string, T> table(const json& v, const std::string& path, Read reader)
{
    // Iterator keys exist only for objects, so other kinds are turned away before the loop.
    if (!v.is_object())
        fail(path, "expected an object");
    std::map<std::string, T> out;
    // Keys are free here, not checked against a list. Under a path "item.unreadable", the entry
    // "AXPosition" is read as "item.unreadable.AXPosition".
    for (auto it = v.begin(); it != v.end(); ++it)
        out[it.key()] = reader(it.value(), path + "." + it.key());
    return out;
}

} // namespace

ItemAccessibilitySetup itemAccessibilityFromJson(const json& v, const std::string& path)
{
    // Each name read below also stands in this list, so a new field needs an entry in both places.
    onlyKeys(v, path,
        {"exposed", "role", "title", "description", "help", "identifier", "actions", "press", "showMenu", "menuRole",
            "menuVisibleReadable", "imageElement", "unreadable", "numberValued"});
    ItemAccessibilitySetup s;
    read(v, "exposed", path, s.exposed, boolean);
    read(v, "role", path, s.role, text);
    read(v, "title", path, s.title, optionalText);
    read(v, "description", path, s.description, optionalText);
    read(v, "help", path, s.help, optionalText);
    read(v, "identifier", path, s.identifier, optionalText);
    read(v, "actions", path, s.actions, strings);
    read(v, "press", path, s.press, action);
    read(v, "showMenu", path, s.showMenu, action);
    read(v, "menuRole", path, s.menuRole, text);
    read(v, "menuVisibleReadable", path, s.menuVisibleReadable, boolean);
    read(v, "imageElement", path, s.imageElement, boolean);
    // Without this member the map stays empty.
    if (const json* u = member(v, "unreadable"))
        s.unreadable = table<int>(*u, path + ".unreadable", errorCode);
    if (const json* n = member(v, "numberValued"))
        s.numberValued = table<double>(*n, path + ".numberValued", number);
    return s;
}

AppAccessibilitySetup appAccessibilityFromJson(const json& v, const std::string& path)
{
    onlyKeys(v, path, {"latency", "hung", "extrasMenuBar"});
    AppAccessibilitySetup s;
    // Latency is a duration in seconds, hence the narrower reader than the plain number used for
    // numberValued.
    read(v, "latency", path, s.latency, nonNegative);
    read(v, "hung", path, s.hung, boolean);
    read(v, "extrasMenuBar", path, s.extrasMenuBar, boolean);
    return s;
}

} // namespace tovalin::sim
