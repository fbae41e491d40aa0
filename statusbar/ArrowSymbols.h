#pragma once

#include <array>
#include <string_view>

namespace tovalin {

/// The system symbols the arrow shows: while the bar is folded, open, and fully open.
namespace ArrowSymbols {

inline constexpr std::string_view collapsed = "chevron.left";
inline constexpr std::string_view expanded = "chevron.down";
inline constexpr std::string_view deepExpanded = "chevron.down.circle.fill";

inline constexpr std::array all{collapsed, expanded, deepExpanded};

} // namespace ArrowSymbols

} // namespace tovalin
