#include "model/BundleChildIndex.h"

#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

namespace {

// Whether `key` sorts before `parent` followed by `separator`, without building that string.
bool sortsBeforeChildPrefix(std::string_view key, std::string_view parent, char separator)
{
    const size_t common = std::min(key.size(), parent.size());
    if (const int order = key.substr(0, common).compare(parent.substr(0, common)))
        return order < 0;
    if (key.size() <= parent.size())
        return true;
    return static_cast<unsigned char>(key[parent.size()]) < static_cast<unsigned char>(separator);
}

bool isChildKey(std::string_view key, std::string_view parent, char separator)
{
    return key.size() > parent.size() && key.starts_with(parent) && key[parent.size()] == separator;
}

} // namespace

BundleChildIndex::BundleChildIndex(const std::vector<std::string_view>& identifiers)
{
    size_t total = 0;
    for (std::string_view identifier : identifiers)
        total += identifier.size();
    m_lowered.reserve(total);
    m_sorted.reserve(identifiers.size());
    for (size_t i = 0; i < identifiers.size(); ++i) {
        const size_t offset = m_lowered.size();
        if (TextCase::isAscii(identifiers[i])) {
            for (char c : identifiers[i])
                m_lowered.push_back(TextCase::asciiLower(c));
        } else {
            m_allAscii = false;
            m_lowered += TextCase::lowercased(identifiers[i]);
        }
        m_sorted.push_back({offset, m_lowered.size() - offset, i});
    }
    std::sort(m_sorted.begin(), m_sorted.end(), [this](const Entry& a, const Entry& b) {
        const std::string_view keyA = keyOf(a);
        const std::string_view keyB = keyOf(b);
        return keyA < keyB || (keyA == keyB && a.position < b.position);
    });
}

std::string_view BundleChildIndex::keyOf(const Entry& entry) const
{
    return std::string_view(m_lowered).substr(entry.offset, entry.length);
}

std::vector<size_t> BundleChildIndex::childrenOf(std::string_view lowerParent) const
{
    std::vector<size_t> found;
    for (char separator : {'.', '-'}) {
        auto it = std::partition_point(m_sorted.begin(), m_sorted.end(),
            [&](const Entry& entry) { return sortsBeforeChildPrefix(keyOf(entry), lowerParent, separator); });
        for (; it != m_sorted.end() && isChildKey(keyOf(*it), lowerParent, separator); ++it)
            found.push_back(it->position);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<size_t> BundleChildIndex::positionsOf(std::string_view lower) const
{
    std::vector<size_t> found;
    auto it = std::partition_point(
        m_sorted.begin(), m_sorted.end(), [&](const Entry& entry) { return keyOf(entry) < lower; });
    // Equal keys sort by position, so these come out ascending.
    for (; it != m_sorted.end() && keyOf(*it) == lower; ++it)
        found.push_back(it->position);
    return found;
}

} // namespace tovalin
