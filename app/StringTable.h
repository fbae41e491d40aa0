#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// Texts by key and language code. The program's own table is compiled into it as constant
/// rows sorted by key (from app/resources/StringTable.json, at build time), so using it parses
/// and allocates nothing; a lookup is a binary search over the keys.
class StringTable {
public:
    /// The languages of the table, in the order of a row's texts.
    static constexpr std::array<std::string_view, 9> languageCodes
        = {"en", "zh", "zh-Hant", "ja", "ko", "de", "fr", "es", "pt"};

    /// One key's texts, one per language code; an empty text is missing (English stands in).
    struct Row {
        std::string_view key;
        std::array<std::string_view, languageCodes.size()> texts;
    };
    /// Key → language code → text, for tables made in code.
    using Entries = std::map<std::string, std::map<std::string, std::string>>;

    /// The outcome of reading a table: what could be read, and one line per thing left out.
    struct Loaded;

    StringTable() = default;
    /// Over rows sorted by key that live as long as the program (the compiled-in table).
    explicit StringTable(std::span<const Row> rows)
        : m_rows(rows)
    {
    }
    /// A table holding its own copy of `entries`; texts in codes outside `languageCodes`, and
    /// empty ones, are left out.
    explicit StringTable(const Entries& entries);

    /// The table compiled into the program, with what its build left out.
    static Loaded builtIn();

    /// The text of `key` in `code`, or absent when the key or that code is missing.
    std::optional<std::string_view> find(std::string_view key, std::string_view code) const;
    bool contains(std::string_view key) const { return row(key) != nullptr; }
    size_t size() const { return m_rows.size(); }
    std::span<const Row> rows() const { return m_rows; }

private:
    struct Owned {
        std::deque<std::string> texts;
        std::vector<Row> rows;
    };

    /// Made by the build from the JSON source (see StringTableCompiler.cpp).
    static std::span<const Row> builtInRows();
    static std::span<const std::string_view> builtInProblems();

    const Row* row(std::string_view key) const;

    std::shared_ptr<const Owned> m_owned;
    std::span<const Row> m_rows;
};

struct StringTable::Loaded {
    StringTable table;
    std::vector<std::string> problems;
};

} // namespace tovalin
