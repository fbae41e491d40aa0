#include "platform/SettingsMerge.h"

namespace tovalin::platform {

PropertyValue::Dictionary mergedSettings(const PropertyValue::Dictionary& here, const PropertyValue::Dictionary& inFile,
    const std::set<std::string, std::less<>>& changedHere)
{
    PropertyValue::Dictionary merged;
    for (const auto& [key, value] : inFile)
        if (!changedHere.count(key))
            merged.emplace(key, value);
    for (const auto& key : changedHere)
        if (const auto it = here.find(key); it != here.end())
            merged.insert_or_assign(key, it->second);
    return merged;
}

} // namespace tovalin::platform
