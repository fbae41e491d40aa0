#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovalin {

/// Bundle identifiers sorted by their lower-cased form, so that the identifiers below one
/// parent (its lower-cased form followed by "." or "-" begins theirs) are two range searches
/// away instead of a pass over all of them.
class BundleChildIndex {
public:
    BundleChildIndex() = default;
    explicit BundleChildIndex(const std::vector<std::string_view>& identifiers);

    /// Positions (in the order given to the constructor, ascending) of the identifiers below the
    /// one whose lower-cased form is `lowerParent`.
    std::vector<size_t> childrenOf(std::string_view lowerParent) const;

private:
    /// Lower-cased identifier and its position, sorted.
    std::vector<std::pair<std::string, size_t>> m_sorted;
};

} // namespace tovalin
