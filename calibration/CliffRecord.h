#pragma once

#include <string>

namespace tovalin {

/// The calibrated cliff of one screen configuration: the longest fold-separator length known to
/// keep the separator in place there. Used only while `screenKey` equals the current
/// configuration key.
struct CliffRecord {
    /// The configuration key the cliff was found or confirmed under.
    std::string screenKey;
    double length = 0;
    /// From the fold separator's arrow-facing edge to the arrow's anchor; −1 when unknown.
    double pinnedGap = -1;

    bool operator==(const CliffRecord&) const = default;
};

} // namespace tovalin
