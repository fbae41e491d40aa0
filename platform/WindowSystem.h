#pragma once

#include "platform/Signal.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <vector>

namespace tovalin::platform {

/// Makes this program's windows and panels and lists them (AppKit's NSWindow/NSPanel
/// initialisers and NSApp.windows). Main thread.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    /// A new hidden window whose content takes `contentRect` (global coordinates, y up).
    virtual std::shared_ptr<Window> makeWindow(const Rect& contentRect, uint64_t styleMask) = 0;
    /// The same as a panel: it hides on deactivation by default and never becomes main.
    virtual std::shared_ptr<Window> makePanel(const Rect& contentRect, uint64_t styleMask) = 0;
    /// This program's windows that are alive and not released by closing, in creation order.
    virtual std::vector<std::shared_ptr<Window>> windows() const = 0;
    /// The window that receives key events, if any.
    virtual std::shared_ptr<Window> keyWindow() const = 0;

    /// Tells `observer` after one of this program's windows moved or changed size.
    [[nodiscard]] virtual Subscription onWindowDidChangeFrame(std::function<void(const Window&)> observer) = 0;
    /// Tells `observer` after one of this program's windows showed or hid (ordered front or out,
    /// closed, or hidden and shown again with the application).
    [[nodiscard]] virtual Subscription onWindowDidChangeVisibility(std::function<void(const Window&)> observer) = 0;
};

} // namespace tovalin::platform
