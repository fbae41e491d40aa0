#pragma once

#include <optional>

namespace tovalin {

/// The answer to an own-order repair the user asked for.
enum class UserOwnOrderRepairAction {
    /// Run the repair now.
    repair,
    /// The previous user repair was too recent; do not run.
    ignore,
    /// Too many user repairs in a row failed; open the manual placement guide instead.
    manualGuide,
};

constexpr int rawValue(UserOwnOrderRepairAction action)
{
    return static_cast<int>(action);
}

namespace UserOwnOrderRepairActions {
constexpr std::optional<UserOwnOrderRepairAction> fromRaw(int raw)
{
    if (raw < 0 || raw > rawValue(UserOwnOrderRepairAction::manualGuide))
        return std::nullopt;
    return static_cast<UserOwnOrderRepairAction>(raw);
}
} // namespace UserOwnOrderRepairActions

} // namespace tovalin
