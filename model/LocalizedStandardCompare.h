#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct UCollator;

namespace tovalin {

/// The Finder-like name comparison: case-insensitive, digits compared by numeric value ("Item 9"
/// before "Item 10"), following a locale's collation. Comparing is safe from any thread.
class LocalizedStandardCompare {
public:
    /// `languageTag` is a BCP 47 tag such as "en-US"; empty means the root collation.
    explicit LocalizedStandardCompare(std::string_view languageTag = {});
    ~LocalizedStandardCompare();
    LocalizedStandardCompare(const LocalizedStandardCompare&) = delete;
    LocalizedStandardCompare& operator=(const LocalizedStandardCompare&) = delete;

    /// Negative, zero or positive as `a` sorts before, with or after `b`.
    int compare(std::string_view a, std::string_view b) const;
    bool ascending(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }
    /// A key whose byte order is this comparison's order (equal texts, equal keys), for sorting
    /// many texts without comparing each pair through the collation again. Keys are kept: the
    /// same names are sorted again at every rescan.
    std::string sortKey(std::string_view text) const;

    /// The comparison for the user's first preferred language in the current environment (the
    /// root collation without one). Collators are made once per language and kept.
    static const LocalizedStandardCompare& forCurrentLocale();

private:
    struct Close {
        void operator()(UCollator* collator) const;
    };
    std::string computedSortKey(std::string_view text) const;

    std::unique_ptr<UCollator, Close> m_collator;
    mutable std::mutex m_keysMutex;
    mutable std::unordered_map<std::string, std::string> m_keys;
};

} // namespace tovalin
