#include "model/MenuBarAppItem.h"

#include <array>
#include <mutex>
#include <random>

namespace tovalin {

std::string MenuBarAppItem::newID()
{
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::array<uint8_t, 16> bytes{};
    {
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < bytes.size(); i += 8) {
            const uint64_t word = engine();
            for (size_t j = 0; j < 8; ++j)
                bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
        }
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

MenuBarAppItem::MenuBarAppItem(std::string id, std::string name, std::string bundleId, std::optional<std::string> icon,
    std::optional<std::string> executablePath, bool isRunning, std::optional<int32_t> pid, ItemCategory category,
    bool isPinned, MenuBarCatalogSection catalogSection, bool isRecommended, bool hasSavedTier)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_bundleId(std::move(bundleId))
    , m_icon(std::move(icon))
    , m_executablePath(std::move(executablePath))
    , m_isRunning(isRunning)
    , m_pid(pid)
    , m_category(category)
    , m_isPinned(isPinned)
    , m_catalogSection(catalogSection)
    , m_isRecommended(isRecommended)
    , m_hasSavedTier(hasSavedTier)
{
}

void MenuBarAppItem::setCategory(ItemCategory category)
{
    m_willChange.emit();
    m_category.set(category);
}

void MenuBarAppItem::setPinned(bool pinned)
{
    m_willChange.emit();
    m_isPinned.set(pinned);
}

void MenuBarAppItem::setHasSavedTier(bool saved)
{
    m_willChange.emit();
    m_hasSavedTier.set(saved);
}

platform::Subscription MenuBarAppItem::onWillChange(std::function<void()> slot)
{
    return m_willChange.connect(std::move(slot));
}

platform::Subscription MenuBarAppItem::onCategoryChange(std::function<void(const ItemCategory&)> slot)
{
    return m_category.onWillChange(std::move(slot));
}

platform::Subscription MenuBarAppItem::onPinnedChange(std::function<void(const bool&)> slot)
{
    return m_isPinned.onWillChange(std::move(slot));
}

platform::Subscription MenuBarAppItem::onHasSavedTierChange(std::function<void(const bool&)> slot)
{
    return m_hasSavedTier.onWillChange(std::move(slot));
}

} // namespace tovalin
