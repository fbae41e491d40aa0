/*
 * Builds the texts of one coach step from its zero-based number: step 0 of 4 looks up
 * "coach_step_1_title" and counts "1/4".
 */
#include "guidance/FirstLaunchCoachSteps.h"

namespace tovalin {

FirstLaunchCoachStep FirstLaunchCoachSteps::content(int step, int stepCount, const Lookup& tr)
{
    const int shown = step + 1;
    const std::string prefix = "coach_step_" + std::to_string(shown);
    FirstLaunchCoachStep out;
    out.title = tr(prefix + "_title");
    out.body = tr(prefix + "_body");
    if (step == 1)
        out.notes = {tr("revealed_overflow_note"), tr("fold_peek_note")};
    // Comparing with >= gives the done title even if the count has dropped below the step shown.
    out.primaryTitle = tr(shown >= stepCount ? "coach_done" : "coach_next");
    out.counter = std::to_string(shown) + "/" + std::to_string(stepCount);
    return out;
}

} // namespace tovalin
