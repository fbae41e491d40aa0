#pragma once

#include "platform/Menu.h"
#include "platform/sim/SimulatedScreens.h"
#include "platform/sim/SimulatedStatusBar.h"
#include "platform/sim/SimulatedWorkspace.h"

#include <optional>
#include <string>

namespace tovalin::sim {

/// The menu bars as text, one line per screen, for failure messages and the console:
///
///   Built-in Retina Display 1512x982 | Files ▸383 | Stats[22 notch] … tovalin_toggle[24] | Clock[104]
///
/// After the screen's name and size: the menu-bar owner's name and where its menus end (with
/// "gave way" when they made room for an item), then the status items left to right as
/// label[width], where this program's items show their autosave names. Items that cannot be seen
/// carry a mark after the width: notch (behind the notch), off (pushed off the bar), ejected, or
/// hidden (invisible or filtered out). The system-side items follow the last "|". Screens without the
/// status items show their name and size only. An open menu is appended as [menu: title].
std::string renderMenuBars(const SimulatedStatusBar& bar, const SimulatedScreens& screens,
    const SimulatedWorkspace& workspace, const std::optional<std::string>& foreignMenu,
    const platform::Menu* trackedMenu);

} // namespace tovalin::sim
