#pragma once

// The crowd of menu-bar applications the benchmarks grow: background applications that each own
// one status item.

#include "platform/sim/Scenario.h"

#include <string>
#include <utility>

namespace tovalin::bench {

/// Appends `count` accessory applications with one 22-pt status item each, the first rightmost;
/// `identify(i)` gives application i's bundle identifier and name.
template <class Identify>
void addAccessoryApps(sim::Scenario& s, int count, Identify identify, bool activatesOnLaunch = true)
{
    for (int i = 0; i < count; ++i) {
        sim::AppSetup app;
        std::tie(app.bundleIdentifier, app.name) = identify(i);
        app.activationPolicy = platform::ActivationPolicy::accessory;
        app.activatesOnLaunch = activatesOnLaunch;
        sim::ItemSetup item;
        item.width = 22;
        item.position = 10.0 * (i + 1);
        app.items = {item};
        s.apps.push_back(app);
    }
}

} // namespace tovalin::bench
