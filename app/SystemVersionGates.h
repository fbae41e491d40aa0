#pragma once

namespace tovalin {

/// The operating-system major versions at which the menu bar behaves differently. Every gate
/// reads one of these, so a threshold is stated once.
namespace SystemVersionGates {

/// From this version the menu bar's settings are on the Control Center page of the system
/// settings; before it they are on the Dock page.
inline constexpr int controlCenterSettingsMajor = 13;
/// From this version the system's own settings can hide an application's menu-bar item: the
/// program points there, and only the observed zones (not the placement ledger) say where an item
/// stands. The placement guide's per-application walk-through serves the versions before it.
inline constexpr int systemHidingMajor = 26;
/// From this version the status items live in a bounded region: an over-long item is ejected or
/// makes the menus give way, so the collapsed fold length is calibrated and verified, and the
/// fold placeholder and front-application tracking run.
inline constexpr int boundedRegionMajor = 27;

constexpr bool hasControlCenterSettings(int majorVersion)
{
    return majorVersion >= controlCenterSettingsMajor;
}

constexpr bool systemHidesMenuBarItems(int majorVersion)
{
    return majorVersion >= systemHidingMajor;
}

constexpr bool hasBoundedStatusRegion(int majorVersion)
{
    return majorVersion >= boundedRegionMajor;
}

} // namespace SystemVersionGates

} // namespace tovalin
