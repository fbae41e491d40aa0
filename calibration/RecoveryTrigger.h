#pragma once

#include <string>

namespace tovalin {

/// The application on its screen whose collapse recovery started a cliff search.
struct RecoveryTrigger {
    std::string screen;
    std::string bundleID;
};

} // namespace tovalin
