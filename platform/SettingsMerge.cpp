/*
 * Combines two sets of settings key by key, and lists the keys in which two sets differ.
 */
#include "platform/SettingsMerge.h"

namespace tovalin::platform {

PropertyValue::Dictionary mergedSettings(const PropertyValue::Dictionary& here, const PropertyValue::Dictionary& inFile,
    const std::set<std::string, std::less<>>& changedHere)
{
    PropertyValue::Dictionary merged;
    for (const auto& [key, value] : inFile)
        if (!changedHere.count(key))
            merged.emplace(key, value);
    // A changed key missing from `here` was removed, and since the first loop skipped it, it stays
    // out.
    for (const auto& key : changedHere)
        if (const auto it = here.find(key); it != here.end())
            merged.insert_or_assign(key, it->second);
    return merged;
}

std::vector<std::string> keysThatDiffer(const PropertyValue::Dictionary& before, const PropertyValue::Dictionary& after)
{
    std::vector<std::string> differ;
    auto b = before.begin();
    auto a = after.begin();
    // Walks both dictionaries in step, relying on their ascending key order: {a:1, b:2} against
    // {b:3, c:4} yields a, b, c.
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && b->first < a->first)) {
            differ.push_back((b++)->first);
        } else if (b == before.end() || a->first < b->first) {
            differ.push_back((a++)->first);
        } else {
            if (!(b->second == a->second))
                differ.push_back(b->first);
            ++b;
            ++a;
        }
    }
    return differ;
}

} // namespace tovalin::platform
