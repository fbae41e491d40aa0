#pragma once

#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// An image shown in a status-bar button: a system symbol, or (empty `symbolName`) a plain image
/// of the given size such as a blank placeholder.
struct ButtonImage {
    std::string symbolName;
    std::string accessibilityDescription;
    /// Symbol configuration: point size and weight ("ultraLight" … "black"); 0 / "" when unset.
    double pointSize = 0.0;
    std::string weight;
    bool isTemplate = false;
    /// Drawing size for a plain image; for symbols the status bar derives it from `pointSize`.
    Size size;

    bool operator==(const ButtonImage&) const = default;
};

/// Where a button shows its image relative to its title (AppKit's NSControl.ImagePosition).
enum class ImagePosition {
    noImage,
    imageOnly,
    imageLeft,
    imageRight,
};

/// A title with one colour and one font for the whole text.
struct AttributedTitle {
    std::string text;
    /// A named colour ("labelColor", "systemOrange", "secondaryLabelColor", ...).
    std::string colorName;
    double fontSize = 13.0;
    /// Font weight name ("thin", "regular", "heavy", ...).
    std::string fontWeight = "regular";

    bool operator==(const AttributedTitle&) const = default;
};

/// Posted on the default notification centre with the status-bar window (`StatusBarWindow*`) as
/// object after its frame moved, changed size, or went to another screen (AppKit's window
/// notifications).
inline constexpr std::string_view kWindowDidMove = "NSWindowDidMoveNotification";
inline constexpr std::string_view kWindowDidResize = "NSWindowDidResizeNotification";
inline constexpr std::string_view kWindowDidChangeScreen = "NSWindowDidChangeScreenNotification";

/// Occlusion-state bit: set while any part of the window can be seen.
inline constexpr uint64_t kWindowOcclusionVisible = 1u << 1;

/// The small window that hosts a status item's button in the menu bar.
class StatusBarWindow {
public:
    virtual ~StatusBarWindow() = default;
    /// Global AppKit coordinates (y up).
    virtual Rect frame() const = 0;
    /// The screen the window is on, absent when it is on none.
    virtual std::optional<Screen> screen() const = 0;
    /// That screen's frame alone, for callers asking at every look at the bar.
    virtual std::optional<Rect> screenFrame() const
    {
        const auto on = screen();
        return on ? std::optional(on->frame) : std::nullopt;
    }
    /// Converts a rectangle from this window's coordinates to global screen coordinates.
    virtual Rect convertToScreen(const Rect& rectInWindow) const = 0;
    /// The window-server number (matches `WindowInfo::windowNumber`).
    virtual uint32_t windowNumber() const = 0;
    /// `kWindowOcclusionVisible` when the window can be seen, else 0.
    virtual uint64_t occlusionState() const = 0;
};

/// The button of a status item (AppKit's NSStatusBarButton). Main thread.
class StatusBarButton {
public:
    using Action = std::function<void(StatusBarButton& sender)>;

    virtual ~StatusBarButton() = default;

    virtual std::string title() const = 0;
    virtual void setTitle(std::string title) = 0;
    /// Absent when no attributed title was set; setting one also sets the plain title's text.
    virtual std::optional<AttributedTitle> attributedTitle() const = 0;
    virtual void setAttributedTitle(std::optional<AttributedTitle> title) = 0;
    virtual std::optional<ButtonImage> image() const = 0;
    virtual void setImage(std::optional<ButtonImage> image) = 0;
    virtual ImagePosition imagePosition() const = 0;
    virtual void setImagePosition(ImagePosition position) = 0;
    /// Tint of template images; absent for the default.
    virtual std::optional<std::string> contentTintColor() const = 0;
    virtual void setContentTintColor(std::optional<std::string> colorName) = 0;
    virtual double alphaValue() const = 0;
    virtual void setAlphaValue(double alpha) = 0;
    virtual std::string toolTip() const = 0;
    virtual void setToolTip(std::string toolTip) = 0;
    virtual std::string accessibilityLabel() const = 0;
    virtual void setAccessibilityLabel(std::string label) = 0;
    virtual std::string accessibilityHelp() const = 0;
    virtual void setAccessibilityHelp(std::string help) = 0;

    /// Target and action in one: called on the main thread with this button as the sender.
    virtual void setAction(Action action) = 0;
    virtual bool hasAction() const = 0;
    /// The mouse events the action is sent on (`eventMask` bits); AppKit's default is left
    /// mouse-up only.
    virtual EventMask sendActionMask() const = 0;
    virtual void sendActionOn(EventMask mask) = 0;
    /// Clicks the button from code. When the item has a menu, shows that menu and tracks it
    /// synchronously: the call returns only after the menu closed, and the action is not sent.
    /// Otherwise sends the action once (there is no current event while it runs).
    virtual void performClick() = 0;

    /// The button's own coordinate space: origin (0, 0) and the button's size.
    virtual Rect bounds() const = 0;
    /// Converts a rectangle from the button's coordinates to its window's (convert(_:to: nil)).
    virtual Rect convertToWindow(const Rect& rectInButton) const = 0;
    /// The hosting window; null while the item has none (e.g. before it was first laid out).
    virtual StatusBarWindow* window() = 0;
    virtual const StatusBarWindow* window() const = 0;

    /// Bounds converted to window and then to screen coordinates; absent without a window.
    virtual std::optional<Rect> screenRect() const
    {
        const StatusBarWindow* w = window();
        if (!w)
            return std::nullopt;
        return w->convertToScreen(convertToWindow(bounds()));
    }
};

} // namespace tovalin::platform
