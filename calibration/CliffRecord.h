#pragma once

#include <string>

namespace tovalin {

/// The calibrated cliff of one screen configuration: the longest fold-separator length known to
/// keep the separator in place there. Used only while `screenKey` equals the current
/// configuration key.
///
/// Three names for the fold separator's folded length: the collapse length (`collapseLength`,
/// remembered per application and screen by `CollapseLengthCache`) is the length the folded bar
/// gives it, laid out by the bar's plan as `normalSeparatorLength`; the fold length is the same
/// length in comments, log lines and the README; the cliff is its bound on a whole screen
/// arrangement, found by the cliff search (`CollapseLengthSearchRunner`) and kept here.
struct CliffRecord {
    /// The configuration key the cliff was found or confirmed under.
    std::string screenKey;
    double length = 0;
    /// From the fold separator's arrow-facing edge to the arrow's anchor; −1 when unknown.
    double pinnedGap = -1;

    bool operator==(const CliffRecord&) const = default;
};

} // namespace tovalin
