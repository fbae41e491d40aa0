/*
 * Checks the simulated login item service, whose register and unregister calls return an optional
 * error and move a status. An empty result means success, so EXPECT_FALSE around these calls
 * asserts that they worked. Configured errors must leave the status alone, and on a system version
 * without the service every request fails and is counted separately. The last test reads the same
 * options from JSON.
 */
#include "platform/sim/SimulatedLoginItems.h"
#include "platform/sim/SimulatedSystemInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tovalin;
using platform::LoginItemError;
using platform::LoginItemStatus;

namespace {

// Starts from an enabled item, because a default one is not registered and could not show that a
// status was preserved or hidden.
sim::LoginItemsOptions enabledItem()
{
    sim::LoginItemsOptions options;
    options.status = LoginItemStatus::enabled;
    return options;
}

} // namespace

TEST(SimulatedLoginItems, RegisterAndUnregisterMoveTheStatusAsConfigured)
{
    sim::SimulatedSystemInfo system;
    sim::SimulatedLoginItems items(system);
    ASSERT_TRUE(items.isAvailable());
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);

    EXPECT_FALSE(items.registerMainApp());
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);
    EXPECT_FALSE(items.unregisterMainApp());
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);

    // A system that wants approval first, where the user is sent to the settings.
    items.setStatusAfterRegister(LoginItemStatus::requiresApproval);
    // Needing approval is not an error: the call succeeds, and only the status tells that the user
    // still has to act.
    EXPECT_FALSE(items.registerMainApp());
    EXPECT_EQ(items.status(), LoginItemStatus::requiresApproval);
    items.openSystemSettingsLoginItems();

    // Both registrations count, including the one that ended in requiresApproval.
    EXPECT_EQ(items.registerCalls(), 2);
    EXPECT_EQ(items.unregisterCalls(), 1);
    EXPECT_EQ(items.settingsOpened(), 1);
}

TEST(SimulatedLoginItems, RefusedChangeReportsBothTextsAndLeavesTheStatus)
{
    sim::SimulatedSystemInfo system;
    sim::SimulatedLoginItems items(system, enabledItem());
    items.setRegisterError(LoginItemError{"Error Domain=SMAppServiceErrorDomain Code=1", "Operation not permitted"});
    items.setUnregisterError(LoginItemError{"Error Domain=SMAppServiceErrorDomain Code=22", "Invalid argument"});

    const auto registerError = items.registerMainApp();
    ASSERT_TRUE(registerError);
    EXPECT_EQ(registerError->debugDescription, "Error Domain=SMAppServiceErrorDomain Code=1");
    EXPECT_EQ(registerError->localizedDescription, "Operation not permitted");
    const auto unregisterError = items.unregisterMainApp();
    ASSERT_TRUE(unregisterError);
    EXPECT_EQ(unregisterError->localizedDescription, "Invalid argument");
    // A successful unregistration would have moved the status to notRegistered, so enabled proves
    // that the refused call changed nothing.
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);
}

TEST(SimulatedLoginItems, DoesNotExistBeforeMajorThirteenAndCountsCallsMadeAnyway)
{
    sim::SimulatedSystemInfo system;
    // The version is lowered before the service is built. The options still say enabled, yet the
    // status has to read notFound.
    system.update([](auto& values) { values.osMajorVersion = 12; });
    sim::SimulatedLoginItems items(system, enabledItem());

    EXPECT_FALSE(items.isAvailable());
    EXPECT_EQ(items.callsWhileUnavailable(), 0);
    EXPECT_EQ(items.status(), LoginItemStatus::notFound);
    EXPECT_TRUE(items.registerMainApp());
    items.openSystemSettingsLoginItems();
    // The three are status, registerMainApp and openSystemSettingsLoginItems. Asking isAvailable
    // is free, as the zero above shows, and the ordinary counters stay at zero.
    EXPECT_EQ(items.callsWhileUnavailable(), 3);
    EXPECT_EQ(items.registerCalls(), 0);
    EXPECT_EQ(items.settingsOpened(), 0);
}

TEST(SimulatedLoginItemsScenario, ReadsStatusesAndErrors)
{
    const auto options = sim::loginItemsOptionsFromJson(nlohmann::json::parse(R"({
        "status": "requiresApproval",
        "statusAfterUnregister": "enabled",
        "registerError": "Operation not permitted",
        "unregisterError": {"debugDescription": "Code=22", "localizedDescription": "Invalid argument"}
    })"));
    EXPECT_EQ(options.status, LoginItemStatus::requiresApproval);
    // Not given in the JSON, so this is the default, while the status after unregistering was
    // overridden.
    EXPECT_EQ(options.statusAfterRegister, LoginItemStatus::enabled);
    EXPECT_EQ(options.statusAfterUnregister, LoginItemStatus::enabled);
    ASSERT_TRUE(options.registerError);
    // An error may be a plain string, which supplies the localized text, or an object with both
    // texts.
    EXPECT_EQ(options.registerError->localizedDescription, "Operation not permitted");
    ASSERT_TRUE(options.unregisterError);
    EXPECT_EQ(options.unregisterError->debugDescription, "Code=22");

    // An unknown status value and, below, an unknown key are both refused, so a misspelt scenario
    // cannot silently fall back to defaults.
    EXPECT_THROW(sim::loginItemsOptionsFromJson(nlohmann::json::parse(R"({"status": "on"})")), std::runtime_error);
    EXPECT_THROW(sim::loginItemsOptionsFromJson(nlohmann::json::parse(R"({"state": "enabled"})")), std::runtime_error);
}
