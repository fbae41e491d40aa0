#pragma once

#include "model/ForeignMenuBarWindow.h"

#include <string>
#include <vector>

namespace tovalin {

/// Which listed applications own a window in the menu bar.
namespace MenuBarAttribution {

struct App {
    std::string bundleID;
    std::string name;

    bool operator==(const App&) const = default;
};

/// Lower-cased identifiers of the applications that own a menu-bar window, in application
/// order, without duplicates. The first application with an identifier decides for it; one with
/// a name shorter than 2 characters or without an identifier is never attributed.
std::vector<std::string> bundleIDs(const std::vector<App>& apps, const std::vector<ForeignMenuBarWindow>& windows);

} // namespace MenuBarAttribution

} // namespace tovalin
