#include "platform/sim/MenuBarLayout.h"

#include <algorithm>

namespace tovalin::sim {

using platform::Rect;

const char* placementName(ItemPlacement placement)
{
    switch (placement) {
    case ItemPlacement::shown:
        return "shown";
    case ItemPlacement::behindNotch:
        return "notch";
    case ItemPlacement::pushedOff:
        return "off";
    case ItemPlacement::ejected:
        return "ejected";
    case ItemPlacement::absent:
        return "absent";
    }
    return "?";
}

namespace {

bool overlapsNotch(const LayoutInput& in, const Rect& frame)
{
    if (!in.notchMinX || !in.notchMaxX || *in.notchMaxX <= *in.notchMinX)
        return false;
    return frame.minX() < *in.notchMaxX && frame.maxX() > *in.notchMinX;
}

/// One right-to-left pass; items whose left edge would come closer to the menus than
/// `usableLeft` cross them. `chevronRoom` more is kept free for the overflow chevron, except from
/// an item long enough to make the menus give way: the chevron does not push that one.
LayoutResult layoutPass(const LayoutInput& in, double usableLeft, double chevronRoom)
{
    LayoutResult result;
    result.slots.reserve(in.items.size());
    result.menusShownRight = in.menusRight;

    const double y = in.screenFrame.maxY() - in.barHeight;
    const double screenMinX = in.screenFrame.minX();
    // Where pushed-off items stack: the menus' end, or the end of what is left of them.
    double stackEnd = in.menusRight + in.menusGap;
    double x = in.screenFrame.maxX() - in.rightMargin;
    bool pushing = false;

    for (const LayoutItem& item : in.items) {
        LayoutSlot slot{item.id, Rect(), ItemPlacement::absent};
        const double w = item.width;
        if (item.hidden || w <= 0.0) {
            // Takes no room; its window waits off the screen.
            slot.frame = Rect(screenMinX - w - 1.0, y, w > 0 ? w : 0.0, in.barHeight);
            result.slots.push_back(slot);
            continue;
        }
        if (in.statusRegion && !item.systemSide && w > in.lengthCap) {
            slot.placement = ItemPlacement::ejected;
            slot.frame = in.ejectedPlacement == EjectedPlacement::offscreenLeft
                ? Rect(screenMinX - w, y, w, in.barHeight)
                : Rect(screenMinX, y, w, in.barHeight);
            result.slots.push_back(slot);
            continue;
        }
        double minX = x - w;
        const bool stretched = w >= in.menusGiveWayMinLength;
        if (!pushing && minX < usableLeft + (stretched ? 0.0 : chevronRoom)) {
            pushing = true;
            const bool givesWay = in.statusRegion && !item.systemSide && stretched;
            if (givesWay && minX - in.menusGiveWay >= screenMinX) {
                // The menus make room: this item moves left by the give-way distance and sits over
                // what were the menus' last titles; everything left of it is off the bar.
                minX -= in.menusGiveWay;
                slot.frame = Rect(minX, y, w, in.barHeight);
                slot.placement = overlapsNotch(in, slot.frame) ? ItemPlacement::behindNotch : ItemPlacement::shown;
                result.menusGaveWayTo = item.id;
                result.menusShownRight = std::min(in.menusRight, minX - in.menusGap);
                stackEnd = result.menusShownRight + in.menusGap;
                x = minX - in.itemSpacing;
                result.slots.push_back(slot);
                continue;
            }
            // The item that crosses keeps its frame; what lies left of it follows it off the bar.
            slot.placement = ItemPlacement::pushedOff;
            slot.frame = Rect(minX, y, w, in.barHeight);
            x = minX - in.itemSpacing;
            result.slots.push_back(slot);
            continue;
        }
        if (pushing) {
            slot.placement = ItemPlacement::pushedOff;
            if (in.statusRegion && in.pushedOffPlacement == PushedOffPlacement::stackedAtMenusEnd) {
                const double stackRight = std::max(stackEnd, screenMinX + w);
                slot.frame = Rect(stackRight - w, y, w, in.barHeight);
            } else {
                slot.frame = Rect(minX, y, w, in.barHeight);
                x = minX - in.itemSpacing;
            }
            result.slots.push_back(slot);
            continue;
        }
        slot.frame = Rect(minX, y, w, in.barHeight);
        slot.placement = overlapsNotch(in, slot.frame) ? ItemPlacement::behindNotch : ItemPlacement::shown;
        x = minX - in.itemSpacing;
        result.slots.push_back(slot);
    }
    return result;
}

bool anyPushedOff(const LayoutResult& result)
{
    return std::any_of(result.slots.begin(), result.slots.end(),
        [](const LayoutSlot& slot) { return slot.placement == ItemPlacement::pushedOff; });
}

} // namespace

LayoutResult layoutMenuBar(const LayoutInput& in)
{
    const double usableLeft = in.menusRight + in.menusGap;
    LayoutResult result = layoutPass(in, usableLeft, 0.0);
    const bool chevron = in.statusRegion && in.pushedOffPlacement == PushedOffPlacement::stackedAtMenusEnd
        && in.overflowChevronWidth > 0.0 && !result.menusGaveWayTo && anyPushedOff(result);
    if (!chevron)
        return result;
    // Items pushed off gather behind the overflow chevron at the menus' end, which takes its own
    // room: lay the bar out again with that room kept.
    result = layoutPass(in, usableLeft, in.overflowChevronWidth + in.itemSpacing);
    result.overflowChevron
        = Rect(usableLeft, in.screenFrame.maxY() - in.barHeight, in.overflowChevronWidth, in.barHeight);
    return result;
}

} // namespace tovalin::sim
