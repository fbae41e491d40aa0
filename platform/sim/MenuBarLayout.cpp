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

} // namespace

LayoutResult layoutMenuBar(const LayoutInput& in)
{
    LayoutResult result;
    result.slots.reserve(in.items.size());
    result.menusShownRight = in.menusRight;

    const double y = in.screenFrame.maxY() - in.barHeight;
    const double screenMinX = in.screenFrame.minX();
    // Items whose left edge would come closer to the menus than this cross them.
    const double usableLeft = in.menusRight + in.menusGap;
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
        if (!pushing && minX < usableLeft) {
            pushing = true;
            const bool givesWay = in.statusRegion && !item.systemSide;
            if (givesWay && minX - in.menusGiveWay >= screenMinX) {
                // The menus make room: this item moves left by the give-way distance and sits over
                // what were the menus' last titles; everything left of it is off the bar.
                minX -= in.menusGiveWay;
                slot.frame = Rect(minX, y, w, in.barHeight);
                slot.placement = overlapsNotch(in, slot.frame) ? ItemPlacement::behindNotch : ItemPlacement::shown;
                result.menusGaveWayTo = item.id;
                result.menusShownRight = std::min(in.menusRight, minX - in.menusGap);
                x = minX - in.itemSpacing;
                result.slots.push_back(slot);
                continue;
            }
        }
        if (pushing) {
            slot.placement = ItemPlacement::pushedOff;
            if (in.pushedOffPlacement == PushedOffPlacement::stackedAtMenusEnd) {
                const double stackRight = std::max(usableLeft, screenMinX + w);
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

} // namespace tovalin::sim
