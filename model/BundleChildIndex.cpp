#include "model/BundleChildIndex.h"

#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

BundleChildIndex::BundleChildIndex(const std::vector<std::string_view>& identifiers)
{
    m_sorted.reserve(identifiers.size());
    for (size_t i = 0; i < identifiers.size(); ++i)
        m_sorted.emplace_back(TextCase::lowercased(identifiers[i]), i);
    std::sort(m_sorted.begin(), m_sorted.end());
}

std::vector<size_t> BundleChildIndex::childrenOf(std::string_view lowerParent) const
{
    std::vector<size_t> found;
    std::string prefix(lowerParent);
    prefix.push_back('.');
    for (char separator : {'.', '-'}) {
        prefix.back() = separator;
        auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), prefix,
            [](const auto& entry, const std::string& wanted) { return entry.first < wanted; });
        for (; it != m_sorted.end() && it->first.starts_with(prefix); ++it)
            found.push_back(it->second);
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace tovalin
