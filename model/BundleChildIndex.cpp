/*
 * Lower-cases a list of identifiers into one shared buffer and sorts small records that point into
 * it, so both lookups are a binary search followed by a short walk forward. The constructor does
 * all the building and the lookups just read. Results are positions in the list the constructor
 * was given, so they mean something only against that same list. Both lookups expect text that is
 * already lower-cased and do not convert it.
 */
#include "model/BundleChildIndex.h"

#include "model/MenuBarVisibilityPolicy.h"
#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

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
        // Offsets rather than views, because a non-ASCII name can lower-case to more bytes than
        // were reserved and move the buffer. "Ab" and "cD" give the buffer "abcd" with the entries
        // {0, 2, 0} and {2, 2, 1}.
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
    // A child's lower-cased form begins with its parent's, so the candidates are one run of the
    // sorted keys; the family rule decides which of them are children.
    auto it = std::partition_point(
        m_sorted.begin(), m_sorted.end(), [&](const Entry& entry) { return keyOf(entry) < lowerParent; });
    for (; it != m_sorted.end() && keyOf(*it).starts_with(lowerParent); ++it) {
        if (MenuBarVisibilityPolicy::isChildBundle(keyOf(*it), lowerParent))
            found.push_back(it->position);
    }
    // The run is in key order, not list order: children given as "a.c", "a.b" are met as positions
    // 1, 0 and returned as 0, 1.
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
