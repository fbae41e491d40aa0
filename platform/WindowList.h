#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::platform {

/// Options of a window-list read (CoreGraphics' values).
namespace WindowListOptions {
inline constexpr uint32_t all = 0;
inline constexpr uint32_t onScreenOnly = 1u << 0;
inline constexpr uint32_t onScreenAboveWindow = 1u << 1;
inline constexpr uint32_t onScreenBelowWindow = 1u << 2;
inline constexpr uint32_t includingWindow = 1u << 3;
inline constexpr uint32_t excludeDesktopElements = 1u << 4;
} // namespace WindowListOptions

/// The window number meaning "relative to no window".
inline constexpr uint32_t kNullWindowID = 0;

/// Window levels the desktop uses.
namespace WindowLayers {
inline constexpr int normal = 0;
inline constexpr int dock = 20;
inline constexpr int mainMenu = 24;
inline constexpr int statusItem = 25;
} // namespace WindowLayers

/// One entry of the system window list.
struct WindowInfo {
    /// The owning process's name; absent when the entry has none.
    std::optional<std::string> ownerName;
    int ownerProcessIdentifier = 0;
    uint32_t windowNumber = 0;
    int layer = 0;
    /// In the window list's own coordinates: x as in global space, but Y measured DOWN from the
    /// top of the primary screen (the screen whose frame origin is 0,0), and the rectangle's
    /// origin is its top-left corner. So for a global frame F: X = F.minX,
    /// Y = primaryHeight − F.maxY. Absent when the entry has no bounds.
    std::optional<Rect> bounds;
    bool isOnScreen = false;
    /// The window's title, usually absent.
    std::optional<std::string> name;
    double alpha = 1.0;

    bool operator==(const WindowInfo&) const = default;
};

/// The system window list (CGWindowListCopyWindowInfo). Main thread; each call reads afresh.
class WindowList {
public:
    virtual ~WindowList() = default;
    /// Windows front to back. Absent when the window server gives no list.
    virtual std::optional<std::vector<WindowInfo>> copyWindowInfo(
        uint32_t options, uint32_t relativeToWindow) const = 0;
};

} // namespace tovalin::platform
