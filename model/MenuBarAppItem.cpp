#include "model/MenuBarAppItem.h"

#include <array>
#include <cstring>
#include <random>

namespace tovalin {

namespace {

// Each byte's two upper-case hex digits, most significant first.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (size_t byte = 0; byte < pairs.size(); ++byte)
        pairs[byte] = {hex[byte >> 4], hex[byte & 0x0F]};
    return pairs;
}();

// Where each of the 16 bytes goes in the 36-character form: 8-4-4-4-12 hex digits.
constexpr std::array<size_t, 16> kByteOffsets = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

} // namespace

std::string MenuBarAppItem::newID()
{
    // One engine per thread: every scan makes an id per application, without a shared lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    // The version (4) in the high half of byte 6, the standard variant in the top bits of byte 8.
    const uint64_t low = (engine() & ~(uint64_t{0xF0} << 48)) | (uint64_t{0x40} << 48);
    const uint64_t high = (engine() & ~uint64_t{0xC0}) | uint64_t{0x80};
    std::string text(36, '-');
    char* const out = text.data();
    for (size_t i = 0; i < 8; ++i) {
        std::memcpy(out + kByteOffsets[i], kHexPairs[(low >> (8 * i)) & 0xFF].data(), 2);
        std::memcpy(out + kByteOffsets[i + 8], kHexPairs[(high >> (8 * i)) & 0xFF].data(), 2);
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
