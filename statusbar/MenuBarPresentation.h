#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <string_view>

namespace tovalin {

/// What the bar shows of the other applications' status items. Never stored: the controller
/// works it out from the user's request each time.
enum class MenuBarPresentation {
    /// The always-visible tier only.
    collapsed,
    /// The always-visible and the folded tiers: the normal expanded shelf.
    shelfExpanded,
    /// Every tier, the always-hidden one included.
    deepExpanded,
};

/// The presentation as the bar was read to tell it, with the fold separator's frame that reading
/// took (absent when it had none on a screen or was not read): a tick that finds the bar folded
/// hands the frame on rather than reading the fold separator twice.
struct MenuBarPresentationReading {
    MenuBarPresentation presentation = MenuBarPresentation::collapsed;
    std::optional<platform::Rect> foldFrame;
};

/// The case name, as log lines print it.
constexpr std::string_view text(MenuBarPresentation presentation)
{
    switch (presentation) {
    case MenuBarPresentation::collapsed:
        return "collapsed";
    case MenuBarPresentation::shelfExpanded:
        return "shelfExpanded";
    case MenuBarPresentation::deepExpanded:
        return "deepExpanded";
    }
    return "collapsed";
}

} // namespace tovalin
