#include "model/MenuBarAttribution.h"

#include "model/PlacementPolicy.h"
#include "model/TextCase.h"

#include <algorithm>
#include <unordered_set>

namespace tovalin {

std::vector<std::string> MenuBarAttribution::bundleIDs(
    const std::vector<App>& apps, const std::vector<ForeignMenuBarWindow>& windows)
{
    // Each owner and each application is lower-cased once, so the pairs compare in place.
    // Any positive width counts here; only the zone rules ask for an icon-sized window.
    std::vector<std::string> owners;
    owners.reserve(windows.size());
    for (const auto& w : windows) {
        if (w.height > 0 && w.height <= 40 && w.width > 0)
            if (auto owner = PlacementPolicy::ownerKey(w.ownerName); !owner.empty())
                owners.push_back(std::move(owner));
    }
    std::vector<std::string> attributed;
    std::unordered_set<std::string> met;
    for (const auto& app : apps) {
        std::string id = TextCase::lowercased(app.bundleID);
        // An empty name key is one shorter than 2 characters.
        const auto keys = PlacementPolicy::ownerKeys(app.name, app.bundleID);
        if (keys.name.empty() || id.empty())
            continue;
        if (!met.insert(id).second)
            continue;
        const bool owns = std::any_of(owners.begin(), owners.end(),
            [&](const std::string& owner) { return PlacementPolicy::ownerKeyMatches(owner, keys); });
        if (owns)
            attributed.push_back(std::move(id));
    }
    return attributed;
}

} // namespace tovalin
