#include "model/MenuBarAttribution.h"

#include "model/PlacementPolicy.h"
#include "model/TextCase.h"

#include <algorithm>
#include <unordered_set>

namespace tovalin {

std::vector<std::string> MenuBarAttribution::bundleIDs(
    const std::vector<App>& apps, const std::vector<ForeignMenuBarWindow>& windows)
{
    std::vector<std::string> attributed;
    std::unordered_set<std::string> met;
    for (const auto& app : apps) {
        const std::string nameKey = TextCase::lowercased(TextCase::trimmed(app.name));
        std::string id = TextCase::lowercased(app.bundleID);
        if (TextCase::characterCount(nameKey) < 2 || id.empty())
            continue;
        if (!met.insert(id).second)
            continue;
        // Any positive width counts here; only the zone rules ask for an icon-sized window.
        const bool owns = std::any_of(windows.begin(), windows.end(), [&](const ForeignMenuBarWindow& w) {
            return w.height > 0 && w.height <= 40 && w.width > 0
                && PlacementPolicy::ownerMatches(w.ownerName, app.name, app.bundleID);
        });
        if (owns)
            attributed.push_back(std::move(id));
    }
    return attributed;
}

} // namespace tovalin
