#pragma once

#include "model/ItemCategory.h"
#include "model/MenuBarCatalogDecision.h"
#include "platform/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovalin {

/// One running application that may own a status item, as one scan saw it. Shared by
/// reference; the next scan replaces it rather than updating it. Only the tier, the saved-tier
/// flag and the catalog section change on a live record. Main thread.
///
/// Equal when the ids or the bundle identifiers are equal (exact comparison); hashed by the
/// bundle identifier alone, so a set keeps one record per bundle identifier.
class MenuBarAppItem {
public:
    using Ptr = std::shared_ptr<MenuBarAppItem>;

    MenuBarAppItem(std::string id, std::string name, std::string bundleId, std::optional<std::string> icon,
        std::optional<std::string> executablePath, bool isRunning, std::optional<int32_t> pid, ItemCategory category,
        bool isPinned, MenuBarCatalogSection catalogSection, bool isRecommended, bool hasSavedTier);
    MenuBarAppItem(const MenuBarAppItem&) = delete;
    MenuBarAppItem& operator=(const MenuBarAppItem&) = delete;

    /// A fresh random UUID (version 4) in its 36-character upper-case text form.
    static std::string newID();

    /// A fresh UUID per record and scan; never stored.
    const std::string& id() const { return m_id; }
    /// The localized name, never empty.
    const std::string& name() const { return m_name; }
    /// As the system reports it, case kept.
    const std::string& bundleId() const { return m_bundleId; }
    /// The workspace's icon for the application (drawn at 32 × 32 points).
    const std::optional<std::string>& icon() const { return m_icon; }
    /// The application's bundle directory.
    const std::optional<std::string>& executablePath() const { return m_executablePath; }
    bool isRunning() const { return m_isRunning; }
    std::optional<int32_t> pid() const { return m_pid; }

    /// The saved tier, or `hidden` when there is none.
    ItemCategory category() const { return m_category.get(); }
    bool isPinned() const { return m_isPinned.get(); }
    MenuBarCatalogSection catalogSection() const { return m_catalogSection; }
    bool isRecommended() const { return m_isRecommended; }
    /// A tier is saved for the application or its bundle family.
    bool hasSavedTier() const { return m_hasSavedTier.get(); }

    void setCategory(ItemCategory category);
    void setPinned(bool pinned);
    void setHasSavedTier(bool saved);
    void setCatalogSection(MenuBarCatalogSection section) { m_catalogSection = section; }
    void setRecommended(bool recommended) { m_isRecommended = recommended; }

    /// Before any published field changes.
    [[nodiscard]] platform::Subscription onWillChange(std::function<void()> slot);
    /// Each published field's own stream: the new value, before it is stored.
    [[nodiscard]] platform::Subscription onCategoryChange(std::function<void(const ItemCategory&)> slot);
    [[nodiscard]] platform::Subscription onPinnedChange(std::function<void(const bool&)> slot);
    [[nodiscard]] platform::Subscription onHasSavedTierChange(std::function<void(const bool&)> slot);

    bool operator==(const MenuBarAppItem& other) const { return m_id == other.m_id || m_bundleId == other.m_bundleId; }

    /// For sets and maps of shared records.
    struct PtrHash {
        size_t operator()(const Ptr& item) const { return std::hash<std::string>()(item->bundleId()); }
    };
    struct PtrEqual {
        bool operator()(const Ptr& a, const Ptr& b) const { return *a == *b; }
    };

private:
    const std::string m_id;
    const std::string m_name;
    const std::string m_bundleId;
    const std::optional<std::string> m_icon;
    const std::optional<std::string> m_executablePath;
    const bool m_isRunning;
    const std::optional<int32_t> m_pid;
    platform::Published<ItemCategory> m_category;
    platform::Published<bool> m_isPinned;
    MenuBarCatalogSection m_catalogSection;
    bool m_isRecommended;
    platform::Published<bool> m_hasSavedTier;
    platform::Signal<> m_willChange;
};

} // namespace tovalin

template <> struct std::hash<tovalin::MenuBarAppItem> {
    size_t operator()(const tovalin::MenuBarAppItem& item) const noexcept
    {
        return std::hash<std::string>()(item.bundleId());
    }
};
