#pragma once

#include "calibration/DividerNeighbourhood.h"

#include <optional>
#include <variant>

namespace tovalin {

/// The divider distance, the folded items' width with the fold separator's, and how it is known.
struct DividerDistance {
    /// Read beside the bar: with both separators short, or where the shelf's divider stands beside
    /// its neighbours, which confirms a guess or corrects it. It holds while what could move the
    /// divider, `beside`, is unchanged.
    struct Read {
        DividerNeighbourhood beside;
    };
    /// Worked out from the folded bar and read by no check yet.
    struct Guessed {
        /// What the items the guess could not place take, with their spacing.
        double unplacedWidth = 0;
        /// How much shorter than its fit to the menus the divider is made for them.
        double shortening = 0;
        /// Worked out beside a gap the bar has yet to close: the divider's right edge in the
        /// layout before, whose frames tell nothing of the distance until the divider has moved.
        std::optional<double> edgeBeforeLayout;
    };

    double points = 0;
    std::variant<Read, Guessed> known;

    const Guessed* guess() const { return std::get_if<Guessed>(&known); }
    const Read* reading() const { return std::get_if<Read>(&known); }
};

/// Where the short divider stands, the reference the shelf's checks are judged against: its
/// arrow-facing and leading edges, and the arrow's left edge when read.
struct DividerBaseline {
    double edge = 0;
    double leading = 0;
    std::optional<double> toggle;
};

/// The search for the longest divider length the shelf holds, beside one distance.
struct ShelfLengthSearch {
    /// The last length ejected or that made the menus give way, and how many step-downs came in a
    /// row since a length was last accepted or the own items shifted.
    struct Rejected {
        double length = 0;
        int stepDowns = 0;
    };
    /// The longest length the shelf may use, the room (the planned length) it was set for, and,
    /// while the search narrows, the rejected length it lies below.
    struct Cap {
        double length = 0;
        double room = 0;
        std::optional<Rejected> rejected;
    };

    /// The last length a check found laid out.
    std::optional<double> accepted;
    std::optional<Cap> cap;

    /// Step-downs in a row so far.
    int stepDowns() const { return cap && cap->rejected ? cap->rejected->stepDowns : 0; }
};

} // namespace tovalin
