/*
 * Runs the native visibility engine against a simulated desktop whose menu bar framework can be
 * present, absent, incomplete or scripted to fail. Most tests call start(), ask for a collapse
 * with a list of applications that may stay, advance the loop so the activation can complete, and
 * then read the bar as text. The loop's clock is simulated, so the timeout is checked to the
 * millisecond without waiting. Once an activation has failed, the engine stays off for the rest of
 * the run.
 */
#include "model/NativeVisibilityEngine.h"
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <thread>

using namespace tovalin;
using namespace tovalin::testing;

namespace {

class NativeEngine : public DesktopFixture {
protected:
    /// The plain machine with the framework present, the program's arrow in the bar.
    void start(bool frameworkPresent = true)
    {
        // The framework option belongs to the scenario and so has to be set before load(); the
        // arrow needs the loaded bar and comes after it.
        auto scenario = plainScenario();
        scenario.menuBarFramework.present = frameworkPresent;
        desktop.load(scenario);
        arrow = makeOwnItem(env.statusBar(), 24, "tovalin_toggle");
        desktop.settle();
        // Counting begins before the test body makes its first request, so posts holds every
        // availability change that a request causes.
        availabilityPosts
            = env.notifications().addObserver(std::string(NotificationNames::nativeVisibilityAvailabilityDidChange),
                [this](const platform::Notification&) { ++posts; });
    }

    // Returns the bar's text from the program's arrow rightwards, after settling so that pending
    // layout is included. If the arrow is missing, find() gives npos and substr() throws, which
    // fails the test instead of comparing a wrong part.
    std::string bar()
    {
        desktop.settle();
        const auto text = desktop.menuBarText();
        return text.substr(text.find("| tovalin_toggle"));
    }

    std::shared_ptr<platform::StatusItem> arrow;
    platform::Subscription availabilityPosts;
    int posts = 0;
};

} // namespace

// The caller allows only B, yet the list in force has four entries, because the engine adds the
// program's own identifier and two system ones. Without them the arrow and the clock would be
// candidates for hiding too. A hidden item keeps its width in the text, as in "C[22 hidden]".
TEST_F(NativeEngine, CollapseHidesExactlyTheItemsOffTheAllowListAndExpandShowsAll)
{
    start();
    auto& engine = NativeVisibilityEngine::shared();
    ASSERT_TRUE(engine.isAvailable());
    // An empty optional means that no answer has come yet, which a plain bool could not tell from
    // a refusal.
    std::optional<bool> answer;
    engine.collapse({"com.example.B"}, [&](bool ok) {
        EXPECT_TRUE(loop.isMainThread());
        answer = ok;
    });
    loop.advance(1);
    EXPECT_EQ(answer, true);
    // The program's own items and the system side stay; only B of the other applications.
    EXPECT_EQ(bar(), "| tovalin_toggle[24] C[22 hidden] B[22] A[22 hidden] | Clock[100]");
    ASSERT_TRUE(desktop.menuBarFramework().governingAllowList());
    EXPECT_EQ(*desktop.menuBarFramework().governingAllowList(),
        (std::vector<std::string>{
            "com.apple.Spotlight", "com.apple.controlcenter", "com.example.B", "com.zellaklabs.tovalin.direct"}));

    // expand() has no completion to wait for; bar() settles the desktop before the text is read.
    // The assertion count shows that the restriction itself is gone, not just its effect on the
    // items.
    engine.expand();
    EXPECT_EQ(bar(), "| tovalin_toggle[24] C[22] B[22] A[22] | Clock[100]");
    EXPECT_EQ(desktop.menuBarFramework().activeAssertionCount(), 0);
}

TEST_F(NativeEngine, RequestStartsWithTheOwnIdentifierAndEndsWithTheSystemOnes)
{
    start();
    // Without a main bundle identifier the engine falls back to a fixed one, which lacks the
    // ".direct" ending seen in the test above. The caller also passes a system identifier here, so
    // the result shows that it appears once and not twice.
    system.update([](auto& v) { v.mainBundleIdentifier.reset(); });
    NativeVisibilityEngine::shared().collapse({"com.apple.controlcenter", "com.example.A"});
    loop.advance(1);
    auto configuration = desktop.menuBarFramework().lastConfiguration();
    ASSERT_TRUE(configuration);
    // Only the size and the last value are pinned, not the values between.
    EXPECT_EQ(configuration->first.size(), 64u);
    EXPECT_EQ(configuration->first.back(), 63);
    // Sorted and without duplicates by the time it reaches the system.
    EXPECT_EQ(configuration->second,
        (std::vector<std::string>{
            "com.apple.Spotlight", "com.apple.controlcenter", "com.example.A", "com.zellaklabs.tovalin"}));
}

// The loop is never advanced between the request and the check, so the refusal must arrive before
// collapse() returns. With no session made, expand() has nothing to release and must leave the bar
// as it was.
TEST_F(NativeEngine, WithoutTheFrameworkCollapseAnswersFalseOnMainAndMakesNoSession)
{
    start(false);
    auto& engine = NativeVisibilityEngine::shared();
    EXPECT_FALSE(engine.isAvailable());
    std::optional<bool> answer;
    engine.collapse({"com.example.A"}, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, false);
    EXPECT_EQ(engine.session(), nullptr);
    engine.expand();
    EXPECT_EQ(bar(), "| tovalin_toggle[24] C[22] B[22] A[22] | Clock[100]");
}

// One missing class or one missing selector is enough to rule the engine out, even though the
// framework itself is present. Each round loads its own scenario and builds a separate engine from
// env, so that availability is worked out anew for that scenario.
TEST_F(NativeEngine, MissingClassOrSelectorMakesItUnavailable)
{
    for (auto edit : std::vector<std::function<void(sim::MenuBarFrameworkOptions&)>>{
             [](auto& o) { o.missingClasses = {"MBAssessmentModeAssertion"}; },
             [](auto& o) { o.missingSelectors = {"invalidate"}; },
         }) {
        auto scenario = plainScenario();
        scenario.menuBarFramework.present = true;
        edit(scenario.menuBarFramework);
        desktop.load(scenario);
        NativeVisibilityEngine engine(env);
        EXPECT_FALSE(engine.isAvailable());
    }
}

TEST_F(NativeEngine, RequestFromAnotherThreadRunsOnMainAndAnswersThere)
{
    start();
    auto& engine = NativeVisibilityEngine::shared();
    std::optional<bool> answer;
    std::thread([&] {
        engine.collapse({"com.example.A"}, [&](bool ok) {
            EXPECT_TRUE(loop.isMainThread());
            answer = ok;
        });
    }).join();
    // The worker has already been joined, so a count of zero shows that its call was only queued.
    // The activation starts when the main loop runs.
    EXPECT_EQ(desktop.menuBarFramework().activationCount(), 0);
    loop.advance(1);
    EXPECT_EQ(answer, true);
}

TEST_F(NativeEngine, ActivationThatNeverCompletesTimesOutAtFiveSecondsForTheRestOfTheRun)
{
    start();
    sim::ActivationScript never;
    never.outcome = sim::ActivationScript::Outcome::never;
    // This sets the default for every activation, unlike scriptNextActivation(), which is used for
    // a single failure.
    desktop.menuBarFramework().setDefaultActivation(never);
    auto& engine = NativeVisibilityEngine::shared();
    std::optional<bool> answer;
    engine.collapse({"com.example.A"}, [&](bool ok) { answer = ok; });
    // At 4.999 s the request is still open and the engine still counts as available; the last
    // 0.001 s brings the total to exactly five seconds. At that point the answer, the failed
    // state, the notification and the log line must all be there.
    loop.advance(4.999);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(engine.isAvailable());
    loop.advance(0.001);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(engine.isAvailable());
    EXPECT_TRUE(engine.failedForSession().get());
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(log.contains("menubar", "tovalin native activation failed or timed out; restrictions released"));
    EXPECT_EQ(bar(), "| tovalin_toggle[24] C[22] B[22] A[22] | Clock[100]");

    // Even a system that would now accept stays unused.
    desktop.menuBarFramework().setDefaultActivation(sim::ActivationScript{});
    // The engine refuses by its own failed state and does not try the system again. Availability
    // does not change a second time, so posts stays at 1.
    engine.collapse({"com.example.A"}, [&](bool ok) { answer = ok; });
    loop.advance(1);
    EXPECT_EQ(answer, false);
    EXPECT_EQ(posts, 1);
}

// Here the system does answer, but with a failure, so one second is enough and the timeout plays
// no part. The request passes no completion, which shows that it may be left out.
TEST_F(NativeEngine, FailedActivationLogsItsResultAndTurnsTheEngineOff)
{
    start();
    sim::ActivationScript failure;
    failure.outcome = sim::ActivationScript::Outcome::failure;
    desktop.menuBarFramework().scriptNextActivation(failure);
    auto& engine = NativeVisibilityEngine::shared();
    engine.collapse({"com.example.A"});
    loop.advance(1);
    EXPECT_TRUE(log.contains("menubar", "tovalin native activation completed success=false"));
    EXPECT_FALSE(engine.isAvailable());
    EXPECT_EQ(posts, 1);
}

TEST_F(NativeEngine, ExpandAtTerminationShowsEveryItemAgain)
{
    start();
    auto& engine = NativeVisibilityEngine::shared();
    // An empty list is a valid request: it hides all three other applications' items, while the
    // arrow and the clock stay.
    engine.collapse({});
    loop.advance(1);
    EXPECT_EQ(bar(), "| tovalin_toggle[24] C[22 hidden] B[22 hidden] A[22 hidden] | Clock[100]");
    // This collapse is made while the first is still in force. A single expand() must then release
    // everything, or an assertion would remain and the count would not be 0.
    engine.collapse({"com.example.C"});
    loop.advance(1);
    engine.expand();
    loop.runUntilIdle();
    EXPECT_EQ(bar(), "| tovalin_toggle[24] C[22] B[22] A[22] | Clock[100]");
    EXPECT_EQ(desktop.menuBarFramework().activeAssertionCount(), 0);
}

TEST_F(NativeEngine, StringTableAsksTheEngineForItsSixExplanations)
{
    start();
    auto& strings = LocalizationManager::shared();
    // This text has to be read before the engine is first asked for, because afterwards the same
    // key gives the text of direct_tiers_note. The last check shows that the text really changed.
    const auto own = strings.tr("coach_step_2_body");
    NativeVisibilityEngine::shared();
    EXPECT_EQ(strings.tr("coach_step_2_body"), strings.tr("direct_tiers_note"));
    EXPECT_NE(own, strings.tr("direct_tiers_note"));
}
