#pragma once

#include <array>
#include <string_view>

namespace tovalin {

/// The system symbols the Icon Shelf's view names itself (the items' own come from
/// `SystemStatusPresentation`), each named once here so a list of them all can be had.
namespace ShelfSymbols {

inline constexpr std::string_view search = "magnifyingglass";
inline constexpr std::string_view pendingReload = "arrow.clockwise";
inline constexpr std::string_view permissionLock = "lock.shield";

inline constexpr std::array all{search, pendingReload, permissionLock};

} // namespace ShelfSymbols

} // namespace tovalin
