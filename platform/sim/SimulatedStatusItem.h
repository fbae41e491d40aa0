#pragma once

#include "platform/StatusBar.h"
#include "platform/sim/MenuBarLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tovalin::sim {

class SimulatedStatusBar;
class SimulatedStatusItem;

/// The window hosting one item's button. Its frame is the last committed layout.
class SimulatedStatusBarWindow final : public platform::StatusBarWindow {
public:
    explicit SimulatedStatusBarWindow(SimulatedStatusItem& item)
        : m_item(item)
    {
    }
    platform::Rect frame() const override;
    std::optional<platform::Screen> screen() const override;
    std::optional<platform::Rect> screenFrame() const override;
    platform::Rect convertToScreen(const platform::Rect& rectInWindow) const override;
    uint32_t windowNumber() const override;
    uint64_t occlusionState() const override;

private:
    SimulatedStatusItem& m_item;
};

/// The button of one item: its looks, its action and its committed size.
class SimulatedStatusBarButton final : public platform::StatusBarButton {
public:
    explicit SimulatedStatusBarButton(SimulatedStatusItem& item)
        : m_item(item)
        , m_window(item)
    {
    }

    std::string title() const override { return m_title; }
    void setTitle(std::string title) override;
    std::optional<platform::AttributedTitle> attributedTitle() const override { return m_attributedTitle; }
    void setAttributedTitle(std::optional<platform::AttributedTitle> title) override;
    std::optional<platform::ButtonImage> image() const override { return m_image; }
    void setImage(std::optional<platform::ButtonImage> image) override;
    platform::ImagePosition imagePosition() const override { return m_imagePosition; }
    void setImagePosition(platform::ImagePosition position) override;
    std::optional<std::string> contentTintColor() const override { return m_tint; }
    void setContentTintColor(std::optional<std::string> colorName) override;
    double alphaValue() const override { return m_alpha; }
    void setAlphaValue(double alpha) override;
    std::string toolTip() const override { return m_toolTip; }
    void setToolTip(std::string toolTip) override { m_toolTip = std::move(toolTip); }
    std::string accessibilityLabel() const override { return m_axLabel; }
    void setAccessibilityLabel(std::string label) override { m_axLabel = std::move(label); }
    std::string accessibilityHelp() const override { return m_axHelp; }
    void setAccessibilityHelp(std::string help) override { m_axHelp = std::move(help); }

    void setAction(Action action) override { m_action = std::move(action); }
    bool hasAction() const override { return static_cast<bool>(m_action); }
    platform::EventMask sendActionMask() const override { return m_mask; }
    void sendActionOn(platform::EventMask mask) override { m_mask = mask; }
    void performClick() override;

    platform::Rect bounds() const override;
    platform::Rect convertToWindow(const platform::Rect& rectInButton) const override;
    std::optional<platform::Rect> screenRect() const override;
    platform::StatusBarWindow* window() override { return &m_window; }
    const platform::StatusBarWindow* window() const override { return &m_window; }

    /// Sends the action as the platform does when a matching mouse event arrives.
    void sendAction();

private:
    const SimulatedStatusItem* buttonHost() const;

    SimulatedStatusItem& m_item;
    SimulatedStatusBarWindow m_window;
    std::string m_title;
    std::optional<platform::AttributedTitle> m_attributedTitle;
    std::optional<platform::ButtonImage> m_image;
    platform::ImagePosition m_imagePosition = platform::ImagePosition::noImage;
    std::optional<std::string> m_tint;
    double m_alpha = 1.0;
    std::string m_toolTip;
    std::string m_axLabel;
    std::string m_axHelp;
    Action m_action;
    platform::EventMask m_mask = platform::eventMask(platform::EventType::leftMouseUp);
};

/// Who owns an item and how the bar treats it.
struct ItemOwner {
    int processIdentifier = 0;
    /// Lower-cased bundle identifier (what the allow-list compares); empty without one.
    std::string bundleLower;
    /// The window list's owner name for the item's window.
    std::string windowOwnerName;
    /// How the text rendering names the item when it has no autosave name worth showing.
    std::string label;
    bool systemSide = false;
    bool ownProcess = false;
};

/// One status item of any application. The program only ever sees its own through
/// `platform::StatusItem`; other applications' items are driven by the desktop.
class SimulatedStatusItem final : public platform::StatusItem,
                                  public std::enable_shared_from_this<SimulatedStatusItem> {
public:
    SimulatedStatusItem(SimulatedStatusBar* bar, uint64_t id, uint32_t windowNumber, ItemOwner owner, double length,
        std::string autosaveName);

    // platform::StatusItem
    double length() const override { return m_length; }
    void setLength(double length) override;
    std::string autosaveName() const override { return m_autosaveName; }
    void setAutosaveName(std::string name) override;
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override;
    platform::StatusBarButton* button() override { return &m_button; }
    const platform::StatusBarButton* button() const override { return &m_button; }
    std::shared_ptr<platform::Menu> menu() const override { return m_menu; }
    void setMenu(std::shared_ptr<platform::Menu> menu) override { m_menu = std::move(menu); }

    uint64_t id() const { return m_id; }
    uint32_t windowNumber() const { return m_windowNumber; }
    const ItemOwner& owner() const { return m_owner; }
    SimulatedStatusBarButton& simulatedButton() { return m_button; }

    /// The width the layout gives the item: its fixed length, or its content for a variable one.
    double layoutWidth() const;
    double position() const { return m_position; }
    void setPosition(double position) { m_position = position; }
    uint64_t creationSequence() const { return m_id; }

    /// What the screen shows, as of the last committed layout (a pass waiting to be shown at
    /// once is shown first).
    platform::Rect committedFrame() const
    {
        showPendingLayout();
        return m_frame;
    }
    double committedButtonWidth() const
    {
        showPendingLayout();
        return m_buttonWidth;
    }
    ItemPlacement placement() const
    {
        showPendingLayout();
        return m_placement;
    }
    void commitWindow(const platform::Rect& frame, ItemPlacement placement)
    {
        m_frame = frame;
        m_placement = placement;
        if (placement == ItemPlacement::shown)
            m_lastShownFrame = frame;
    }
    /// The frame of the last committed layout that showed the item; absent when none has since
    /// the item was made or since `forgetEarlierShownFrames`.
    const std::optional<platform::Rect>& lastShownFrame() const
    {
        showPendingLayout();
        return m_lastShownFrame;
    }
    /// Keeps the last shown frame only if the item is shown now.
    void forgetEarlierShownFrames()
    {
        showPendingLayout();
        if (m_placement != ItemPlacement::shown)
            m_lastShownFrame.reset();
    }
    void commitButton(double width) { m_buttonWidth = width; }

    SimulatedStatusBar* bar() const { return m_bar; }
    /// The bar lets go of the item (removed, or the bar is gone).
    void detach() { m_bar = nullptr; }
    void contentChanged();
    /// Its looks changed in a way that needs no layout pass.
    void looksChanged();

private:
    void showPendingLayout() const;

    SimulatedStatusBar* m_bar;
    uint64_t m_id;
    uint32_t m_windowNumber;
    ItemOwner m_owner;
    double m_length;
    std::string m_autosaveName;
    bool m_visible = true;
    std::shared_ptr<platform::Menu> m_menu;
    double m_position = 0.0;
    platform::Rect m_frame;
    double m_buttonWidth = 0.0;
    ItemPlacement m_placement = ItemPlacement::absent;
    std::optional<platform::Rect> m_lastShownFrame;
    SimulatedStatusBarButton m_button{*this};
};

} // namespace tovalin::sim
