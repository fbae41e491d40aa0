#pragma once

#include "model/BundleChildIndex.h"
#include "model/ItemCategory.h"
#include "model/MenuBarVisibilityPolicy.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovalin {

/// Saved tiers arranged for many lookups: built once (a scan, a catalog change), after which a
/// lookup is a handful of hash lookups and two range searches, however many tiers are saved.
/// Answers exactly as `MenuBarVisibilityPolicy::lookupRaw` over the same dictionary, including
/// which of several case variants wins (the first in the dictionary's order).
class SavedTierIndex {
public:
    SavedTierIndex() = default;
    explicit SavedTierIndex(const MenuBarVisibilityPolicy::SavedTiers& saved);

    /// The stored tier string that applies to `bundleID` (see `MenuBarVisibilityPolicy::lookupRaw`).
    std::optional<std::string> lookupRaw(std::string_view bundleID) const;
    /// `lookupRaw` read as a tier; a stored string that is no tier gives absent.
    std::optional<ItemCategory> resolveTier(std::string_view bundleID) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    template <typename T> using Map = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    /// The value under exactly `key`, else under the first key equal to it ignoring case.
    const std::string* find(std::string_view key) const;

    /// Values in the dictionary's order; the maps below hold positions into it.
    std::vector<std::string> m_values;
    Map<size_t> m_exact;
    /// Case-folded key → the first key of that folding.
    Map<size_t> m_folded;
    /// Case-folded immediate parent → every key with that parent.
    Map<std::vector<size_t>> m_byParent;
    BundleChildIndex m_children;
};

} // namespace tovalin
