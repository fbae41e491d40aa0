#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// What an action returns: nothing. Neither action reports a failure.
struct IntentResult { };

using IntentCompletion = std::function<void(IntentResult)>;

/// "Show All Icons": opens the bar fully, as a user-initiated expansion (the controller's own
/// onboarding gate applies).
struct ShowAllIconsIntent {
    static constexpr std::string_view title = "Show All Icons";
    static constexpr bool openAppWhenRun = true;

    /// Callable from any thread: hops to the main queue for the one call into the bar, then
    /// completes there.
    void perform(IntentCompletion completion) const;
};

/// "Collapse All": collapses with reason "app-intent"; until onboarding is finished it only
/// shows the bar fully open with the first-launch coach.
struct CollapseAllIntent {
    static constexpr std::string_view title = "Collapse All";
    static constexpr bool openAppWhenRun = true;

    void perform(IntentCompletion completion) const;
};

/// One shortcut the program offers to the system's Shortcuts, Spotlight and voice assistant.
struct AppShortcut {
    /// The action's title, which names it.
    std::string intentTitle;
    /// The one phrase, with `TovalinShortcuts::applicationNameToken` where the system puts the
    /// application's name.
    std::string phrase;
    std::string shortTitle;
    std::string systemImageName;
    /// Runs the action (any thread); the completion runs on the main thread.
    std::function<void(IntentCompletion)> perform;
};

/// The program's app-shortcuts provider.
namespace TovalinShortcuts {

inline constexpr std::string_view applicationNameToken = "${applicationName}";

/// Built on each request: "Show All Icons", then "Collapse All".
std::vector<AppShortcut> appShortcuts();

/// The entry point of the system's intent machinery (the simulated desktop's `shortcut`
/// command): runs the shortcut with that action or short title. False when there is none.
bool run(std::string_view title, IntentCompletion completion = {});

} // namespace TovalinShortcuts

} // namespace tovalin
