#pragma once

#include <array>
#include <string_view>

namespace tovalin {

/// The system symbols the preferences pages name themselves (the tabs' come from
/// `PreferenceTabs`, the support links' from `AboutPagePolicy`), each named once here so a list
/// of them all can be had.
namespace PreferenceSymbols {

inline constexpr std::string_view generalHeader = "gearshape.fill";
inline constexpr std::string_view launchAtLogin = "bolt.fill";
inline constexpr std::string_view notices = "bell";
inline constexpr std::string_view collapseDelay = "timer";
inline constexpr std::string_view language = "globe";
inline constexpr std::string_view itemsHeader = "square.grid.2x2.fill";
inline constexpr std::string_view unplacedBanner = "arrow.left.and.right";
inline constexpr std::string_view foldingBanner = "info.circle.fill";
inline constexpr std::string_view refresh = "arrow.clockwise";
inline constexpr std::string_view ruleMarker = "arrowtriangle.right.fill";
inline constexpr std::string_view zonesArrow = "chevron.right.circle.fill";
inline constexpr std::string_view searchGlass = "magnifyingglass";
inline constexpr std::string_view clearSearch = "xmark.circle.fill";
inline constexpr std::string_view shortcutsHeader = "command";
inline constexpr std::string_view hotkey = "arrow.up.left.and.arrow.down.right";
inline constexpr std::string_view shelf = "square.grid.2x2";
inline constexpr std::string_view tip = "macwindow.on.rectangle";
inline constexpr std::string_view help = "questionmark.circle";
inline constexpr std::string_view website = "safari";
inline constexpr std::string_view back = "chevron.left";

inline constexpr std::array all{generalHeader, launchAtLogin, notices, collapseDelay, language, itemsHeader,
    unplacedBanner, foldingBanner, refresh, ruleMarker, zonesArrow, searchGlass, clearSearch, shortcutsHeader, hotkey,
    shelf, tip, help, website, back};

} // namespace PreferenceSymbols

} // namespace tovalin
