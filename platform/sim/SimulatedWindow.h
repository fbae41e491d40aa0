#pragma once

#include "platform/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace tovalin::sim {

class SimulatedWindowSystem;

/// One window or panel as plain state at its simulated position. Whatever shows it (the Qt host,
/// the desktop viewer) follows `changed`; tests read the state directly.
class SimulatedWindow final : public platform::Window, public std::enable_shared_from_this<SimulatedWindow> {
public:
    /// The height of a titled window's title bar.
    static constexpr double kTitleBarHeight = 28.0;

    SimulatedWindow(SimulatedWindowSystem& system, uint64_t number, bool panel, const platform::Rect& contentRect,
        uint64_t styleMask);
    ~SimulatedWindow() override;

    bool isPanel() const override { return m_panel; }

    std::string identifier() const override { return m_identifier; }
    void setIdentifier(std::string identifier) override;
    std::string title() const override { return m_title; }
    void setTitle(std::string title) override;
    uint64_t styleMask() const override { return m_styleMask; }
    void setStyleMask(uint64_t mask) override;
    std::shared_ptr<platform::View> contentView() const override { return m_content; }
    void setContentView(std::shared_ptr<platform::View> view) override;

    platform::Rect frame() const override { return m_frame; }
    void setFrame(const platform::Rect& frame, bool display) override;
    void setFrameOrigin(platform::Point origin) override;
    platform::Size contentSize() const override;
    void setContentSize(platform::Size size) override;
    platform::Size contentMinSize() const override { return m_contentMinSize; }
    void setContentMinSize(platform::Size size) override { m_contentMinSize = size; }
    platform::Size contentMaxSize() const override { return m_contentMaxSize; }
    void setContentMaxSize(platform::Size size) override { m_contentMaxSize = size; }
    platform::Size minSize() const override { return m_minSize; }
    void setMinSize(platform::Size size) override { m_minSize = size; }
    void center() override;
    std::optional<platform::Screen> screen() const override;

    bool isReleasedWhenClosed() const override { return m_releasedWhenClosed; }
    void setReleasedWhenClosed(bool released) override { m_releasedWhenClosed = released; }
    bool hidesOnDeactivate() const override { return m_hidesOnDeactivate; }
    void setHidesOnDeactivate(bool hides) override;
    int level() const override { return m_level; }
    void setLevel(int level) override;
    uint64_t collectionBehavior() const override { return m_collectionBehavior; }
    void setCollectionBehavior(uint64_t behavior) override { m_collectionBehavior = behavior; }
    bool isFloatingPanel() const override { return m_floating; }
    void setFloatingPanel(bool floating) override;
    bool becomesKeyOnlyIfNeeded() const override { return m_keyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(bool onlyIfNeeded) override { m_keyOnlyIfNeeded = onlyIfNeeded; }
    bool canBecomeKey() const override;
    bool canBecomeMain() const override;
    void setCanBecomeKey(std::optional<bool> answer) override { m_canBecomeKey = answer; }
    void setCanBecomeMain(std::optional<bool> answer) override { m_canBecomeMain = answer; }
    bool isMovable() const override { return m_movable; }
    void setMovable(bool movable) override { m_movable = movable; }
    bool isOpaque() const override { return m_opaque; }
    void setOpaque(bool opaque) override;
    std::string backgroundColor() const override { return m_background; }
    void setBackgroundColor(std::string colorName) override;
    bool hasShadow() const override { return m_shadow; }
    void setHasShadow(bool shadow) override { m_shadow = shadow; }
    bool ignoresMouseEvents() const override { return m_ignoresMouse; }
    void setIgnoresMouseEvents(bool ignores) override { m_ignoresMouse = ignores; }
    double alphaValue() const override { return m_alpha; }
    void setAlphaValue(double alpha) override;

    void orderFrontRegardless() override;
    void makeKeyAndOrderFront() override;
    void makeKey() override;
    void orderOut() override;
    void close() override;
    void performClose() override;
    void setShouldClose(ShouldClose shouldClose) override { m_shouldClose = std::move(shouldClose); }
    bool isVisible() const override { return m_visible && !m_hiddenByDeactivation; }
    bool isKeyWindow() const override;

    [[nodiscard]] platform::Subscription onWillClose(std::function<void()> observer) override
    {
        return m_willClose.connect([observer = std::move(observer)] { observer(); });
    }
    [[nodiscard]] platform::Subscription onDidBecomeKey(std::function<void()> observer) override
    {
        return m_didBecomeKey.connect([observer = std::move(observer)] { observer(); });
    }

    /// Window-server number, unique per window for the run.
    uint32_t windowNumber() const override { return static_cast<uint32_t>(m_number); }
    /// Raised each time it is ordered front; a larger value stands in front within a level.
    uint64_t orderStamp() const { return m_orderStamp; }
    /// The content area in global coordinates (the frame minus the title bar).
    platform::Rect contentRect() const;
    bool isClosed() const { return m_closed; }

    /// The system hides and shows windows that hide on deactivation.
    void setHiddenByDeactivation(bool hidden);
    /// The system tells the window it is no longer key.
    void resignKey();
    void becomeKey();

    /// Fires after anything a viewer shows changed: frame, visibility, title, content, looks,
    /// key state.
    platform::Signal<> changed;
    /// Fires from the destructor, so a host can let go of what it made for the window.
    platform::Signal<> destroyed;

private:
    double titleBarHeight() const;
    void notify() { changed.emit(); }
    /// After a change that may have moved, resized, shown or hidden it: tells the system's
    /// observers what did change since `frame` and `visible`.
    void tellSystem(const platform::Rect& frame, bool visible);

    SimulatedWindowSystem* m_system;
    uint64_t m_number;
    bool m_panel;
    std::string m_identifier;
    std::string m_title;
    uint64_t m_styleMask;
    std::shared_ptr<platform::View> m_content;
    platform::Rect m_frame;
    platform::Size m_contentMinSize;
    platform::Size m_contentMaxSize{1e6, 1e6};
    platform::Size m_minSize;
    bool m_releasedWhenClosed;
    bool m_hidesOnDeactivate;
    int m_level = platform::WindowLevel::normal;
    uint64_t m_collectionBehavior = 0;
    bool m_floating = false;
    bool m_keyOnlyIfNeeded = false;
    std::optional<bool> m_canBecomeKey;
    std::optional<bool> m_canBecomeMain;
    bool m_movable = true;
    bool m_opaque = true;
    std::string m_background = "windowBackgroundColor";
    bool m_shadow;
    bool m_ignoresMouse = false;
    double m_alpha = 1.0;
    bool m_visible = false;
    bool m_hiddenByDeactivation = false;
    bool m_closed = false;
    uint64_t m_orderStamp = 0;
    ShouldClose m_shouldClose;
    platform::Signal<> m_willClose;
    platform::Signal<> m_didBecomeKey;

    friend class SimulatedWindowSystem;
};

} // namespace tovalin::sim
