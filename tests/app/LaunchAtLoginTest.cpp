/*
 * Checks LaunchAtLogin against a simulated login item service. A request is compared with the
 * current status, passed on only if something has to change, and judged by the status found
 * afterwards. Below macOS 13 the service must not be touched at all. Call counts and both logs are
 * compared exactly, so an extra call or line fails a test just as a missing one does.
 */
#include "app/LaunchAtLogin.h"
#include "tests/support/DesktopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using platform::LoginItemError;
using platform::LoginItemStatus;

namespace {

class LaunchAtLoginTest : public tovalin::testing::DesktopFixture {
protected:
    void setOSMajor(int major)
    {
        // Changes the reported system version while the test runs; LaunchAtLogin has to pick it up
        // on its next call.
        system.update([major](auto& values) { values.osMajorVersion = major; });
    }
    sim::SimulatedLoginItems& service() { return desktop.loginItems(); }
};

TEST(LaunchAtLoginResult, ApprovalWinsThenTheStateMustMatchTheRequest)
{
    // Pending approval decides the result only for a request to turn on. For a request to turn off
    // it is ignored: the last row fails because the item is still enabled, and the fifth is
    // applied although approval is pending.
    const struct {
        bool requested, became, approval;
        LoginItemApply result;
    } cases[] = {
        {true, false, true, LoginItemApply::needsApproval},
        {true, true, true, LoginItemApply::needsApproval},
        {true, true, false, LoginItemApply::applied},
        {true, false, false, LoginItemApply::failed},
        {false, false, true, LoginItemApply::applied},
        {false, false, false, LoginItemApply::applied},
        {false, true, false, LoginItemApply::failed},
        {false, true, true, LoginItemApply::failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LaunchAtLogin::applyResult(c.requested, c.became, c.approval), c.result)
            << c.requested << c.became << c.approval;
    }
}

TEST_F(LaunchAtLoginTest, ChangesFollowTheServiceStatusAndLogTheResult)
{
    // The two texts go to different logs: the long description to the process log, the short one
    // to the state line.
    const LoginItemError refused{
        "Error Domain=SMAppServiceErrorDomain Code=1 \"Operation not permitted\"", "Operation not permitted"};
    const struct {
        const char* name;
        LoginItemStatus status;
        bool request;
        // Used as the status after registering and after unregistering alike, since each row makes
        // only one of the two calls.
        LoginItemStatus after = LoginItemStatus::enabled;
        bool failsWithError = false;
        LoginItemApply result = LoginItemApply::applied;
        // 0 marks rows where the status already meets the request. They still report applied, but
        // without a service call or a log line.
        int calls = 1;
        // Null means that the state log must stay empty.
        const char* stateLine = nullptr;
    } cases[] = {
        {"on while enabled", LoginItemStatus::enabled, true, LoginItemStatus::enabled, false, LoginItemApply::applied,
            0},
        {"on", LoginItemStatus::notRegistered, true, LoginItemStatus::enabled, false, LoginItemApply::applied, 1,
            "launch-at-login set to true -> applied"},
        {"on, waits for approval", LoginItemStatus::notRegistered, true, LoginItemStatus::requiresApproval, false,
            LoginItemApply::needsApproval, 1, "launch-at-login set to true -> needsApproval"},
        {"on, refused", LoginItemStatus::notFound, true, LoginItemStatus::enabled, true, LoginItemApply::failed, 1,
            "launch-at-login failed: Operation not permitted"},
        {"off while waiting for approval", LoginItemStatus::requiresApproval, false, LoginItemStatus::notRegistered,
            false, LoginItemApply::applied, 1, "launch-at-login set to false -> applied"},
        {"off while not registered", LoginItemStatus::notRegistered, false, LoginItemStatus::notRegistered, false,
            LoginItemApply::applied, 0},
        {"off while not found", LoginItemStatus::notFound, false, LoginItemStatus::notRegistered, false,
            LoginItemApply::applied, 0},
        {"off, still enabled", LoginItemStatus::enabled, false, LoginItemStatus::enabled, false, LoginItemApply::failed,
            1, "launch-at-login set to false -> failed"},
        {"off, refused", LoginItemStatus::enabled, false, LoginItemStatus::notRegistered, true, LoginItemApply::failed,
            1, "launch-at-login failed: Operation not permitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::LoginItemsOptions options;
        options.status = c.status;
        options.statusAfterRegister = c.after;
        options.statusAfterUnregister = c.after;
        // The error is set only for the direction under test, so a call in the wrong direction
        // would not fail the same way.
        if (c.failsWithError)
            (c.request ? options.registerError : options.unregisterError) = refused;
        // Loading has to start the call counts afresh, because rows in the same loop each expect
        // exactly 0 or 1.
        service().load(options);
        log.clear();

        EXPECT_EQ(LaunchAtLogin::setEnabled(c.request), c.result);
        EXPECT_EQ(c.request ? service().registerCalls() : service().unregisterCalls(), c.calls);
        // Turning on must not unregister first, and turning off must not register.
        EXPECT_EQ(c.request ? service().unregisterCalls() : service().registerCalls(), 0);
        if (c.stateLine)
            EXPECT_EQ(log.lines("state"), std::vector<std::string>{c.stateLine});
        else
            EXPECT_TRUE(log.lines("state").empty());
        if (c.failsWithError)
            EXPECT_EQ(log.processLines(),
                std::vector<std::string>{"Tovalin: login item update failed: " + refused.debugDescription});
        else
            EXPECT_TRUE(log.processLines().empty());
    }
}

TEST_F(LaunchAtLoginTest, BelowOS13NothingReachesTheServiceAndEveryChangeFails)
{
    sim::LoginItemsOptions options;
    // The service says enabled throughout, so a false answer on version 12 can come only from the
    // version check.
    options.status = LoginItemStatus::enabled;
    service().load(options);
    // 12 must come first: settingsOpened is not reset between passes, and the 1 expected on 13
    // also shows that 12 added nothing.
    for (int major : {12, 13}) {
        SCOPED_TRACE(major);
        setOSMajor(major);
        log.clear();
        const bool supported = major >= 13;
        EXPECT_EQ(LaunchAtLogin::isSupported(), supported);
        EXPECT_EQ(LaunchAtLogin::isEnabled(), supported);
        // False on both versions for different reasons: 12 is unsupported, and on 13 the status is
        // enabled, not waiting.
        EXPECT_FALSE(LaunchAtLogin::needsApproval());
        LaunchAtLogin::openSystemSettings();
        EXPECT_EQ(service().settingsOpened(), supported ? 1 : 0);
        // Changes are tried only on 12, which is why the register and unregister counts can still
        // be 0 after the loop.
        if (!supported) {
            EXPECT_EQ(LaunchAtLogin::setEnabled(true), LoginItemApply::failed);
            EXPECT_EQ(LaunchAtLogin::setEnabled(false), LoginItemApply::failed);
            // One line for each of the two changes; the queries before them log nothing.
            EXPECT_EQ(
                log.lines("state"), std::vector<std::string>(2, "launch-at-login unsupported on this macOS version"));
        }
    }
    // Covers the queries and the settings call too, not just the attempted changes.
    EXPECT_EQ(service().callsWhileUnavailable(), 0);
    EXPECT_EQ(service().registerCalls() + service().unregisterCalls(), 0);

    // The version is still 13 from the last pass, so these answers come from the service. An item
    // waiting for approval does not count as enabled.
    service().setStatus(LoginItemStatus::requiresApproval);
    EXPECT_FALSE(LaunchAtLogin::isEnabled());
    EXPECT_TRUE(LaunchAtLogin::needsApproval());
}

} // namespace
