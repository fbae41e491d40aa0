#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace tovalin {

/// What the Menu Bar Items page says, and where, by the engine, the system and the list's state.
namespace ItemListPresentation {

/// The header's paragraph: the native engine lists candidates; the separators make three zones.
std::string_view headerSubtitleKey(bool nativeEngineAvailable);
/// The header's help: none with the native engine; else the note on where new icons land while
/// the Zones panel shows, and how each choice is reached by a drag while the list shows.
std::optional<std::string_view> headerHelpKey(bool nativeEngineAvailable, bool showsZonesPage);
/// The unplaced-pinned banner: only where per-application guides run, and only with a count.
bool showsUnplacedPinnedBanner(int majorVersion, int64_t unplacedPinnedCount);

/// The filter's title formats in filter order: All, Folded, Pinned, Hidden.
inline constexpr std::array<std::string_view, 4> filterTitleKeys
    = {"filter_all", "filter_autohide", "filter_visible", "filter_hidden"};
/// Folded and Hidden carry the warning while folding is not in effect.
std::set<int> warningTabs(bool foldingEffective);
/// The text of an empty list: no results for a search, else the filter's own explanation.
std::string_view emptyStateTextKey(int selectedFilter, bool hasSearch);
std::string_view emptyStateSymbol(bool hasSearch);
/// The reveal button's title: collapse while revealed, else the format with the count.
std::string_view revealButtonTitleKey(bool showOtherRunning);

/// The list content's trailing padding, which keeps rows equally wide whether or not a legacy
/// scroll bar shows: none with overlay scroll bars; none while the content overflows (the bar
/// then takes its width from the view itself); else the bar's width, also before the first
/// measurement.
double trailingPadding(bool overlayScrollers, double legacyScrollerWidth, double viewportHeight, double contentHeight);

} // namespace ItemListPresentation

} // namespace tovalin
