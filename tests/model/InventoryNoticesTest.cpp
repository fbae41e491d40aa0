/*
 * Checks which applications count as already announced and whether notices are switched on. The
 * inventory keeps two stored lists, known and noticed; marking an application writes both, and
 * being in either is enough.
 */
#include "app/SettingsKeys.h"
#include "tests/model/InventoryDesktop.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::testing;

class InventoryNotices : public InventoryFixture { };

TEST_F(InventoryNotices, MarkSeenStoresBothListsLowerCasedAndSorted)
{
    desktop.load(inventoryScenario({inventoryApp("com.example.b", "B")}));
    auto& manager = inventory();

    // With the key gone, its return would reveal a write, so the empty identifier is shown to
    // store nothing.
    defaults.remove(SettingsKeys::knownApplications.name);
    manager.markLaunchNoticeSeen("");
    EXPECT_FALSE(defaults.has(SettingsKeys::knownApplications.name));

    manager.markLaunchNoticeSeen("Com.Example.A");
    const std::vector<std::string> both = {"com.example.a", "com.example.b"};
    // B is listed although the stored list was removed, so the inventory writes from its own
    // memory and does not depend on the stored copy.
    EXPECT_EQ(storedList(SettingsKeys::knownApplications.name), both);
    EXPECT_EQ(storedList(SettingsKeys::noticedApplications.name), both);
    EXPECT_TRUE(manager.launchNoticeAlreadySeen("COM.EXAMPLE.A"));

    // Written again also when nothing is new.
    defaults.remove(SettingsKeys::noticedApplications.name);
    manager.markLaunchNoticeSeen("com.example.a");
    EXPECT_EQ(storedList(SettingsKeys::noticedApplications.name), both);
}

TEST_F(InventoryNotices, EitherListMakesAnApplicationSeen)
{
    desktop.load(inventoryScenario({}));
    // Both lists are stored before the inventory is first touched, and each names a different
    // application, so neither can stand in for the other.
    defaults.set(SettingsKeys::knownApplications.name, platform::PropertyValue::stringArray({"com.example.known"}));
    defaults.set(SettingsKeys::noticedApplications.name, platform::PropertyValue::stringArray({"com.example.noticed"}));
    auto& manager = inventory();
    EXPECT_TRUE(manager.launchNoticeAlreadySeen("com.example.known"));
    EXPECT_TRUE(manager.launchNoticeAlreadySeen("com.example.noticed"));
    EXPECT_FALSE(manager.launchNoticeAlreadySeen("com.example.new"));
}

TEST_F(InventoryNotices, SwitchIsOnUntilTurnedOff)
{
    desktop.load(inventoryScenario({}));
    auto& manager = inventory();
    EXPECT_TRUE(manager.noticesEnabled());
    // The switch is changed directly in the defaults, so the inventory must read it at each call.
    defaults.set(SettingsKeys::newAppNotices.name, false);
    EXPECT_FALSE(manager.launchNoticesEnabled());
    defaults.set(SettingsKeys::newAppNotices.name, true);
    EXPECT_TRUE(manager.noticesEnabled());
}
