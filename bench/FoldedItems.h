#pragma once

// The items the default laptop's user keeps folded (between the fold separator and the divider),
// and whether the simulated bar shows any of them.

#include "platform/sim/SimulatedStatusBar.h"
#include "platform/sim/SimulatedStatusItem.h"

#include <algorithm>
#include <iterator>

namespace tovalin::bench {

constexpr const char* kFoldedItems[] = {"CloudDrive", "Clipboard", "18°", "Music Mini", "Password Vault"};

inline bool anyFoldedItemShown(const sim::SimulatedStatusBar& statusBar)
{
    return std::any_of(std::begin(kFoldedItems), std::end(kFoldedItems), [&](const char* name) {
        const auto item = statusBar.find(name);
        return item && item->placement() == sim::ItemPlacement::shown;
    });
}

} // namespace tovalin::bench
