/*
 * Holds texts in rows sorted by key and finds them by binary search, whether the rows are compiled
 * in or copied from entries. Both forms are read through the same span; only a copied table also
 * has an owner keeping its strings alive.
 */
#include "app/StringTable.h"

#include <algorithm>

namespace tovalin {

namespace {

std::optional<size_t> column(std::string_view code)
{
    const auto& codes = StringTable::languageCodes;
    const auto it = std::find(codes.begin(), codes.end(), code);
    if (it == codes.end())
        return std::nullopt;
    return static_cast<size_t>(it - codes.begin());
}

} // namespace

StringTable::StringTable(const Entries& entries)
{
    auto owned = std::make_shared<Owned>();
    // The map iterates in key order, so the rows come out sorted as `row` needs.
    owned->rows.reserve(entries.size());
    // A deque keeps its strings in place, so the rows' views stay valid while it grows.
    for (const auto& [key, texts] : entries) {
        Row row{owned->texts.emplace_back(key), {}};
        for (const auto& [code, text] : texts) {
            if (auto at = column(code); at && !text.empty())
                row.texts[*at] = owned->texts.emplace_back(text);
        }
        owned->rows.push_back(row);
    }
    // Taken once the vector has stopped growing; moving the shared pointer leaves the rows where
    // they are.
    m_rows = owned->rows;
    m_owned = std::move(owned);
}

StringTable::Loaded StringTable::builtIn()
{
    Loaded loaded;
    loaded.table = StringTable(builtInRows());
    for (auto problem : builtInProblems())
        loaded.problems.emplace_back(problem);
    return loaded;
}

const StringTable::Row* StringTable::row(std::string_view key) const
{
    const auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), key, [](const Row& row, std::string_view wanted) { return row.key < wanted; });
    // The search yields the first key not below the wanted one: with "a" and "c" stored, "b" lands
    // on "c" and is rejected here.
    return it != m_rows.end() && it->key == key ? &*it : nullptr;
}

std::optional<std::string_view> StringTable::find(std::string_view key, std::string_view code) const
{
    const Row* found = row(key);
    const auto at = column(code);
    if (!found || !at || found->texts[*at].empty())
        return std::nullopt;
    return found->texts[*at];
}

} // namespace tovalin
