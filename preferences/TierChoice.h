#pragma once

#include "model/ItemCategory.h"
#include "model/MenuBarAppItem.h"

#include <array>
#include <optional>
#include <string_view>

namespace tovalin {

/// What a click on a row's tier picker does, and what the picker says.
///
/// Folded and Hidden go through the inventory's tier assignment (stored at once with the native
/// engine; staged and coached by the placement guide without it). Pinned does nothing when the
/// application already shows as pinned; with the native engine it is stored at once, without it
/// the picker stages it and opens the guide itself, because the inventory answers a pin request
/// without the engine with the drag hint only.
namespace TierChoice {

void choose(const MenuBarAppItem& item, ItemCategory category);

/// The segments' title keys in segment order (the tiers' own order: Pinned, Folded, Hidden).
inline constexpr std::array<std::string_view, 3> segmentTitleKeys
    = {"tier_visible_short", "tier_autohide_short", "tier_hidden_short"};
/// The segment of a selected index; none for no selection (-1) or an index past the last.
std::optional<ItemCategory> categoryOfSegment(int segment);
int segmentOf(ItemCategory category);
std::string_view accessibilityLabelKey(bool nativeEngineAvailable);
std::string_view helpKey(bool nativeEngineAvailable);

} // namespace TierChoice

} // namespace tovalin
