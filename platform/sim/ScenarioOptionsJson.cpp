/*
 * Reads the "options" object through a table that pairs each option name with a small function,
 * which converts the value, checks it and stores it in the result. The keys present in the JSON
 * drive the work: each one is looked up and its function is called with the value and that key's
 * path. Options left out are not touched and keep the defaults of ScenarioOptions. A name without
 * an entry, or a value its function refuses, ends the whole read with an exception, so no partly
 * filled options are returned.
 */
#include "platform/sim/JsonFields.h"
#include "platform/sim/Scenario.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace tovalin::sim {

using nlohmann::json;
using namespace json_fields;

namespace {

// Goes through a list of strings, so the kind check is the same as for other lists; names given
// twice collapse into one entry.
std::set<std::string> nameSet(const json& v, const std::string& p)
{
    const auto names = strings(v, p);
    return std::set<std::string>(names.begin(), names.end());
}

// Maps an item to the item whose frame or button is reported for it. Hosts are not checked against
// the scenario's items, since this function sees only the options.
std::map<std::string, std::string> hostMap(const json& v, const std::string& p)
{
    if (!v.is_object())
        fail(p, "expected an object of item name to host item name");
    std::map<std::string, std::string> hosts;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // `text` runs before the comparison and throws for a value that is not a string, which is
        // what makes the plain `get` below valid. {"A": "B"} passes, {"A": "A"} is refused.
        if (it.key() == text(it.value(), p + "." + it.key()))
            fail(p + "." + it.key(), "an item cannot host itself");
        hosts.emplace(it.key(), it.value().get<std::string>());
    }
    return hosts;
}

} // namespace

// The default path suits a caller that reads an options object on its own; scenarioFromJson passes
// `$.options` so that errors show the place in the whole document.
ScenarioOptions scenarioOptionsFromJson(const json& object, const std::string& path)
{
    if (!object.is_object())
        fail(path, "expected an object");
    // Starts with the defaults, so an empty object returns them unchanged.
    ScenarioOptions o;
    using Reader = std::function<void(const json&, const std::string&)>;
    // The functions capture `o` by reference, so the table is built anew for each call and must
    // not outlive it. A field added to ScenarioOptions needs an entry here, or its name is refused
    // as unknown. Most plain measures go through `nonNegative`; `lengthCapOffset` uses `number`,
    // so a negative offset can raise the cap above half the screen width. `statusItemScreen` is
    // not compared with the number of screens, because the screens are not known here.
    const std::map<std::string, Reader> readers{
        {"itemSpacing", [&](const json& v, const std::string& p) { o.itemSpacing = nonNegative(v, p); }},
        {"rightMargin", [&](const json& v, const std::string& p) { o.rightMargin = nonNegative(v, p); }},
        {"menusGap", [&](const json& v, const std::string& p) { o.menusGap = nonNegative(v, p); }},
        {"systemMenuWidth", [&](const json& v, const std::string& p) { o.systemMenuWidth = nonNegative(v, p); }},
        {"textWidthPerCharacter",
            [&](const json& v, const std::string& p) { o.textWidthPerCharacter = nonNegative(v, p); }},
        {"menuTitlePadding", [&](const json& v, const std::string& p) { o.menuTitlePadding = nonNegative(v, p); }},
        {"variableItemPadding",
            [&](const json& v, const std::string& p) { o.variableItemPadding = nonNegative(v, p); }},
        {"symbolWidthFactor", [&](const json& v, const std::string& p) { o.symbolWidthFactor = nonNegative(v, p); }},
        {"statusRegionFromMajor",
            [&](const json& v, const std::string& p) { o.statusRegionFromMajor = integer(v, p); }},
        {"lengthCapOffset", [&](const json& v, const std::string& p) { o.lengthCapOffset = number(v, p); }},
        {"menusGiveWayMinLength",
            [&](const json& v, const std::string& p) { o.menusGiveWayMinLength = nonNegative(v, p); }},
        {"overflowChevronWidth",
            [&](const json& v, const std::string& p) { o.overflowChevronWidth = nonNegative(v, p); }},
        {"lengthCap", [&](const json& v, const std::string& p) { o.lengthCap = nonNegative(v, p); }},
        {"defaultMenusGiveWay",
            [&](const json& v, const std::string& p) {
                // Stored first and checked afterwards; a refused value does no harm, because the
                // exception discards `o`. The range is the one scenarioFromJson's application
                // reader applies to "menusGiveWay", with both ends included, and the two should
                // stay in step.
                o.defaultMenusGiveWay = number(v, p);
                if (o.defaultMenusGiveWay < 20 || o.defaultMenusGiveWay > 45)
                    fail(p, "must lie in 20…45");
            }},
        {"ejectedPlacement",
            [&](const json& v, const std::string& p) {
                // The spellings are those of the enumerators and must match exactly. A new
                // enumerator needs a branch here and a place in the error text.
                const auto s = text(v, p);
                if (s == "offscreenLeft")
                    o.ejectedPlacement = EjectedPlacement::offscreenLeft;
                else if (s == "leftEndOfBar")
                    o.ejectedPlacement = EjectedPlacement::leftEndOfBar;
                else
                    fail(p, "expected offscreenLeft or leftEndOfBar");
            }},
        {"pushedOffPlacement",
            [&](const json& v, const std::string& p) {
                // Same scheme as for "ejectedPlacement": anything but the two exact spellings is
                // an error, not a silent fall back to the default.
                const auto s = text(v, p);
                if (s == "inPlace")
                    o.pushedOffPlacement = PushedOffPlacement::inPlace;
                else if (s == "stackedAtMenusEnd")
                    o.pushedOffPlacement = PushedOffPlacement::stackedAtMenusEnd;
                else
                    fail(p, "expected inPlace or stackedAtMenusEnd");
            }},
        {"statusItemScreen", [&](const json& v, const std::string& p) { o.statusItemScreen = integer(v, p); }},
        {"layoutLatency", [&](const json& v, const std::string& p) { o.layoutLatency = nonNegative(v, p); }},
        {"buttonLatency", [&](const json& v, const std::string& p) { o.buttonLatency = nonNegative(v, p); }},
        {"menuAutoCloseAfter", [&](const json& v, const std::string& p) { o.menuAutoCloseAfter = nonNegative(v, p); }},
        {"dragDuration", [&](const json& v, const std::string& p) { o.dragDuration = nonNegative(v, p); }},
        {"dragSteps",
            [&](const json& v, const std::string& p) {
                // A single step is refused along with zero and negative counts: 2 is the smallest
                // value that passes.
                o.dragSteps = integer(v, p);
                if (o.dragSteps < 2)
                    fail(p, "must be at least 2");
            }},
        {"staleWindowItems", [&](const json& v, const std::string& p) { o.staleWindowItems = nameSet(v, p); }},
        {"staleButtonItems", [&](const json& v, const std::string& p) { o.staleButtonItems = nameSet(v, p); }},
        {"sharedButtonHosts", [&](const json& v, const std::string& p) { o.sharedButtonHosts = hostMap(v, p); }},
        {"sharedWindowHosts", [&](const json& v, const std::string& p) { o.sharedWindowHosts = hostMap(v, p); }},
        {"lengthShortfall",
            [&](const json& v, const std::string& p) {
                // Checked before iterating, because iterating a JSON list would also work, but its
                // iterators have no keys and `key()` would throw a library error without this
                // option's path.
                if (!v.is_object())
                    fail(p, "expected an object of item name to points");
                // The shortfall is a positive amount to take away: {"Item-0": 12} means that item
                // is laid out 12 points shorter than its set length. Negative amounts are refused,
                // and the error names the item.
                for (auto it = v.begin(); it != v.end(); ++it)
                    o.lengthShortfall[it.key()] = nonNegative(it.value(), p + "." + it.key());
            }},
        {"newItemPositionStep",
            [&](const json& v, const std::string& p) {
                o.newItemPositionStep = number(v, p);
                // Zero must be refused too: a new item gets the largest position plus this step,
                // so with a largest position of 300 a step of 1 gives 301, while 0 would tie with
                // the existing item. Written as a negated comparison, the test also refuses NaN.
                if (!(o.newItemPositionStep > 0))
                    fail(p, "must be positive");
            }},
        {"writePositionWhenPlaced",
            [&](const json& v, const std::string& p) { o.writePositionWhenPlaced = boolean(v, p); }},
        {"pointerReachesTopEdge",
            [&](const json& v, const std::string& p) { o.pointerReachesTopEdge = boolean(v, p); }},
        {"accessibilityTrusted", [&](const json& v, const std::string& p) { o.accessibilityTrusted = boolean(v, p); }},
        {"postEventAccess", [&](const json& v, const std::string& p) { o.postEventAccess = boolean(v, p); }},
        {"accessibilityDefaultTimeout",
            [&](const json& v, const std::string& p) { o.accessibilityDefaultTimeout = nonNegative(v, p); }},
        {"hiddenItemsReading",
            [&](const json& v, const std::string& p) {
                // Decides what Accessibility reports for items the bar does not show; the three
                // spellings equal the enumerators, and an empty text is refused like any other.
                const auto s = text(v, p);
                if (s == "absent")
                    o.hiddenItemsReading = HiddenItemsReading::absent;
                else if (s == "lastShownFrame")
                    o.hiddenItemsReading = HiddenItemsReading::lastShownFrame;
                else if (s == "offscreenLeft")
                    o.hiddenItemsReading = HiddenItemsReading::offscreenLeft;
                else
                    fail(p, "expected absent, lastShownFrame or offscreenLeft");
            }},
        {"foreignMenuOpensOn",
            [&](const json& v, const std::string& p) {
                // Names the half of the click that opens the menu; "foreignMenuDelay" is a
                // separate option, so either can be changed alone.
                const auto s = text(v, p);
                if (s == "mouseDown")
                    o.foreignMenuOpensOn = ForeignMenuOpensOn::mouseDown;
                else if (s == "mouseUp")
                    o.foreignMenuOpensOn = ForeignMenuOpensOn::mouseUp;
                else
                    fail(p, "expected mouseDown or mouseUp");
            }},
        {"foreignMenuDelay", [&](const json& v, const std::string& p) { o.foreignMenuDelay = nonNegative(v, p); }},
        {"missingSymbols",
            [&](const json& v, const std::string& p) {
                // Needed because iterating a JSON object would visit its values, and a text would
                // be visited as a single element, so both could pass as lists.
                if (!v.is_array())
                    fail(p, "expected a list of strings");
                // Entries are added to the set one at a time, so repeats have no effect; an entry
                // that is not a string is reported under the path of the list.
                for (const auto& s : v)
                    o.missingSymbols.insert(text(s, p));
            }},
    };
    // The default JSON object type keeps its keys sorted, so with several mistakes the error is
    // about the first in key order, not the first written in the file. No option's function
    // depends on another option's value, so this order does not affect the result.
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto reader = readers.find(it.key());
        // `fail` has to throw here, because the next statement dereferences the iterator. A
        // misspelled "dragStep" is reported at `$.options.dragStep` instead of being ignored.
        if (reader == readers.end())
            fail(path + "." + it.key(), "unknown option");
        reader->second(it.value(), path + "." + it.key());
    }
    return o;
}

} // namespace tovalin::sim
