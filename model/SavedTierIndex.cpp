#include "model/SavedTierIndex.h"

#include "model/TextCase.h"

namespace tovalin {

SavedTierIndex::SavedTierIndex(const MenuBarVisibilityPolicy::SavedTiers& saved)
{
    std::vector<std::string_view> keys;
    keys.reserve(saved.size());
    m_values.reserve(saved.size());
    for (const auto& [key, value] : saved) {
        const size_t position = m_values.size();
        m_values.push_back(value);
        keys.push_back(key);
        m_exact.emplace(key, position);
        // The dictionary is walked in its own order, so the first case variant stays.
        m_folded.emplace(TextCase::folded(key), position);
        if (auto parent = MenuBarVisibilityPolicy::immediateParent(key))
            m_byParent[TextCase::folded(*parent)].push_back(position);
    }
    m_children = BundleChildIndex(keys);
}

const std::string* SavedTierIndex::find(std::string_view key) const
{
    if (auto it = m_exact.find(key); it != m_exact.end())
        return &m_values[it->second];
    if (auto it = m_folded.find(TextCase::folded(key)); it != m_folded.end())
        return &m_values[it->second];
    return nullptr;
}

std::optional<std::string> SavedTierIndex::lookupRaw(std::string_view bundleID) const
{
    if (m_values.empty())
        return std::nullopt;
    if (const auto* value = find(bundleID))
        return *value;
    for (const auto& related : MenuBarVisibilityPolicy::relatedBundleIDs(bundleID))
        if (const auto* value = find(related))
            return *value;
    if (auto parent = MenuBarVisibilityPolicy::immediateParent(bundleID))
        if (const auto* value = find(*parent))
            return *value;

    // Children, below it by prefix or naming it as their parent: only a tier they all agree on
    // applies. No key equals `bundleID` ignoring case here, or the first step had found it.
    auto children = m_children.childrenOf(TextCase::lowercased(bundleID));
    if (auto it = m_byParent.find(TextCase::folded(bundleID)); it != m_byParent.end())
        children.insert(children.end(), it->second.begin(), it->second.end());
    const std::string* agreed = nullptr;
    for (size_t position : children) {
        const std::string& value = m_values[position];
        if (agreed && *agreed != value)
            return std::nullopt;
        agreed = &value;
    }
    if (agreed)
        return *agreed;
    return std::nullopt;
}

std::optional<ItemCategory> SavedTierIndex::resolveTier(std::string_view bundleID) const
{
    auto raw = lookupRaw(bundleID);
    return raw ? ItemCategories::fromRaw(*raw) : std::nullopt;
}

} // namespace tovalin
