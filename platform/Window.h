#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "platform/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovalin::platform {

/// Style bits of a window or panel, with AppKit's raw values (a borderless non-activating panel
/// is 128; the Icon Shelf's 0x8080 adds the full-size content view).
namespace WindowStyleMask {
inline constexpr uint64_t borderless = 0;
inline constexpr uint64_t titled = 1u << 0;
inline constexpr uint64_t closable = 1u << 1;
inline constexpr uint64_t miniaturizable = 1u << 2;
inline constexpr uint64_t resizable = 1u << 3;
inline constexpr uint64_t utilityWindow = 1u << 4;
inline constexpr uint64_t nonactivatingPanel = 1u << 7;
inline constexpr uint64_t hudWindow = 1u << 13;
inline constexpr uint64_t fullSizeContentView = 1u << 15;
} // namespace WindowStyleMask

/// Window levels with AppKit's raw values; higher levels stand in front of lower ones.
namespace WindowLevel {
inline constexpr int normal = 0;
inline constexpr int floating = 3;
inline constexpr int statusBar = 25;
inline constexpr int popUpMenu = 101;
} // namespace WindowLevel

/// How a window takes part in spaces and full-screen (AppKit's collection behaviour bits; 273 is
/// all spaces + stationary + full-screen auxiliary).
namespace WindowCollectionBehavior {
inline constexpr uint64_t canJoinAllSpaces = 1u << 0;
inline constexpr uint64_t moveToActiveSpace = 1u << 1;
inline constexpr uint64_t managed = 1u << 2;
inline constexpr uint64_t transient = 1u << 3;
inline constexpr uint64_t stationary = 1u << 4;
inline constexpr uint64_t participatesInCycle = 1u << 5;
inline constexpr uint64_t ignoresCycle = 1u << 6;
inline constexpr uint64_t fullScreenPrimary = 1u << 7;
inline constexpr uint64_t fullScreenAuxiliary = 1u << 8;
} // namespace WindowCollectionBehavior

/// The content a window shows: one of the program's views. The platform only hosts it; the
/// logic never looks inside.
class View {
public:
    virtual ~View() = default;
    /// The size the view asks for when laid out at its natural size (AppKit's fittingSize).
    virtual Size fittingSize() const = 0;
};

/// A window or panel of this program (AppKit's NSWindow / NSPanel). Main thread.
///
/// Frames are in global coordinates (y up). A titled window's frame includes its title bar, so
/// the content is shorter than the frame by the title bar's height; a borderless window's frame
/// is its content.
class Window {
public:
    /// The delegate's answer to a close request (the close box or `performClose`).
    using ShouldClose = std::function<bool()>;

    virtual ~Window() = default;

    virtual bool isPanel() const = 0;
    /// The window-server number by which events name their window (`Event::windowNumber`).
    virtual uint32_t windowNumber() const = 0;

    // --- What it is -------------------------------------------------------------------------
    virtual std::string identifier() const = 0;
    virtual void setIdentifier(std::string identifier) = 0;
    virtual std::string title() const = 0;
    virtual void setTitle(std::string title) = 0;
    /// `WindowStyleMask` bits.
    virtual uint64_t styleMask() const = 0;
    virtual void setStyleMask(uint64_t mask) = 0;
    /// Null while it shows nothing.
    virtual std::shared_ptr<View> contentView() const = 0;
    virtual void setContentView(std::shared_ptr<View> view) = 0;

    // --- Sizes and place --------------------------------------------------------------------
    virtual Rect frame() const = 0;
    /// Moves and resizes in one step; `display` asks for a redraw at once.
    virtual void setFrame(const Rect& frame, bool display) = 0;
    virtual void setFrameOrigin(Point origin) = 0;
    /// The content area's size (the frame minus the title bar); setting it keeps the top-left
    /// corner where it is.
    virtual Size contentSize() const = 0;
    virtual void setContentSize(Size size) = 0;
    virtual Size contentMinSize() const = 0;
    virtual void setContentMinSize(Size size) = 0;
    virtual Size contentMaxSize() const = 0;
    virtual void setContentMaxSize(Size size) = 0;
    /// The smallest frame the user may resize to.
    virtual Size minSize() const = 0;
    virtual void setMinSize(Size size) = 0;
    /// Centres the window on its screen (else the main screen), a little above the middle.
    /// Does nothing when there is no screen.
    virtual void center() = 0;
    /// The screen holding the largest part of the frame; absent when it is on none.
    virtual std::optional<Screen> screen() const = 0;

    // --- Behaviour --------------------------------------------------------------------------
    /// True (the default for windows): closing takes it out of the application's window list.
    virtual bool isReleasedWhenClosed() const = 0;
    virtual void setReleasedWhenClosed(bool released) = 0;
    /// Hidden while another application is active (panels' default), shown again on return.
    virtual bool hidesOnDeactivate() const = 0;
    virtual void setHidesOnDeactivate(bool hides) = 0;
    /// `WindowLevel` value.
    virtual int level() const = 0;
    virtual void setLevel(int level) = 0;
    /// `WindowCollectionBehavior` bits.
    virtual uint64_t collectionBehavior() const = 0;
    virtual void setCollectionBehavior(uint64_t behavior) = 0;
    /// Panels: setting it moves the panel to the floating level (or back to normal).
    virtual bool isFloatingPanel() const = 0;
    virtual void setFloatingPanel(bool floating) = 0;
    virtual bool becomesKeyOnlyIfNeeded() const = 0;
    virtual void setBecomesKeyOnlyIfNeeded(bool onlyIfNeeded) = 0;
    /// Whether it may become the key or the main window. By default a window with a title bar
    /// can become key, and only a window that is not a panel can become main; a subclass answer
    /// (a key-capable borderless panel) is set here.
    virtual bool canBecomeKey() const = 0;
    virtual bool canBecomeMain() const = 0;
    virtual void setCanBecomeKey(std::optional<bool> answer) = 0;
    virtual void setCanBecomeMain(std::optional<bool> answer) = 0;
    virtual bool isMovable() const = 0;
    virtual void setMovable(bool movable) = 0;
    virtual bool isOpaque() const = 0;
    virtual void setOpaque(bool opaque) = 0;
    /// A named colour ("windowBackgroundColor", "clear").
    virtual std::string backgroundColor() const = 0;
    virtual void setBackgroundColor(std::string colorName) = 0;
    virtual bool hasShadow() const = 0;
    virtual void setHasShadow(bool shadow) = 0;
    /// Clicks pass through to whatever lies below.
    virtual bool ignoresMouseEvents() const = 0;
    virtual void setIgnoresMouseEvents(bool ignores) = 0;
    virtual double alphaValue() const = 0;
    virtual void setAlphaValue(double alpha) = 0;

    // --- Showing ----------------------------------------------------------------------------
    /// Brings it to the front of its level without activating the application.
    virtual void orderFrontRegardless() = 0;
    /// Shows it and makes it key (when it can become key).
    virtual void makeKeyAndOrderFront() = 0;
    virtual void makeKey() = 0;
    /// Hides it (it stays in the window list and keeps its frame).
    virtual void orderOut() = 0;
    /// Closes it at once: will-close observers run first; then it is hidden and, when released
    /// when closed, leaves the window list.
    virtual void close() = 0;
    /// A close request as the close box makes it: asks the delegate, then closes when allowed.
    virtual void performClose() = 0;
    virtual void setShouldClose(ShouldClose shouldClose) = 0;
    virtual bool isVisible() const = 0;
    virtual bool isKeyWindow() const = 0;

    // --- Notifications ----------------------------------------------------------------------
    [[nodiscard]] virtual Subscription onWillClose(std::function<void()> observer) = 0;
    [[nodiscard]] virtual Subscription onDidBecomeKey(std::function<void()> observer) = 0;
};

} // namespace tovalin::platform
