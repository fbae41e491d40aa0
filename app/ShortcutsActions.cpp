/*
 * Connects shortcut titles to calls on the status bar. `run` looks a title up in a freshly built
 * list and calls that entry's closure, which creates the intent and performs it. Each intent hands
 * one block to the main queue, and that block finds the bar, works on it and then completes. The
 * result is empty, so a caller can't tell from it whether the bar was reached.
 */
#include "app/ShortcutsActions.h"

#include "app/BarCommands.h"
#include "app/Diag.h"
#include "app/Environment.h"
#include "app/OnboardingStore.h"

#include <string>

namespace tovalin {

namespace {

/// The collapse reason of the "Collapse All" action.
constexpr std::string_view kCollapseAllReason = "app-intent";

/// Runs `work` on the bar in a later main-queue turn and completes there. The bar is never
/// touched off the main thread, also when the action itself runs on the main thread.
void onMainWithBar(std::string_view title, std::function<void(BarCommands&)> work, IntentCompletion completion)
{
    auto* env = Environment::currentOrNull();
    if (!env)
        return;
    // The title is copied into a string because the block runs later and must not depend on the
    // caller's view.
    env->mainQueue().async([title = std::string(title), work = std::move(work), completion = std::move(completion)] {
        // Looked up again rather than captured: the environment may have changed or gone before
        // this turn.
        if (auto* current = Environment::currentOrNull()) {
            if (auto* bar = BarCommands::of(*current))
                work(*bar);
            else
                Diag::log("shortcut \"" + title + "\" dropped: no status bar yet");
        }
        // `run` defaults to an empty completion, and calling an empty std::function would throw.
        if (completion)
            completion(IntentResult{});
    });
}

} // namespace

void ShowAllIconsIntent::perform(IntentCompletion completion) const
{
    onMainWithBar(
        title, [](BarCommands& bar) { bar.expandBar(true, true); }, std::move(completion));
}

void CollapseAllIntent::perform(IntentCompletion completion) const
{
    onMainWithBar(
        title,
        [](BarCommands& bar) {
            // Checked inside the block, so the answer is the one that holds when the bar is
            // touched.
            if (!OnboardingStore::isFinished()) {
                bar.showOnboardingRefusal(kCollapseAllReason);
                return;
            }
            bar.collapseBar(kCollapseAllReason);
        },
        std::move(completion));
}

std::vector<AppShortcut> TovalinShortcuts::appShortcuts()
{
    const std::string token(applicationNameToken);
    return {
        AppShortcut{std::string(ShowAllIconsIntent::title), "Show all icons in " + token, "Show All Icons", "eye",
            [](IntentCompletion done) { ShowAllIconsIntent{}.perform(std::move(done)); }},
        AppShortcut{std::string(CollapseAllIntent::title), "Collapse " + token, "Collapse All", "chevron.compact.up",
            [](IntentCompletion done) { CollapseAllIntent{}.perform(std::move(done)); }},
    };
}

bool TovalinShortcuts::run(std::string_view title, IntentCompletion completion)
{
    for (auto& shortcut : appShortcuts()) {
        // True means only that a shortcut matched and was started; the bar work is still queued.
        if (shortcut.intentTitle == title || shortcut.shortTitle == title) {
            shortcut.perform(std::move(completion));
            return true;
        }
    }
    return false;
}

} // namespace tovalin
