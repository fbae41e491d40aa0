/*
 * Runs the two shortcut intents against a recorder that takes the place of the status bar.
 * Performing an intent only queues work: the bar command and then the completion run in a later
 * main-queue turn, so the tests drain the loop before checking results. Collapsing depends on the
 * stored onboarding flag. The provider's list, the console command and the absence of a bar are
 * covered as well.
 */
#include "app/ShortcutsActions.h"
#include "app/OnboardingStore.h"
#include "platform/sim/DesktopConsole.h"
#include "tests/app/RecordingBarCommands.h"
#include "tests/support/DesktopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace tovalin;
using tovalin::testing::RecordingBarCommands;

namespace {

class ShortcutsActionsTest : public tovalin::testing::DesktopFixture {
protected:
    /// Completes by noting whether the bar had already been called, and on which thread.
    IntentCompletion noteCompletion()
    {
        // The count is read when the completion runs, so "1 on main" proves that the bar command
        // came before it.
        return [this](IntentResult) {
            completions.push_back(std::to_string(bar.calls.size()) + (loop.isMainThread() ? " on main" : " off main"));
        };
    }

    // Registers itself in env when constructed and leaves it when destroyed. As a member of the
    // derived class it is destroyed before the base fixture that owns env.
    RecordingBarCommands bar{env};
    std::vector<std::string> completions;
};

TEST_F(ShortcutsActionsTest, ShowAllIconsAsksForTheFullyExpandedBarOnTheMainQueue)
{
    ShowAllIconsIntent{}.perform(noteCompletion());
    EXPECT_TRUE(bar.calls.empty()) << "the bar is called in a later main-queue turn";
    loop.runUntilIdle();
    // The controller's expansion applies the onboarding gate itself.
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"expandBar(deep: true, userInitiated: true)"}));
    EXPECT_EQ(completions, (std::vector<std::string>{"1 on main"}));
}

// Before onboarding is finished, each collapse becomes a refusal with the same reason. Two
// performs give two calls in either state, as repeats are not merged. The unfinished pass has to
// come first, because finish stores the flag and nothing here clears it.
TEST_F(ShortcutsActionsTest, CollapseAllCollapsesEveryTimeOnlyOnceOnboardingIsFinished)
{
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "onboarding finished" : "onboarding unfinished");
        bar.calls.clear();
        if (finished)
            OnboardingStore::finish();
        CollapseAllIntent{}.perform(noteCompletion());
        CollapseAllIntent{}.perform(noteCompletion());
        loop.runUntilIdle();
        const std::string expected = finished ? "collapseBar(reason: app-intent)" : "showOnboardingRefusal(app-intent)";
        EXPECT_EQ(bar.calls, (std::vector<std::string>(2, expected)));
    }
    // Not cleared between the passes, so two times two: a refused collapse completes as well.
    EXPECT_EQ(completions.size(), 4u);
}

// The thread has ended before the loop runs, so the queued work cannot depend on it. The
// completions see one call and then two, which shows each command followed by its own completion.
TEST_F(ShortcutsActionsTest, ActionsRunFromTheIntentMachineryThreadTouchTheBarOnlyOnMain)
{
    OnboardingStore::finish();
    std::thread machinery([this] {
        ShowAllIconsIntent{}.perform(noteCompletion());
        CollapseAllIntent{}.perform(noteCompletion());
    });
    machinery.join();
    EXPECT_TRUE(bar.calls.empty());
    loop.runUntilIdle();
    EXPECT_EQ(bar.calls,
        (std::vector<std::string>{"expandBar(deep: true, userInitiated: true)", "collapseBar(reason: app-intent)"}));
    EXPECT_TRUE(bar.allOnMain);
    EXPECT_EQ(completions, (std::vector<std::string>{"1 on main", "2 on main"}));
}

TEST_F(ShortcutsActionsTest, ProviderOffersBothShortcutsWithOnePhraseEach)
{
    const auto shortcuts = TovalinShortcuts::appShortcuts();
    ASSERT_EQ(shortcuts.size(), 2u);
    EXPECT_EQ(shortcuts[0].intentTitle, "Show All Icons");
    EXPECT_EQ(shortcuts[0].phrase, "Show all icons in ${applicationName}");
    EXPECT_EQ(shortcuts[0].shortTitle, "Show All Icons");
    EXPECT_EQ(shortcuts[0].systemImageName, "eye");
    EXPECT_EQ(shortcuts[1].intentTitle, "Collapse All");
    EXPECT_EQ(shortcuts[1].phrase, "Collapse ${applicationName}");
    EXPECT_EQ(shortcuts[1].shortTitle, "Collapse All");
    EXPECT_EQ(shortcuts[1].systemImageName, "chevron.compact.up");
    static_assert(ShowAllIconsIntent::openAppWhenRun && CollapseAllIntent::openAppWhenRun);

    // Onboarding is unfinished here, so the refusal shows that the second entry really performs
    // the collapse intent.
    shortcuts[1].perform(noteCompletion());
    loop.runUntilIdle();
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"showOnboardingRefusal(app-intent)"}));
}

// The first line comes before a runner is set and must not reach the bar. An unknown title is only
// reported, which leaves a single expandBar call.
TEST_F(ShortcutsActionsTest, DesktopConsoleRunsAShortcutByTitle)
{
    std::vector<std::string> lines;
    sim::DesktopConsole console(
        desktop, [&](std::string_view line) { lines.emplace_back(line); }, [] {});
    console.handleLine("shortcut \"Show All Icons\"");
    console.setShortcutRunner([](std::string_view title) { return TovalinShortcuts::run(title); });
    console.handleLine("shortcut \"Show All Icons\"");
    console.handleLine("shortcut \"Hide Everything\"");
    loop.runUntilIdle();
    EXPECT_EQ(lines,
        (std::vector<std::string>{"shortcuts: not available (no program offers any)", "ran shortcut Show All Icons",
            "no shortcut titled Hide Everything"}));
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"expandBar(deep: true, userInitiated: true)"}));
}

// The recorder still exists but can no longer be found through env, hence the count of 0. The
// completion must come even so, or whoever ran the shortcut would get no answer.
TEST_F(ShortcutsActionsTest, WithoutABarTheActionIsLoggedAndStillCompletes)
{
    env.uninstall<BarCommands>();
    CollapseAllIntent{}.perform(noteCompletion());
    loop.runUntilIdle();
    EXPECT_EQ(completions, (std::vector<std::string>{"0 on main"}));
    EXPECT_TRUE(log.contains("state", "shortcut \"Collapse All\" dropped: no status bar yet"));
}

} // namespace
