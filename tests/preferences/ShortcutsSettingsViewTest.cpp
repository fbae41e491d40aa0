/*
 * Checks the Hotkeys page by the text it shows and by the key codes registered with the simulated
 * desktop. Each test begins with the hot keys registered and the window open on tab 2; from there
 * a chord is recorded or refused, the shelf is opened, or the language changes. The shown chord
 * and the registered one have to move together.
 */
#include "app/HotkeyManager.h"
#include "app/LocalizationManager.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "statusbar/IconShelfSeam.h"
#include "tests/preferences/PreferencesFixture.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

class ShortcutsSettingsViewTest : public testing::PreferencesFixture {
protected:
    void SetUp() override
    {
        HotkeyManager::shared().registerHotkeys();
        // Stored before open(), so the window comes up on this page without a click.
        defaults.set("preferences_selected_tab", platform::PropertyValue(int64_t{2}));
        open();
    }
    // Leaves out the modifiers: a result of {11} means exactly one registration, on key 11,
    // whatever is held with it.
    std::vector<uint16_t> registeredKeyCodes()
    {
        std::vector<uint16_t> codes;
        for (const auto& registration : desktop.hotKeys().registrations())
            codes.push_back(registration.keyCode);
        return codes;
    }
};

TEST_F(ShortcutsSettingsViewTest, ChangeRecordsANewChordThatIsStoredAndRegistered)
{
    EXPECT_TRUE(shows("⌥⇧⌘B"));
    EXPECT_TRUE(shows("Show every menu bar icon, including Hidden"));
    EXPECT_EQ(registeredKeyCodes(), std::vector<uint16_t>{11});

    click("Change");
    EXPECT_TRUE(shows("Press a new shortcut"));
    // Escape leaves the chord as it was.
    desktop.pressKeyChord("escape");
    settle();
    EXPECT_TRUE(shows("⌥⇧⌘B"));

    // Two clicks in a row must leave the page recording: the prompt is still there after the bare
    // k.
    click("Change");
    click("Change");
    desktop.pressKeyChord("k");
    settle();
    EXPECT_TRUE(shows("Press a new shortcut")) << "a key without modifiers is ignored";
    desktop.pressKeyChord("ctrl+opt+k");
    settle();
    EXPECT_TRUE(shows("⌃⌥K"));
    // The whole list is compared, so 40 must have replaced 11 and not joined it.
    EXPECT_EQ(registeredKeyCodes(), std::vector<uint16_t>{40});
    EXPECT_TRUE(defaults.has(SettingsKeys::deepHotkey.name));

    // A key outside A–Z shows its code.
    click("Change");
    desktop.pressKeyChord("cmd+f5");
    settle();
    EXPECT_TRUE(shows("⌘#96"));
}

TEST_F(ShortcutsSettingsViewTest, ARefusedChordKeepsItsTextAndSaysInUse)
{
    auto& hotkeys = HotkeyManager::shared();
    // The order matters: the program gives up its own chord, another application takes it, and
    // only then can registering again be refused.
    hotkeys.unregisterHotkeys();
    desktop.hotKeys().holdChord({11, platform::cmdKey | platform::optionKey | platform::shiftKey, "com.example.snap"});
    hotkeys.registerHotkeys();
    settle();
    EXPECT_TRUE(shows("⌥⇧⌘B"));
    EXPECT_TRUE(shows("In use"));
    EXPECT_FALSE(shows("Show every menu bar icon, including Hidden"));
}

TEST_F(ShortcutsSettingsViewTest, OpenBringsUpTheIconShelf)
{
    OnboardingStore::finish();
    StatusBarController::shared().finishStartup();
    settle();
    click("Open");
    EXPECT_TRUE(IconShelfSeam::shared().active());
}

TEST_F(ShortcutsSettingsViewTest, EveryTextFollowsTheLanguageIncludingTheChangeButton)
{
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::ja);
    settle();
    EXPECT_FALSE(button("Change"));
    EXPECT_TRUE(button(LocalizationManager::shared().tr("hotkey_change")));
    EXPECT_TRUE(shows(LocalizationManager::shared().tr("hotkeys_title")));
    // The chord is written in key symbols, so the change of language leaves it as it was.
    EXPECT_TRUE(shows("⌥⇧⌘B"));
}

} // namespace
} // namespace tovalin
