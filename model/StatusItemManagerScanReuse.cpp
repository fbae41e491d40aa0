#include "model/StatusItemManager.h"

#include <algorithm>

namespace tovalin {

namespace {

// The fields of a live record that may change after the scan built it.
struct RecordFields {
    ItemCategory category;
    bool pinned;
    bool hasSavedTier;
    MenuBarCatalogSection section;
    bool recommended;

    explicit RecordFields(const MenuBarAppItem& item)
        : category(item.category())
        , pinned(item.isPinned())
        , hasSavedTier(item.hasSavedTier())
        , section(item.catalogSection())
        , recommended(item.isRecommended())
    {
    }
    bool operator==(const RecordFields&) const = default;
};

} // namespace

struct StatusItemManager::ScanMemory {
    ScanInputs inputs;
    ScanResult result;
    /// Each record's fields as published, the participating ones first.
    std::vector<RecordFields> fields;
};

const StatusItemManager::ScanResult* StatusItemManager::reusableScan(const ScanInputs& inputs) const
{
    const auto* last = m_lastScan.get();
    // The lists are compared first: a tier chosen, staged or dragged since republishes them or
    // changes a record, and either means building anew.
    if (!last || m_items.get() != last->result.participating || m_otherRunningItems.get() != last->result.other)
        return nullptr;
    size_t at = 0;
    for (const auto* list : {&last->result.participating, &last->result.other}) {
        for (const auto& item : *list) {
            if (!(RecordFields(*item) == last->fields[at++]))
                return nullptr;
        }
    }
    return last->inputs == inputs ? &last->result : nullptr;
}

void StatusItemManager::rememberScan(ScanInputs inputs, const ScanResult& result)
{
    auto memory = std::make_shared<ScanMemory>(ScanMemory{std::move(inputs), result, {}});
    memory->fields.reserve(result.participating.size() + result.other.size());
    for (const auto* list : {&result.participating, &result.other}) {
        for (const auto& item : *list)
            memory->fields.emplace_back(*item);
    }
    m_lastScan = std::move(memory);
}

} // namespace tovalin
