#pragma once

#include "platform/Geometry.h"
#include "platform/sim/ScenarioOptions.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tovalin::sim {

/// How one item ended up after a layout pass.
enum class ItemPlacement {
    /// In its place and drawn.
    shown,
    /// In its place, but behind the camera notch: it keeps its frame and its room, it just
    /// cannot be seen.
    behindNotch,
    /// Did not fit between the menus and its right neighbour: not drawn (off the visible bar).
    pushedOff,
    /// Longer than the length cap: out of its place, taking no room.
    ejected,
    /// Invisible, hidden by the allow-list, or zero-length: takes no room.
    absent,
};

const char* placementName(ItemPlacement placement);

/// One item as the layout sees it, in bar order from the right.
struct LayoutItem {
    uint64_t id = 0;
    double width = 0.0;
    /// Hidden (not visible, filtered out): takes no room.
    bool hidden = false;
    /// System-side items are exempt from the cap and the menus' giving way.
    bool systemSide = false;

    bool operator==(const LayoutItem&) const = default;
};

/// Everything one pass needs: the bar's screen, the menus, the items and the rules.
struct LayoutInput {
    platform::Rect screenFrame;
    double barHeight = 24.0;
    /// The notch's horizontal extent, when the screen has one.
    std::optional<double> notchMinX;
    std::optional<double> notchMaxX;
    /// Right end of the menu-bar owner's menus (system menu included), global x.
    double menusRight = 0.0;
    /// How far the menus give way to a crossing item (status-region versions only).
    double menusGiveWay = 30.0;
    /// Only an item at least this long makes the menus give way; a shorter crossing item is
    /// pushed off.
    double menusGiveWayMinLength = 0.0;
    /// Room of the overflow chevron that stands at the menus' end while items are stacked there
    /// (status-region versions only); 0 for none.
    double overflowChevronWidth = 0.0;
    /// From the status-region version on: items longer than `lengthCap` are ejected, and the
    /// menus give way to the first item whose left edge would cross them when it is at least
    /// `menusGiveWayMinLength` long.
    bool statusRegion = true;
    double lengthCap = 0.0;
    double itemSpacing = 8.0;
    double rightMargin = 8.0;
    double menusGap = 8.0;
    EjectedPlacement ejectedPlacement = EjectedPlacement::offscreenLeft;
    PushedOffPlacement pushedOffPlacement = PushedOffPlacement::inPlace;
    /// System-side items first, then the others by ascending stored position.
    std::vector<LayoutItem> items;

    bool operator==(const LayoutInput&) const = default;
};

struct LayoutSlot {
    uint64_t id = 0;
    platform::Rect frame;
    ItemPlacement placement = ItemPlacement::absent;
};

struct LayoutResult {
    /// One slot per input item, in input order.
    std::vector<LayoutSlot> slots;
    /// Where the menus end after giving way (equal to the input's `menusRight` when they did not).
    double menusShownRight = 0.0;
    /// The item the menus gave way to.
    std::optional<uint64_t> menusGaveWayTo;
    /// Where the overflow chevron stands, while items are stacked behind it.
    std::optional<platform::Rect> overflowChevron;
};

/// The status items' frames on one menu bar, right to left. Pure; see ScenarioOptions for the
/// meaning of the placement choices.
LayoutResult layoutMenuBar(const LayoutInput& input);

} // namespace tovalin::sim
