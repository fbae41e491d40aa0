#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

class Menu;

/// One entry of a menu (AppKit's NSMenuItem), a plain value owned by its menu.
struct MenuItem {
    std::string title;
    /// Runs on the main thread after the menu has closed, when the user chose the entry.
    std::function<void()> action;
    /// The key shown beside the title ("" for none).
    std::string keyEquivalent;
    /// Modifiers of the key equivalent (`ModifierFlags` bits). Absent means the platform's
    /// default, command; an explicit 0 means no modifier.
    std::optional<uint64_t> keyEquivalentModifierMask;
    bool isEnabled = true;
    bool isSeparator = false;
    /// Check mark.
    bool isOn = false;
    int tag = 0;
    std::shared_ptr<Menu> submenu;

    static MenuItem separator()
    {
        MenuItem item;
        item.isSeparator = true;
        return item;
    }
};

/// A menu (AppKit's NSMenu). Built and shown on the main thread.
class Menu {
public:
    Menu() = default;
    explicit Menu(std::string title)
        : m_title(std::move(title))
    {
    }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    const std::vector<MenuItem>& items() const { return m_items; }
    std::vector<MenuItem>& items() { return m_items; }
    void addItem(MenuItem item) { m_items.push_back(std::move(item)); }
    void removeAllItems() { m_items.clear(); }
    /// Index of the first entry with this title.
    std::optional<size_t> indexOfItem(std::string_view title) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i].isSeparator && m_items[i].title == title)
                return i;
        }
        return std::nullopt;
    }

    /// True while the menu is shown and tracked.
    bool isTracking() const { return static_cast<bool>(m_cancelTracking); }
    /// Closes the menu while it is tracked, without choosing an entry; no effect otherwise.
    void cancelTracking()
    {
        if (auto cancel = m_cancelTracking)
            cancel();
    }
    /// For the code that tracks the menu: how to close it (empty when tracking ends).
    void setCancelTrackingHandler(std::function<void()> cancel) { m_cancelTracking = std::move(cancel); }

private:
    std::string m_title;
    std::vector<MenuItem> m_items;
    std::function<void()> m_cancelTracking;
};

/// Posted on the default notification centre, without user info, when any menu of this process
/// starts and stops being tracked.
inline constexpr std::string_view kMenuDidBeginTracking = "NSMenuDidBeginTrackingNotification";
inline constexpr std::string_view kMenuDidEndTracking = "NSMenuDidEndTrackingNotification";

} // namespace tovalin::platform
