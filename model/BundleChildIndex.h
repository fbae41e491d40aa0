#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// Bundle identifiers sorted by their lower-cased form, so that the identifiers below one
/// parent (`MenuBarVisibilityPolicy::isChildBundle`) are one range search away instead of a pass
/// over all of them.
class BundleChildIndex {
public:
    BundleChildIndex() = default;
    explicit BundleChildIndex(const std::vector<std::string_view>& identifiers);

    /// Positions (in the order given to the constructor, ascending) of the identifiers below the
    /// one whose lower-cased form is `lowerParent`.
    std::vector<size_t> childrenOf(std::string_view lowerParent) const;
    /// Positions (ascending) of the identifiers whose lower-cased form is `lower`.
    std::vector<size_t> positionsOf(std::string_view lower) const;
    /// Every identifier given was 7-bit, so lower-casing was also their case folding.
    bool allAscii() const { return m_allAscii; }

private:
    struct Entry {
        size_t offset = 0;
        size_t length = 0;
        size_t position = 0;
    };
    std::string_view keyOf(const Entry& entry) const;

    /// The lower-cased identifiers one after another, so building the index allocates twice, not
    /// once per identifier.
    std::string m_lowered;
    /// Sorted by key.
    std::vector<Entry> m_sorted;
    bool m_allAscii = true;
};

} // namespace tovalin
