/*
 * Checks what a system status item shows in the interface: a symbol name, a short badge or a full
 * name. The three tests are tables of input and expected result, walked by one loop. Symbols and
 * names depend on the bundle identifier, the title and the item identifier together, while a badge
 * joins the start of a title to the place of the item's ID in a list of unknown IDs. Only the name
 * test needs localized strings.
 */
#include "iconshelf/SystemStatusPresentation.h"

#include "app/LocalizationManager.h"
#include "iconshelf/MenuBarAccessEntry.h"
#include "tests/support/EnvironmentFixture.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::SystemStatusPresentation;

namespace {
const std::optional<std::string_view> noSymbol;
} // namespace

TEST(SystemItemSymbol, IdentifierOrBundleThenTitleInRowOrder)
{
    struct Case {
        std::string_view bundleID;
        std::string_view title;
        std::string_view identifier;
        std::optional<std::string_view> symbol;
    };
    // An Apple bundle identifier is a precondition in these rows: com.example.clock titled Clock
    // gets nothing, and neither does an empty bundle identifier with the item identifier wifi.
    // Where several keywords match, the order of the rules decides and not the position in the
    // title.
    const Case cases[] = {
        // With an identifier the bundle identifier is not searched.
        {"com.apple.controlcenter", "", "com.apple.menuextra.battery", "battery.100"},
        {"com.apple.controlcenter", "", "", noSymbol},
        {"COM.APPLE.Controlcenter", "", "ControlCenterItem", "switch.2"},
        {"com.apple.controlcenter", "Wi-Fi", "ControlCenterItem", "wifi"}, // a title keyword comes first
        {"com.apple.systemuiserver", "Wi-Fi", "", "wifi"},
        {"com.apple.systemuiserver", "Do Not Disturb", "", "moon.fill"},
        {"com.apple.systemuiserver", "Now Playing", "", "play.rectangle.fill"},
        {"com.apple.systemuiserver", "Awesome", "", "speaker.wave.2.fill"}, // "som"
        {"com.apple.systemuiserver", "蓝牙", "", "antenna.radiowaves.left.and.right"},
        {"com.apple.systemuiserver", "Batería", "", "battery.100"},
        {"com.apple.systemuiserver",
            "Bateri\xCC\x81"
            "a",
            "", "battery.100"}, // decomposed í
        {"com.apple.systemuiserver", "Control Center", "", "switch.2"},
        {"com.apple.textinputmenuagent", "", "", "keyboard"},
        {"com.apple.systemuiserver", "Clock wifi", "", "wifi"}, // row 5 before row 14
        {"com.apple.menuextra.clock", "", "", "clock"},
        {"com.apple.Siri", "", "", "waveform"},
        {"com.example.clock", "Clock", "", noSymbol},
        {"", "Wi-Fi", "wifi", noSymbol},
    };
    for (const auto& c : cases)
        EXPECT_EQ(symbol(c.bundleID, c.title, c.identifier), c.symbol) << c.bundleID << " / " << c.title;
}

TEST(SystemItemBadge, TwoCharactersAndThePlaceAmongUnknownIDs)
{
    // The IDs are ranked as strings, not by number or list position: 7:100 sorts before 7:20 and
    // 7:20 before 7:3, so they get 1, 2 and 3. An ID outside the list, such as 9:9, gets 1.
    const std::vector<std::string> unknown = {"7:20", "7:100", "7:3"};
    struct Case {
        std::string_view title;
        std::string_view fallback;
        std::string_view id;
        std::vector<std::string> unknownIDs;
        std::string badge;
    };
    // A character is what a reader sees as one, so the joined family emoji takes one of the two
    // places. A one-character title gives a shorter badge, a blank title gives way to the
    // fallback, and an invalid byte becomes U+FFFD and takes up a place.
    const Case cases[] = {
        {"  Display ", "System", "x", {}, "Di1"},
        {"", "System", "7:20", {"7:20"}, "Sy1"},
        {" \n", "  System", "7:20", {}, "  1"}, // the fallback is not trimmed
        {"A", "System", "7:3", {}, "A1"},
        {"Éclair", "System", "7:3", unknown, "Éc3"},
        {"👩‍👩‍👧Family", "System", "7:100", unknown, "👩‍👩‍👧F1"},
        {"Tab", "System", "7:20", unknown, "Ta2"},
        {"Tab", "System", "9:9", unknown, "Ta1"},
        {"Bad\xFF", "System", "x", {}, "Ba1"},
        {"\xFFX", "System", "x", {}, "\xEF\xBF\xBDX1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(badge(c.title, c.fallback, c.id, c.unknownIDs), c.badge) << c.title;
}

class SystemItemNames : public tovalin::testing::EnvironmentFixture { };

TEST_F(SystemItemNames, OwnTitleElseFunctionElseApplication)
{
    const auto& strings = LocalizationManager::shared();
    struct Case {
        MenuBarAccessEntry entry;
        std::optional<std::string_view> labelKey;
        std::string name;
    };
    // A title of the item's own wins over the label, as in 1:6, but only where a label key exists:
    // 1:8 has the title Clock and no key, so the application name World Clock is shown.
    const Case cases[] = {
        {{"1:1", "Text Input", "", "com.apple.TextInputMenuAgent", ""}, "iconbar.input", "Input"},
        {{"1:2", "Passwords", "", "com.apple.Passwords.MenuBarExtra", ""}, "iconbar.passwords", "Passwords"},
        {{"1:3", "Spotlight", "", "com.apple.Spotlight", ""}, "iconbar.spotlight", "Spotlight"},
        {{"1:4", "VPN", "", "com.apple.systemuiserver", "com.apple.menuextra.vpn"}, "iconbar.vpn", "VPN"},
        {{"1:5", "Siri", "", "com.apple.Siri", ""}, "iconbar.system", "System"},
        {{"1:6", "Control Centre", "Wi‑Fi, connected", "com.apple.controlcenter", "com.apple.menuextra.wifi"},
            "iconbar.system", "Wi‑Fi, connected"},
        {{"1:7", "Control Centre", "", "com.apple.controlcenter", ""}, std::nullopt, "Control Centre"},
        {{"1:8", "World Clock", "Clock", "com.example.clock", ""}, std::nullopt, "World Clock"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.entry.systemLabelKey(), c.labelKey) << c.entry.id;
        EXPECT_EQ(displayName(c.entry, strings), c.name) << c.entry.id;
    }
}
