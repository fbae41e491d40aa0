#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class LocalizationManager;
struct MenuBarAccessEntry;

/// How the Icon Shelf shows the system's own menu-bar items (bundle identifiers starting with
/// "com.apple." in any letter case): by a system symbol for the function the item serves, else
/// by a short numbered text badge. Pure; safe on any thread.
namespace SystemStatusPresentation {

struct SymbolKeywords {
    std::string_view symbol;
    /// Lower case; matched as substrings of lower-cased texts, accents kept.
    std::span<const std::string_view> keywords;
};

/// Searched in this order. All rows but the last take part in the main search; the last (the
/// control centre) is tried only at the end, against the title.
extern const std::array<SymbolKeywords, 15> symbolKeywords;
/// Identifiers that always mean the control centre item.
inline constexpr std::array<std::string_view, 3> controlCenterIdentifiers = {
    "controlcenter",
    "controlcenteritem",
    "com.apple.controlcenter",
};

/// The system symbol for a system item, from its Accessibility identifier (or, without one, its
/// bundle identifier) and its title; the first keyword hit in row order wins, each keyword
/// tried on both texts before the next. Absent for other applications' items and when nothing
/// matches.
std::optional<std::string_view> symbol(std::string_view bundleID, std::string_view title, std::string_view identifier);

/// The string-table key naming a symbol's function: "iconbar.input", "iconbar.passwords",
/// "iconbar.spotlight", "iconbar.vpn", else "iconbar.system".
std::string_view labelKey(std::string_view symbol);

/// The badge of a symbol-less system item: the first two characters of its trimmed title (of
/// `fallback` when the title is blank) and the item's 1-based place among `unknownIDs` sorted
/// as text (1 when it is not among them). Numbering over the whole scan keeps a badge's number
/// when the filter changes.
std::string badge(
    std::string_view title, std::string_view fallback, std::string_view id, const std::vector<std::string>& unknownIDs);

/// The name a cell shows as help and accessibility label: a system item's own title when it has
/// one, else the function its symbol names, else the owning application's name.
std::string displayName(const MenuBarAccessEntry& entry, const LocalizationManager& strings);

} // namespace SystemStatusPresentation

} // namespace tovalin
