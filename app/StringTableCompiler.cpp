// Build step: turns the string table's JSON source into a C++ source of constant rows sorted by
// key, so the program reads its texts without parsing anything at start-up.
//
//   tovalin_string_table_compiler INPUT.json OUTPUT.cpp
//
// A missing or malformed source, an entry that is not an object of texts, and a text that is
// not a non-empty string in one of the table's languages are left out and named: on standard
// error here, and in the generated source, which the program logs once at start-up.

#include "app/StringTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table {
    struct Row {
        std::string key;
        std::array<std::string, tovalin::StringTable::languageCodes.size()> texts;
    };
    std::vector<Row> rows;
    std::vector<std::string> problems;
};

Table read(const std::string& json)
{
    Table table;
    if (json.empty()) {
        table.problems.push_back("no data: every text reads as its key");
        return table;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        table.problems.push_back(std::string("unreadable: ") + error.what());
        return table;
    }
    if (!document.is_object()) {
        table.problems.push_back(
            std::string("unreadable: the document is a ") + document.type_name() + ", not an object");
        return table;
    }
    const auto& codes = tovalin::StringTable::languageCodes;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_object()) {
            table.problems.push_back("skipped \"" + key + "\": not an object of texts");
            continue;
        }
        Table::Row row{key, {}};
        for (const auto& [code, text] : value.items()) {
            const auto column = std::find(codes.begin(), codes.end(), code);
            if (column == codes.end()) {
                table.problems.push_back("skipped \"" + key + "\" in \"" + code + "\": not a language of the table");
                continue;
            }
            // An empty text would show as nothing; leaving it out lets English stand in.
            if (!text.is_string() || text.get_ref<const std::string&>().empty()) {
                table.problems.push_back("skipped \"" + key + "\" in \"" + code + "\": not a non-empty text");
                continue;
            }
            row.texts[static_cast<size_t>(column - codes.begin())] = text.get<std::string>();
        }
        table.rows.push_back(std::move(row));
    }
    // Lookups search by byte order, as std::string_view compares.
    std::sort(table.rows.begin(), table.rows.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return table;
}

/// A C++ string literal of `text`: printable ASCII as it is, every other byte as a three-digit
/// octal escape (which, unlike a hex escape, cannot swallow the digits after it).
std::string literal(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out.append(escape);
        }
    }
    out.push_back('"');
    return out;
}

std::string source(const Table& table)
{
    std::ostringstream out;
    out << "// Generated from app/resources/StringTable.json by app/StringTableCompiler.cpp. Do not edit.\n"
           "#include \"app/StringTable.h\"\n\n"
           "namespace tovalin {\n\n"
           "namespace {\n\n"
           "constexpr std::array<StringTable::Row, "
        << table.rows.size() << "> kRows{{\n";
    for (const auto& row : table.rows) {
        out << "    {" << literal(row.key) << ",\n        {";
        for (size_t i = 0; i < row.texts.size(); ++i)
            out << (i ? ", " : "") << literal(row.texts[i]);
        out << "}},\n";
    }
    out << "}};\n\n"
           "constexpr std::array<std::string_view, "
        << table.problems.size() << "> kProblems{{\n";
    for (const auto& problem : table.problems)
        out << "    " << literal(problem) << ",\n";
    out << "}};\n\n"
           "} // namespace\n\n"
           "std::span<const StringTable::Row> StringTable::builtInRows()\n{\n    return kRows;\n}\n\n"
           "std::span<const std::string_view> StringTable::builtInProblems()\n{\n    return kProblems;\n}\n\n"
           "} // namespace tovalin\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " INPUT.json OUTPUT.cpp\n";
        return 2;
    }
    std::string json;
    if (std::ifstream in(argv[1], std::ios::binary); in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        json = bytes.str();
    }
    const Table table = read(json);
    for (const auto& problem : table.problems)
        std::cerr << "string table: " << problem << '\n';
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << source(table);
    out.close();
    if (!out) {
        std::cerr << "string table: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
