#pragma once

#include "platform/Menu.h"
#include "platform/StatusBarButton.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// The length that makes an item as wide as its content; `StatusItem::length()` reads it back.
inline constexpr double kVariableStatusItemLength = -1.0;
/// The length that makes an item as wide as the bar is thick.
inline constexpr double kSquareStatusItemLength = -2.0;

/// The key under which the platform stores an item's place, in the owning program's user
/// defaults: this prefix (ending in one blank) followed by the item's autosave name. A smaller
/// number stands further right.
inline constexpr std::string_view kPreferredPositionKeyPrefix = "NSStatusItem Preferred Position ";

inline std::string preferredPositionKey(std::string_view autosaveName)
{
    return std::string(kPreferredPositionKeyPrefix) + std::string(autosaveName);
}

/// One status item (AppKit's NSStatusItem). Main thread.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    /// The requested length in points, or `kVariableStatusItemLength`. Reads back what was set,
    /// at once; the laid-out frame may follow later.
    virtual double length() const = 0;
    virtual void setLength(double length) = 0;
    /// Setting a name places the item at the position stored under that name, when there is one.
    virtual std::string autosaveName() const = 0;
    virtual void setAutosaveName(std::string name) = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    /// Null when the item has no button.
    virtual StatusBarButton* button() = 0;
    virtual const StatusBarButton* button() const = 0;
    /// A menu shown when the item is clicked instead of sending the button's action.
    virtual std::shared_ptr<Menu> menu() const = 0;
    virtual void setMenu(std::shared_ptr<Menu> menu) = 0;
};

/// The system status bar (AppKit's NSStatusBar.system). Main thread.
class StatusBar {
public:
    virtual ~StatusBar() = default;

    /// A new item of this program with `length` points or `kVariableStatusItemLength`. It is
    /// placed by its stored position once it has an autosave name; until then, and when no
    /// position is stored, it appears left of the existing items.
    virtual std::shared_ptr<StatusItem> statusItem(double length) = 0;
    /// Takes the item out of the bar. Its stored position stays in the defaults.
    virtual void removeStatusItem(const std::shared_ptr<StatusItem>& item) = 0;
    /// The bar's height in points.
    virtual double thickness() const = 0;
    /// A system symbol image, absent when the system has no symbol of that name.
    virtual std::optional<ButtonImage> systemSymbolImage(
        std::string_view name, std::string_view accessibilityDescription) const = 0;
};

/// Groups of view changes (AppKit's NSAnimationContext).
class AnimationContext {
public:
    virtual ~AnimationContext() = default;
    /// Runs `changes` synchronously inside one group with the given duration; with duration 0 and
    /// implicit animation off the changes take effect at once, together.
    virtual void runAnimationGroup(double duration, bool allowsImplicitAnimation, const std::function<void()>& changes)
        = 0;
};

} // namespace tovalin::platform
