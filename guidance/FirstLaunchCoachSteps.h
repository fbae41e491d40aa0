#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// What the first-launch coach shows on one step, as texts already looked up: the view only
/// lays it out.
struct FirstLaunchCoachStep {
    std::string title;
    std::string body;
    /// The two notes under the second step's body; empty on every other step.
    std::vector<std::string> notes;
    /// "Next", or "Done" on the last step.
    std::string primaryTitle;
    /// "n/count", not translated.
    std::string counter;

    bool operator==(const FirstLaunchCoachStep&) const = default;
};

namespace FirstLaunchCoachSteps {

/// Looks a text up by key.
using Lookup = std::function<std::string(std::string_view key)>;

/// Step `step` (zero-based) of `stepCount`, with every text but the counter taken from `tr`.
FirstLaunchCoachStep content(int step, int stepCount, const Lookup& tr);

} // namespace FirstLaunchCoachSteps

} // namespace tovalin
