/*
 * Exercises a simulated menu bar framework that is opened, searched for classes and sent messages
 * the way a dynamically loaded library would be. The usual path is to open the library, build a
 * configuration with the allowed ids, and activate an assertion with it; after a delay the allow
 * list takes effect and a completion reports the result. The fixture collects effects and
 * completions while a virtual run loop supplies the time. Tests then remove classes or selectors,
 * script the outcome of activations and invalidate assertions to see which allow list governs.
 */
#include "platform/sim/SimulatedMenuBarFramework.h"
#include "platform/sim/VirtualRunLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::platform;
using sim::ActivationScript;

namespace {

using AllowList = std::optional<std::vector<std::string>>;

class SimulatedMenuBarFrameworkTest : public ::testing::Test {
protected:
    // The outcome of one activation. No error means success, and onMain tells which kind of thread
    // ran the callback.
    struct Completion {
        std::optional<FrameworkError> error;
        bool onMain = false;
    };

    // Replaces any earlier framework with a new one and opens the library. Recorded effects and
    // completions are not cleared, so a test that loads twice still has the old entries.
    void load(sim::MenuBarFrameworkOptions options = presentOptions())
    {
        framework.emplace(loop, &loop, std::move(options));
        framework->setEffectHandler([this](const AllowList& allowList) { effects.push_back(allowList); });
        framework->openLibrary(kMenuBarFrameworkPath, kLoadNow | kLoadLocal);
    }

    // Default options describe a system without the framework, so presence has to be switched on
    // explicitly.
    static sim::MenuBarFrameworkOptions presentOptions()
    {
        sim::MenuBarFrameworkOptions options;
        options.present = true;
        return options;
    }

    /// Makes a configuration for `ids` and an assertion, and activates it.
    FrameworkObjectRef activate(std::vector<std::string> ids)
    {
        const auto configurationClass = framework->classNamed(kAssessmentConfigurationClass);
        const auto assertionClass = framework->classNamed(kAssessmentAssertionClass);
        // Only reports a missing class and does not stop, so call this helper only after the
        // library was opened with both classes present.
        EXPECT_TRUE(configurationClass && assertionClass);
        auto configuration = framework->initWithAllowedSystemItems(framework->alloc(*configurationClass), {0, 1}, ids);
        auto assertion = framework->allocInit(*assertionClass);
        EXPECT_TRUE(configuration && assertion);
        // The callback may run on a worker thread, hence the lock. The thread is determined inside
        // the callback, since asking later would always describe the test's own thread.
        framework->activateWithConfiguration(assertion, configuration, [this](std::optional<FrameworkError> error) {
            std::lock_guard lock(mutex);
            completions.push_back({std::move(error), loop.isMainThread()});
        });
        // Needed to invalidate the assertion later. A caller may ignore it, because an activated
        // assertion stays in force without it.
        return assertion;
    }

    // Hands over what has arrived since the last call and leaves the list empty, so each check
    // sees only new completions.
    std::vector<Completion> takeCompletions()
    {
        std::lock_guard lock(mutex);
        return std::exchange(completions, {});
    }

    sim::VirtualRunLoop loop;
    // Optional so that load can build it with the options of the test, and again within the same
    // test.
    std::optional<sim::SimulatedMenuBarFramework> framework;
    // Each change of the allow list in order; an empty entry means that no list is in force.
    std::vector<AllowList> effects;
    std::mutex mutex;
    std::vector<Completion> completions;
};

} // namespace

TEST_F(SimulatedMenuBarFrameworkTest, AbsentFrameworkCannotBeOpenedAndHasNoClasses)
{
    load(sim::MenuBarFrameworkOptions{});
    // The attempt made by load counts, and its mode is kept, even though opening failed.
    EXPECT_EQ(framework->openCount(), 1);
    EXPECT_EQ(framework->lastOpenMode(), kLoadNow | kLoadLocal);
    EXPECT_FALSE(framework->openLibrary(kMenuBarFrameworkPath, kLoadNow | kLoadLocal));
    EXPECT_FALSE(framework->classNamed(kAssessmentConfigurationClass));
    EXPECT_FALSE(framework->classNamed(kAssessmentAssertionClass));
}

TEST_F(SimulatedMenuBarFrameworkTest, ClassesExistOnlyOnceTheLibraryIsOpened)
{
    // Uses its own instance because load would already have opened the library, and the state
    // before that is what matters here.
    sim::SimulatedMenuBarFramework unopened(loop, &loop, presentOptions());
    EXPECT_FALSE(unopened.classNamed(kAssessmentAssertionClass));
    // The framework is present, but only its exact path opens it.
    EXPECT_FALSE(unopened.openLibrary("/System/Library/PrivateFrameworks/Other.framework/Other", kLoadNow));
    EXPECT_TRUE(unopened.openLibrary(kMenuBarFrameworkPath, kLoadNow | kLoadLocal));
    EXPECT_TRUE(unopened.classNamed(kAssessmentAssertionClass));
    EXPECT_FALSE(unopened.classNamed("MBSomethingElse"));
}

TEST_F(SimulatedMenuBarFrameworkTest, EachMissingComponentFailsItsOwnCheck)
{
    // Which checks pass: configuration class found, assertion class found, assertion class an
    // NSObject subclass, instances answer the initialiser, activate and invalidate.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(sim::MenuBarFrameworkOptions&);
        bool configurationFound, assertionFound, assertionIsNSObject, respondsInit, respondsActivate,
            respondsInvalidate;
    };
    // Each row breaks one thing. Without the assertion class four checks fail, since its ancestry
    // and two selectors are asked of a missing class, while the initialiser check still passes
    // because it belongs to the configuration class.
    const Case cases[] = {
        {"complete", [](auto&) {}, true, true, true, true, true, true},
        {"no assertion class", [](auto& o) { o.missingClasses = {std::string(kAssessmentAssertionClass)}; }, true,
            false, false, true, false, false},
        {"assertion not an NSObject", [](auto& o) { o.classesNotNSObject = {std::string(kAssessmentAssertionClass)}; },
            true, true, false, true, true, true},
        {"no invalidate", [](auto& o) { o.missingSelectors = {std::string(kInvalidateSelector)}; }, true, true, true,
            true, true, false},
        {"no initialiser", [](auto& o) { o.missingSelectors = {std::string(kInitWithAllowedItemsSelector)}; }, true,
            true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each row keep one row's gap from carrying over into the next.
        auto options = presentOptions();
        c.edit(options);
        load(options);
        const auto configuration = framework->classNamed(kAssessmentConfigurationClass);
        const auto assertion = framework->classNamed(kAssessmentAssertionClass);
        EXPECT_EQ(configuration.has_value(), c.configurationFound);
        EXPECT_EQ(assertion.has_value(), c.assertionFound);
        // A default class stands for a missing one, so the questions below can still be asked; the
        // answer has to be false.
        const auto assertionClass = assertion.value_or(FrameworkClass{});
        EXPECT_EQ(framework->isSubclassOfNSObject(assertionClass), c.assertionIsNSObject);
        EXPECT_EQ(framework->instancesRespondToSelector(
                      configuration.value_or(FrameworkClass{}), kInitWithAllowedItemsSelector),
            c.respondsInit);
        EXPECT_EQ(framework->instancesRespondToSelector(assertionClass, kActivateSelector), c.respondsActivate);
        EXPECT_EQ(framework->instancesRespondToSelector(assertionClass, kInvalidateSelector), c.respondsInvalidate);
    }
}

TEST_F(SimulatedMenuBarFrameworkTest, ConfigurationKeepsItsListsOrGivesNothing)
{
    load();
    activate({"com.example.one"});
    const auto configuration = framework->lastConfiguration();
    ASSERT_TRUE(configuration);
    // The first list holds the system item numbers passed by the activate helper, the second the
    // ids. They must come back separately and in order.
    EXPECT_EQ(configuration->first, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(configuration->second, (std::vector<std::string>{"com.example.one"}));

    auto options = presentOptions();
    options.configurationInitFails = true;
    load(options);
    const auto cls = framework->classNamed(kAssessmentConfigurationClass);
    // The class exists and answers the selector, yet the initialiser gives nothing, so a caller
    // has to check the result as well.
    EXPECT_EQ(framework->initWithAllowedSystemItems(framework->alloc(*cls), {}, {"a"}), nullptr);
}

TEST_F(SimulatedMenuBarFrameworkTest, SuccessfulActivationTakesEffectThenCompletesOnAWorkerThread)
{
    load();
    activate({"com.example.one", "com.zellaklabs.tovalin"});
    // Just short of the default delay. The next step brings the total to 0.05 seconds, where the
    // list takes effect and the completion arrives.
    loop.advance(0.04);
    EXPECT_TRUE(takeCompletions().empty());
    EXPECT_FALSE(framework->governingAllowList());

    loop.advance(0.01);
    const auto completions = takeCompletions();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].error);
    // Without a script the completion runs off the main thread, so callers have to move back to it
    // themselves.
    EXPECT_FALSE(completions[0].onMain);
    EXPECT_EQ(framework->activeAssertionCount(), 1);
    const std::vector<std::string> allowed{"com.example.one", "com.zellaklabs.tovalin"};
    // The leading empty entry stands for the state before any activation.
    EXPECT_EQ(effects, (std::vector<AllowList>{std::nullopt, allowed}));
}

TEST_F(SimulatedMenuBarFrameworkTest, ScriptedActivationsFailArriveLateOrNever)
{
    load();
    using Outcome = ActivationScript::Outcome;
    using Thread = ActivationScript::Thread;
    // Scripts queue up and are used one per activation in order: "a" fails, "b" succeeds late and
    // "c" never answers.
    framework->scriptNextActivation({Outcome::failure, 0.2, Thread::main, "denied"});
    framework->scriptNextActivation({Outcome::success, 5.5, Thread::worker, ""});
    framework->scriptNextActivation({Outcome::never, 0.0, Thread::main, ""});

    activate({"a"});
    activate({"b"});
    activate({"c"});
    loop.advance(0.2);
    auto completions = takeCompletions();
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_TRUE(completions[0].error);
    EXPECT_EQ(completions[0].error->description, "denied");
    EXPECT_TRUE(completions[0].onMain);

    // The clock now stands at 0.2 + 4.8 = 5.0 seconds, before the success due at 5.5. Until then
    // no list governs, and the failed activation has left none either.
    loop.advance(4.8);
    EXPECT_TRUE(takeCompletions().empty());
    EXPECT_FALSE(framework->governingAllowList());
    loop.advance(0.5);
    completions = takeCompletions();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].error);
    EXPECT_EQ(framework->governingAllowList(), (std::vector<std::string>{"b"}));

    // Even after ten more minutes the third activation is still pending and no completion was made
    // up for it. It nevertheless counts as an activation.
    loop.advance(600);
    EXPECT_TRUE(takeCompletions().empty());
    EXPECT_EQ(framework->pendingActivationCount(), 1);
    EXPECT_EQ(framework->activationCount(), 3);
}

TEST_F(SimulatedMenuBarFrameworkTest, NewestActivatedAssertionGovernsUntilInvalidated)
{
    load();
    auto older = activate({"old"});
    loop.advance(1);
    auto newer = activate({"new"});
    loop.advance(1);
    EXPECT_EQ(framework->activeAssertionCount(), 2);
    EXPECT_EQ(framework->governingAllowList(), (std::vector<std::string>{"new"}));

    // Ending the newest assertion brings back the list of the older one, which had stayed active
    // underneath.
    framework->invalidate(newer);
    EXPECT_EQ(framework->governingAllowList(), (std::vector<std::string>{"old"}));
    framework->invalidate(older);
    // A repeated invalidation is counted, giving three in all, but changes nothing: the effects
    // below have just one closing empty entry.
    framework->invalidate(older);
    EXPECT_FALSE(framework->governingAllowList());
    EXPECT_EQ(framework->invalidateCount(), 3);
    EXPECT_EQ(effects,
        (std::vector<AllowList>{std::nullopt, std::vector<std::string>{"old"}, std::vector<std::string>{"new"},
            std::vector<std::string>{"old"}, std::nullopt}));
}

TEST_F(SimulatedMenuBarFrameworkTest, ReleasingAnActiveAssertionDoesNotEndIt)
{
    load();
    // The returned reference is dropped at once. The list must still govern a second later, so
    // only an explicit invalidate ends an assertion.
    activate({"kept"});
    loop.advance(1);
    takeCompletions();
    EXPECT_EQ(framework->governingAllowList(), (std::vector<std::string>{"kept"}));
}

TEST_F(SimulatedMenuBarFrameworkTest, InvalidatingBeforeTheCompletionMakesActivationFail)
{
    load();
    auto assertion = activate({"a"});
    // Comes before the default delay has passed, while the activation is pending. The completion
    // is still delivered, exactly once and with an error, so a waiting caller is not left hanging.
    framework->invalidate(assertion);
    loop.advance(1);
    const auto first = takeCompletions();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].error);
    EXPECT_EQ(framework->activeAssertionCount(), 0);

    // Activating the same object again is refused too.
    const auto configurationClass = framework->classNamed(kAssessmentConfigurationClass);
    auto configuration = framework->initWithAllowedSystemItems(framework->alloc(*configurationClass), {}, {"a"});
    // Calls the framework directly because the activate helper would create a new assertion, and
    // the point here is to reuse the invalidated one.
    framework->activateWithConfiguration(assertion, configuration, [this](std::optional<FrameworkError> error) {
        std::lock_guard lock(mutex);
        completions.push_back({std::move(error), true});
    });
    loop.advance(1);
    const auto again = takeCompletions();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].error);
}

TEST_F(SimulatedMenuBarFrameworkTest, MessagesAnObjectDoesNotAnswerAreProgrammingErrors)
{
    load();
    const auto configurationClass = framework->classNamed(kAssessmentConfigurationClass);
    // A configuration has neither invalidate nor activate. Sending them throws std::logic_error,
    // in contrast to failed activations, which are reported through the completion.
    auto configuration = framework->allocInit(*configurationClass);
    EXPECT_THROW(framework->invalidate(configuration), std::logic_error);
    EXPECT_THROW(framework->activateWithConfiguration(configuration, configuration, nullptr), std::logic_error);

    auto options = presentOptions();
    // The right kind of object throws too if its class lacks the selector, so callers have to ask
    // instancesRespondToSelector first.
    options.missingSelectors = {std::string(kInvalidateSelector)};
    load(options);
    auto assertion = framework->allocInit(*framework->classNamed(kAssessmentAssertionClass));
    EXPECT_THROW(framework->invalidate(assertion), std::logic_error);
}

TEST(SimulatedMenuBarFrameworkScenario, ReadsPresenceGapsAndActivation)
{
    const auto options = sim::menuBarFrameworkOptionsFromJson(nlohmann::json::parse(R"({
        "present": true,
        "missingSelectors": ["invalidate"],
        "activation": {"outcome": "never", "delay": 6, "thread": "main"}
    })"));
    EXPECT_TRUE(options.present);
    EXPECT_EQ(options.missingSelectors, (std::vector<std::string>{"invalidate"}));
    EXPECT_EQ(options.activation.outcome, ActivationScript::Outcome::never);
    EXPECT_EQ(options.activation.delay, 6);
    EXPECT_EQ(options.activation.thread, ActivationScript::Thread::main);

    // The rows are an unknown outcome, a negative delay, a number where a class name belongs and
    // an unknown key. Each must throw rather than be ignored.
    for (const char* bad : {R"({"activation": {"outcome": "maybe"}})", R"({"activation": {"delay": -1}})",
             R"({"missingClasses": [1]})", R"({"presence": true})"}) {
        EXPECT_THROW(sim::menuBarFrameworkOptionsFromJson(nlohmann::json::parse(bad)), std::runtime_error) << bad;
    }
}
