#pragma once

#include "iconshelf/MenuBarAccessEntry.h"
#include "platform/Accessibility.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace tovalin {

/// One item the Icon Shelf lists: another application's menu-bar item as the Accessibility scan
/// read it. Made on the scan queue and handed to the main thread; a plain value.
struct AccessibleStatusItem {
    MenuBarAccessEntry entry;
    /// The element as the scan found it; the item action finds the live element again by it.
    platform::AXElement element;
    /// The owner's icon name; the generic application icon when it has none.
    std::string appIcon;
    /// Position and size in Accessibility coordinates (origin at the primary screen's top-left
    /// corner, y down). Absent when unreadable, and on an item kept from an earlier scan.
    std::optional<platform::Rect> frame;
    /// The element's action names; empty when they could not be read.
    std::vector<std::string> actions;
    /// The element's "AXIdentifier", absent when it has none (`entry` holds it as empty text).
    std::optional<std::string> accessibilityID;

    const std::string& id() const { return entry.id; }
    std::string ownerID() const { return entry.ownerID(); }
};

} // namespace tovalin
