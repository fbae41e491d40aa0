#pragma once

#include <optional>

namespace tovalin {

/// What the notice under the arrow is about, so each caller takes down only its own notices.
enum class RepairNoticeKind {
    /// Own-item order: busy, done, folding not in effect.
    order,
    /// Some folded icons show because the front application's menus needed room.
    collapseSome,
    /// All folded icons show for that reason.
    collapseAll,
    /// Folding cannot take effect for the front application on this display.
    collapseEjected,
};

constexpr int rawValue(RepairNoticeKind kind)
{
    return static_cast<int>(kind);
}

namespace RepairNoticeKinds {
constexpr std::optional<RepairNoticeKind> fromRaw(int raw)
{
    if (raw < 0 || raw > rawValue(RepairNoticeKind::collapseEjected))
        return std::nullopt;
    return static_cast<RepairNoticeKind>(raw);
}
} // namespace RepairNoticeKinds

} // namespace tovalin
