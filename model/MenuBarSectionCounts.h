#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovalin {

/// How many listed applications show in each tier.
struct MenuBarSectionCounts {
    /// Every tier counted, known or not.
    int64_t all = 0;
    /// "always_visible".
    int64_t pinned = 0;
    /// "hidden".
    int64_t folded = 0;
    /// "always_hidden".
    int64_t hidden = 0;

    MenuBarSectionCounts() = default;
    MenuBarSectionCounts(int64_t all, int64_t pinned, int64_t folded, int64_t hidden)
        : all(all)
        , pinned(pinned)
        , folded(folded)
        , hidden(hidden)
    {
    }
    /// Counts tier raw values; any other string counts in `all` only and is logged.
    explicit MenuBarSectionCounts(const std::vector<std::string>& displayedTiers);

    bool operator==(const MenuBarSectionCounts&) const = default;
};

} // namespace tovalin
