#pragma once

#include "model/MenuBarAppItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovalin {

class LocalizedStandardCompare;

/// Sorts a scan's records into `catalogOrder` (equal ones keep their order), each name's
/// collation key made once rather than at every comparison. Every expand rescans the same
/// applications, so the order found last is kept with what it was found from: a list with the
/// same names and flags in the same order under the same comparison takes it again without
/// any key. One per list; from one thread at a time.
class CatalogSort {
public:
    void sort(std::vector<MenuBarAppItem::Ptr>& items, const LocalizedStandardCompare& names);

private:
    struct Entry {
        bool pinned = false;
        bool recommended = false;
        std::string name;
    };

    bool sameAsLast(const std::vector<MenuBarAppItem::Ptr>& items, const LocalizedStandardCompare& names) const;
    void findOrder(const std::vector<MenuBarAppItem::Ptr>& items, const LocalizedStandardCompare& names);

    const LocalizedStandardCompare* m_names = nullptr;
    std::vector<Entry> m_entries;
    /// Positions in the list sorted, in catalog order.
    std::vector<uint32_t> m_order;
};

} // namespace tovalin
