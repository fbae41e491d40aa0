#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovalin {

/// Texts by key and language code. Immutable once built; a lookup is two hash lookups that
/// take views, so asking allocates nothing.
class StringTable {
public:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    /// Language code → text.
    using Texts = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;
    /// Key → texts.
    using Entries = std::unordered_map<std::string, Texts, Hash, std::equal_to<>>;

    /// The outcome of reading a table: what could be read, and one line per thing left out.
    struct Loaded;

    StringTable() = default;
    explicit StringTable(Entries entries)
        : m_entries(std::move(entries))
    {
    }

    /// Reads `{ "key": { "en": "…", "de": "…", … }, … }`. A malformed document gives an empty
    /// table; an entry that is not an object, or a text that is not a string, is left out.
    /// Each problem is named in `Loaded::problems`.
    static Loaded fromJson(std::string_view json);
    /// The table compiled into the program.
    static Loaded builtIn();
    /// The compiled-in document itself (empty when the build found no data file).
    static std::string_view builtInJson();

    /// The text of `key` in `code`, or null when the key or that code is missing.
    const std::string* find(std::string_view key, std::string_view code) const;
    bool contains(std::string_view key) const { return m_entries.find(key) != m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    const Entries& entries() const { return m_entries; }

private:
    Entries m_entries;
};

struct StringTable::Loaded {
    StringTable table;
    std::vector<std::string> problems;
};

} // namespace tovalin
