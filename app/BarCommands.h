#pragma once

#include <functional>
#include <string_view>

namespace tovalin {

class Environment;

/// The bar operations that the shell's hot key and Shortcuts actions call. The status bar
/// controller implements them; everything here is called on the main thread.
///
/// The shell reaches the bar only through this seam, so it builds and runs before the
/// controller exists: until something provides the commands, `of()` answers null and the
/// callers log that the bar is not there yet.
class BarCommands {
public:
    virtual ~BarCommands() = default;

    virtual void toggleBar(bool deep) = 0;
    virtual void expandBar(bool deep, bool userInitiated) = 0;
    /// Every collapse names its caller; the controller applies its own start-up and onboarding
    /// gate here.
    virtual void collapseBar(std::string_view reason) = 0;
    /// The refusal of a user-facing bar operation while onboarding is unfinished: the bar shown
    /// fully open with the first-launch coach, nothing else.
    virtual void showOnboardingRefusal() = 0;

    /// The environment's bar commands, or null when none are provided.
    static BarCommands* of(Environment& env);
    /// How to reach the bar, asked at every call so the provider may create the controller on
    /// first use (`[] { return &StatusBarController::shared(); }`). An empty provider withdraws.
    static void provide(Environment& env, std::function<BarCommands*()> provider);
};

} // namespace tovalin
