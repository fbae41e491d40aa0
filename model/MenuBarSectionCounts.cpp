/*
 * Tallies tier names in one pass, with the total taken from the list size, so the three tiers can
 * add up to less than it.
 */
#include "model/MenuBarSectionCounts.h"

#include "app/Diag.h"

namespace tovalin {

MenuBarSectionCounts::MenuBarSectionCounts(const std::vector<std::string>& displayedTiers)
    : all(static_cast<int64_t>(displayedTiers.size()))
{
    std::string unknown;
    bool anyUnknown = false;
    for (const auto& tier : displayedTiers) {
        if (tier == "always_visible") {
            ++pinned;
        } else if (tier == "hidden") {
            ++folded;
        } else if (tier == "always_hidden") {
            ++hidden;
        } else {
            // The flag, not the text, marks an earlier entry: an empty tier followed by "x" logs
            // ",x".
            if (anyUnknown)
                unknown.push_back(',');
            unknown.append(tier);
            anyUnknown = true;
        }
    }
    if (anyUnknown)
        MenuBarLog::log("section counts unknown tiers=" + unknown);
}

} // namespace tovalin
