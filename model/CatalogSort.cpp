/*
 * Sorts records through a permutation of their positions, which is kept between calls. `sort`
 * first checks the list against the names and flags remembered from the last run and calls
 * `findOrder` only when something differs. Either way the records are then moved into place by the
 * same loop.
 */
#include "model/CatalogSort.h"

#include "model/LocalizedStandardCompare.h"

#include <algorithm>

namespace tovalin {

void CatalogSort::sort(std::vector<MenuBarAppItem::Ptr>& items, const LocalizedStandardCompare& names)
{
    if (!sameAsLast(items, names))
        findOrder(items, names);
    std::vector<MenuBarAppItem::Ptr> sorted;
    sorted.reserve(items.size());
    // `m_order` holds source positions, so {2, 0, 1} puts the third record first. Each position
    // occurs once, so no record is moved from twice.
    for (const uint32_t i : m_order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

bool CatalogSort::sameAsLast(const std::vector<MenuBarAppItem::Ptr>& items, const LocalizedStandardCompare& names) const
{
    // The comparison is recognised by its address. `m_names` starts out null, so the first call
    // always finds the order.
    if (m_names != &names || m_entries.size() != items.size())
        return false;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        const auto& entry = m_entries[i];
        if (entry.pinned != item.isPinned() || entry.recommended != item.isRecommended() || entry.name != item.name())
            return false;
    }
    return true;
}

void CatalogSort::findOrder(const std::vector<MenuBarAppItem::Ptr>& items, const LocalizedStandardCompare& names)
{
    m_names = &names;
    m_entries.clear();
    m_entries.reserve(items.size());
    std::vector<std::string> keys;
    keys.reserve(items.size());
    m_order.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        m_entries.push_back({item.isPinned(), item.isRecommended(), item.name()});
        keys.push_back(names.sortKey(item.name()));
        m_order[i] = static_cast<uint32_t>(i);
    }
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
        const Entry& x = m_entries[a];
        const Entry& y = m_entries[b];
        if (x.pinned != y.pinned)
            return x.pinned;
        if (x.recommended != y.recommended)
            return x.recommended;
        if (const int byKey = keys[a].compare(keys[b]); byKey != 0)
            return byKey < 0;
        // `std::sort` is not stable, so the original position settles ties and keeps equal records
        // in their order.
        return a < b;
    });
}

} // namespace tovalin
