#pragma once

#include "app/Environment.h"

#include <optional>
#include <string_view>

namespace tovalin {

/// The bar operations that the shell's hot key and Shortcuts actions call. The status bar
/// controller implements them; the composition root installs it. Main thread.
///
/// The shell reaches the bar only through this interface, and never makes the bar: until the
/// controller exists, `of()` answers null and the callers log that the bar is not there yet.
class BarCommands {
public:
    virtual ~BarCommands() = default;

    virtual void toggleBar(bool deep) = 0;
    virtual void expandBar(bool deep, bool userInitiated) = 0;
    /// Every collapse names its caller; the controller applies its own start-up and onboarding
    /// gate here.
    virtual void collapseBar(std::string_view reason) = 0;
    /// The refusal of a user-facing bar operation while onboarding is unfinished: the bar shown
    /// fully open with the first-launch coach, nothing else. `refusedCollapse` names the collapse
    /// the refusal stops (its reason), which the log then records; absent for other operations.
    virtual void showOnboardingRefusal(std::optional<std::string_view> refusedCollapse) = 0;

    /// The bar once it exists, else null.
    static BarCommands* of(Environment& env) { return env.existing<BarCommands>(); }
};

} // namespace tovalin
