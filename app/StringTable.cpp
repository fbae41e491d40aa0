#include "app/StringTable.h"

#include <nlohmann/json.hpp>

namespace tovalin {

StringTable::Loaded StringTable::fromJson(std::string_view json)
{
    Loaded loaded;
    if (json.empty()) {
        loaded.problems.push_back("no data: every text reads as its key");
        return loaded;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        loaded.problems.push_back(std::string("unreadable: ") + error.what());
        return loaded;
    }
    if (!document.is_object()) {
        loaded.problems.push_back(
            std::string("unreadable: the document is a ") + document.type_name() + ", not an object");
        return loaded;
    }
    Entries entries;
    entries.reserve(document.size());
    for (const auto& [key, value] : document.items()) {
        if (!value.is_object()) {
            loaded.problems.push_back("skipped \"" + key + "\": not an object of texts");
            continue;
        }
        Texts texts;
        texts.reserve(value.size());
        for (const auto& [code, text] : value.items()) {
            // An empty text would show as nothing; leaving it out lets English stand in.
            if (!text.is_string() || text.get_ref<const std::string&>().empty()) {
                loaded.problems.push_back("skipped \"" + key + "\" in \"" + code + "\": not a non-empty text");
                continue;
            }
            texts.emplace(code, text.get<std::string>());
        }
        entries.emplace(key, std::move(texts));
    }
    loaded.table = StringTable(std::move(entries));
    return loaded;
}

StringTable::Loaded StringTable::builtIn()
{
    return fromJson(builtInJson());
}

const std::string* StringTable::find(std::string_view key, std::string_view code) const
{
    const auto entry = m_entries.find(key);
    if (entry == m_entries.end())
        return nullptr;
    const auto text = entry->second.find(code);
    return text == entry->second.end() ? nullptr : &text->second;
}

} // namespace tovalin
