/*
 * Exercises how a simulated desktop is described: the built-in default, a full JSON document, and
 * input that must be refused. The bad documents run as a parameterised table, each row pairing a
 * text with a fragment its error must contain. Refusals are expected as std::runtime_error,
 * whether the fault lies in a value, the nesting or the file.
 */
#include "platform/sim/Scenario.h"

#include <gtest/gtest.h>

#include <string>

using namespace tovalin;
using nlohmann::json;

TEST(Scenario, DefaultIsANotchedLaptopOnTheNewestSystemWithFourteenItemApps)
{
    const auto s = sim::defaultScenario();
    EXPECT_EQ(s.osMajorVersion, 27);
    // A fatal check, because the lines below index screens[0].
    ASSERT_EQ(s.screens.size(), 1u);
    EXPECT_EQ(s.screens[0].frame, platform::Rect(0, 0, 1512, 982));
    EXPECT_GT(s.screens[0].notchWidth, 0);
    int withItems = 0;
    // An app counts only if it is running, is not marked systemSide and has at least one item.
    for (const auto& app : s.apps)
        withItems += (!app.systemSide && app.running && !app.items.empty()) ? 1 : 0;
    EXPECT_EQ(withItems, 14);
    EXPECT_EQ(s.frontApplication, "com.example.files");
}

TEST(Scenario, ReadsAWholeDocument)
{
    // Screen B lies left of the first: it spans x from -1920 to -1920 + 1920 = 0, where A begins.
    // A later screen may have a negative origin, while the primaryNotAtOrigin row below has a
    // first screen at x = 10 refused.
    const auto s = sim::scenarioFromJson(json::parse(R"({
        "name": "two screens", "osMajorVersion": 14, "preferredLanguages": ["de-DE", "en"],
        "screens": [{"name": "A", "frame": [0, 0, 1440, 900], "menuBarHeight": 24},
                    {"name": "B", "frame": [-1920, 0, 1920, 1080], "notch": {"width": 200, "height": 30}}],
        "apps": [{"bundleIdentifier": "com.example.x", "activationPolicy": "accessory",
                  "items": [{"autosaveName": "x", "width": 30, "position": 3, "menu": ["One"]}]}],
        "ownPreferredPositions": {"tovalin_toggle": 2},
        "ownDefaults": {"flag": true, "delay": 3, "tab": "items"},
        "options": {"ejectedPlacement": "leftEndOfBar", "layoutLatency": 0, "lengthCap": 500,
                    "staleWindowItems": ["tovalin_separator"], "sharedButtonHosts": {"tovalin_separator": "tovalin_toggle"},
                    "lengthShortfall": {"tovalin_separator": 36}},
        "laterService": {"anything": "other services read their own sections"}
    })"));
    EXPECT_EQ(s.osMajorVersion, 14);
    EXPECT_EQ(s.preferredLanguages.size(), 2u);
    EXPECT_EQ(s.screens[1].notchWidth, 200);
    EXPECT_EQ(s.apps[0].name, "com.example.x") << "the name defaults to the identifier";
    EXPECT_EQ(s.apps[0].items[0].menu.size(), 1u);
    EXPECT_EQ(s.ownPreferredPositions.at("tovalin_toggle"), 2);
    EXPECT_EQ(s.ownDefaults.at("flag"), platform::PropertyValue(true));
    EXPECT_EQ(s.ownDefaults.at("delay"), platform::PropertyValue(3.0));
    EXPECT_EQ(s.ownDefaults.at("tab"), platform::PropertyValue(std::string("items")));
    EXPECT_EQ(s.options.ejectedPlacement, sim::EjectedPlacement::leftEndOfBar);
    EXPECT_EQ(s.options.lengthCap, 500);
    EXPECT_TRUE(s.options.staleWindowItems.contains("tovalin_separator"));
    EXPECT_EQ(s.options.sharedButtonHosts.at("tovalin_separator"), "tovalin_toggle");
    EXPECT_EQ(s.options.lengthShortfall.at("tovalin_separator"), 36);
    // A top-level section this reader does not know is kept in document instead of refused, unlike
    // an unknown field inside apps, options or hotKeys.
    EXPECT_TRUE(s.document.contains("laterService"));
}

struct BadScenario {
    // Becomes the suffix of the test's name, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    const char* document;
    // A fragment of the message, mostly the path of the field; list indexes count from 0, so
    // chunks[1] is the second entry.
    const char* mentions;
};

class ScenarioErrors : public ::testing::TestWithParam<BadScenario> { };

TEST_P(ScenarioErrors, NameTheOffendingField)
{
    try {
        // An exception of the JSON library let through as it is would not match the catch below,
        // since it does not derive from std::runtime_error, and the test would fail.
        sim::scenarioFromText(GetParam().document, "test.json");
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(GetParam().mentions), std::string::npos) << message;
        // The first and last match fall at the same place only if the prefix is not repeated, as
        // it could be when an error is wrapped again on its way out.
        EXPECT_EQ(message.find("scenario: "), message.rfind("scenario: ")) << "said more than once: " << message;
    }
}

// Two rows show why the range check has to precede the conversion: 4294967323 is 2^32 + 27 and cut
// to 32 bits would be 27, an accepted version; 4294967297 is 2^32 + 1 and would become 1. The
// selfHost row names x as its own host, and tooDeep is matched by wording instead of a field path.
INSTANTIATE_TEST_SUITE_P(Cases, ScenarioErrors,
    ::testing::Values(BadScenario{"notAnObject", "[1]", "$"},
        BadScenario{"osOutOfRange", R"({"osMajorVersion": 11})", "osMajorVersion"},
        BadScenario{"osNotWhole", R"({"osMajorVersion": 26.5})", "osMajorVersion"},
        BadScenario{"primaryNotAtOrigin", R"({"screens": [{"frame": [10, 0, 100, 100]}]})", "screens[0].frame"},
        BadScenario{"frameShape", R"({"screens": [{"frame": [0, 0, 100]}]})", "screens[0].frame"},
        BadScenario{"negativeMenuBar", R"({"screens": [{"menuBarHeight": -24}]})", "screens[0].menuBarHeight"},
        BadScenario{"negativeNotch", R"({"screens": [{"notch": {"width": 200, "height": -30}}]})",
            "screens[0].notch.height: must not be negative"},
        BadScenario{"unknownHotKeysField", R"({"hotKeys": {"colour": 1}})", "scenario: hotKeys.colour: unknown field"},
        BadScenario{"appWithoutIdOrName", R"({"apps": [{"activationPolicy": "accessory"}]})", "apps[0].name"},
        BadScenario{"unknownAppField", R"({"apps": [{"bundleIdentifier": "x", "colour": 1}]})", "apps[0].colour"},
        BadScenario{
            "badPolicy", R"({"apps": [{"bundleIdentifier": "x", "activationPolicy": "dock"}]})", "activationPolicy"},
        BadScenario{
            "negativeWidth", R"({"apps": [{"bundleIdentifier": "x", "items": [{"width": -1}]}]})", "items[0].width"},
        BadScenario{
            "giveWayOutOfRange", R"({"apps": [{"bundleIdentifier": "x", "menusGiveWay": 50}]})", "menusGiveWay"},
        BadScenario{"unknownOption", R"({"options": {"latency": 1}})", "options.latency"},
        BadScenario{"optionKind", R"({"options": {"layoutLatency": "fast"}})", "options.layoutLatency"},
        BadScenario{"selfHost", R"({"options": {"sharedWindowHosts": {"x": "x"}}})", "options.sharedWindowHosts.x"},
        BadScenario{"negativeShortfall", R"({"options": {"lengthShortfall": {"x": -1}}})", "options.lengthShortfall.x"},
        BadScenario{"positionKind", R"({"ownPreferredPositions": {"tovalin_toggle": "1"}})", "tovalin_toggle"},
        BadScenario{"defaultKind", R"({"ownDefaults": {"list": [1]}})", "ownDefaults.list"},
        // Numbers beyond what their field converts to are refused before the conversion.
        BadScenario{"osWrapsTo27", R"({"osMajorVersion": 4294967323})", "osMajorVersion"},
        BadScenario{"pidWraps", R"({"ownProcessIdentifier": 4294967297})", "ownProcessIdentifier"},
        BadScenario{
            "hugeWidth", R"({"apps": [{"bundleIdentifier": "x", "items": [{"width": 1e308}]}]})", "items[0].width"},
        BadScenario{"hugePosition", R"({"ownPreferredPositions": {"tovalin_toggle": -1e300}})", "tovalin_toggle"},
        BadScenario{"hugeKeyCode", R"({"hotKeys": {"heldChords": [{"keyCode": 1e300}]}})", "heldChords[0].keyCode"},
        BadScenario{"hugeFailure", R"({"hotKeys": {"handlerInstallFailure": 9e18}})", "handlerInstallFailure"},
        BadScenario{"negativeChunk", R"({"updateFeed": {"chunks": [100, -5]}})", "updateFeed.chunks[1]"},
        BadScenario{"fractionalLength", R"({"updateFeed": {"expectedLength": 1e300}})", "updateFeed.expectedLength"},
        BadScenario{"hugeStepDelay", R"({"updateFeed": {"stepDelay": 1e300}})", "updateFeed.stepDelay"},
        BadScenario{
            "hugeActivationDelay", R"({"menuBarFramework": {"activation": {"delay": 1e300}}})", "activation.delay"},
        BadScenario{"tooDeep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
            "nests deeper"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scenario, DeepNestingIsRefusedBeforeAnythingWalksIt)
{
    // Equal numbers of opening and closing brackets keep the text well formed, so depth alone is
    // the reason to refuse it. Recursion 100,000 levels deep could exhaust the stack and end the
    // process instead of throwing.
    const std::string deep = R"({"ownDefaults": {"x": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}}";
    EXPECT_THROW(sim::scenarioFromText(deep, "deep.json"), std::runtime_error);
}

TEST(Scenario, UnreadableFileIsAnError)
{
    // The path is meant not to exist, so the failure comes from opening the file, before any JSON
    // is read.
    EXPECT_THROW(sim::scenarioFromFile("/nonexistent/desktop.json"), std::runtime_error);
}
