#pragma once

#include <string>

namespace tovalin {

/// One menu-bar window from the window list: another application's status item, as drawn.
struct ForeignMenuBarWindow {
    /// As the window list reports it; empty when the entry has none.
    std::string ownerName;
    /// Global screen coordinates, points.
    double minX = 0;
    double maxX = 0;
    double width = 0;
    double height = 0;

    bool operator==(const ForeignMenuBarWindow&) const = default;
};

} // namespace tovalin
