#pragma once

#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// How the collapsed separator lengths are sized on the public spacer path.
enum class PublicCollapseSizing {
    /// One long length for both separators, worked out from the widest screen.
    legacy,
    /// The fold separator takes a measured length; the divider keeps its expanded length while
    /// collapsed and is sized from the distance between the separators on the shelf.
    statusRegion,
};

/// The case name, as log lines print it.
constexpr std::string_view text(PublicCollapseSizing sizing)
{
    return sizing == PublicCollapseSizing::legacy ? "legacy" : "statusRegion";
}

} // namespace tovalin::MenuBarVisibilityPolicy
