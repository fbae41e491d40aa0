#pragma once

#include <optional>

namespace tovalin::MenuBarVisibilityPolicy {

/// Rules over remembered lengths that decide which one may be used; points. Margins are
/// `screenCliffMenuMargin` at every caller.

/// The known-good minimum when it hides something and lies more than 1 pt below `current`.
std::optional<double> usableKnownGoodMin(std::optional<double> knownGoodMin, double current);
/// A length within `margin` of the upper bound that hides something.
bool keepsShortMenuCliff(double length, double upperBound, double margin);
/// Never for a menu-limited application; else the application's length, else the screen's
/// minimum, each only when it hides something and lies within `margin` of the upper bound.
std::optional<double> recoveryKnownGood(
    std::optional<double> perApp, std::optional<double> screenMin, bool menuLimited, double upperBound, double margin);

} // namespace tovalin::MenuBarVisibilityPolicy
