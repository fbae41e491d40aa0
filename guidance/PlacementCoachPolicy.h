#pragma once

#include "guidance/PlacementGuideSession.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// What the placement coach shows for a session, as texts already looked up: the coach view
/// only lays it out.
struct PlacementCoachContent {
    enum class StatusLine {
        none,
        /// The green done line ("placement_detected").
        detected,
        /// The note that the user drags the icon alone ("placement_sandbox_note").
        sandboxNote,
    };

    std::string title;
    std::string body;
    StatusLine status = StatusLine::none;
    /// The status line's text; empty without one.
    std::string statusText;
    /// An anchor session offers the two order-repair buttons instead of the confirm button.
    bool offersOrderRepair = false;
    /// The confirm button's title; empty for an anchor session.
    std::string confirmTitle;

    bool operator==(const PlacementCoachContent&) const = default;
};

namespace PlacementCoachPolicy {

/// Looks a text up by key.
using Lookup = std::function<std::string(std::string_view key)>;

/// The coach's texts and controls for `session`, with every text taken from `tr`.
PlacementCoachContent content(const std::optional<PlacementGuideSession>& session, const Lookup& tr);

} // namespace PlacementCoachPolicy

} // namespace tovalin
