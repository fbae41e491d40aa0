#pragma once

#include <array>
#include <string_view>

namespace tovalin {

/// The system symbols the coaches and notices name, each named once here so a list of them all
/// can be had.
namespace GuidanceSymbols {

/// The placement coach's mark of an item found in its zone.
inline constexpr std::string_view detected = "checkmark.circle.fill";

inline constexpr std::array all{detected};

} // namespace GuidanceSymbols

} // namespace tovalin
