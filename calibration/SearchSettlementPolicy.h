#pragma once

#include "calibration/CollapseLengthSearch.h"

#include <optional>
#include <string>

namespace tovalin::MenuBarVisibilityPolicy {

/// What a cliff search knows when it settles at a length: the search's end, the memory it writes
/// to, and whose search it was.
struct SearchEndReading {
    double length = 0;
    /// The interval it ended with: whether some probe made the menus give way, or ejected.
    CollapseLengthSearch search;
    /// The cliff recorded for the arrangement the search measured on, before it.
    std::optional<double> recordedCliff;
    /// An ejection cliff is recorded for that arrangement with the arrow where the search found it.
    bool ejectionCliffMeasuredHere = false;
    /// The application key (screen and application) of the recovery that started the search;
    /// absent for a search of its own.
    std::optional<std::string> recoveryKey;
    /// The front application's key on the arrow's screen.
    std::string frontKey;
};

/// What the settled search changes, in the order it is carried out.
struct SearchSettlement {
    /// The length hides nothing: the search gives up instead, and nothing below applies.
    bool hidesNothing = false;
    /// The arrangement's cliff record to write; absent to leave it.
    std::optional<double> screenCliff;
    enum class EjectionCliffChange {
        keep,
        /// The length becomes the ejection cliff of the arrangement and arrow's screen.
        record,
        /// Laid out to where it stopped: what ejected here before does not now.
        forget,
    };
    EjectionCliffChange ejectionCliff = EjectionCliffChange::keep;
    /// The menus stopped the search and nothing ejected.
    bool menuLimited = false;
    /// The application key that gets no automatic search in this run (the menus alone ended it
    /// without a record to write); absent otherwise.
    std::optional<std::string> endedOnMenusKey;
    /// The application key whose collapse length becomes the settled length; absent for none.
    std::optional<std::string> lengthKey;
    enum class MenuLimitChange {
        keep,
        mark,
        clear,
    };
    /// What becomes of `lengthKey`'s menu limit.
    MenuLimitChange menuLimit = MenuLimitChange::keep;
    /// The length is kept because the menus alone allowed it (a search of its own, no record).
    bool keptForMenus = false;
};

/// The settlement of a cliff search: the cliff the arrangement keeps, the ejection cliff, and the
/// length of the application the search settled for. A search the recovery started settles that
/// application's length (marked menu-limited when its menus stopped it, unmarked when it met
/// ejection); a search of its own that the menus alone stopped, with no record to write, settles
/// the front application's length, menu-limited, as no second search comes for it in this run.
SearchSettlement settleSearch(const SearchEndReading& reading);

} // namespace tovalin::MenuBarVisibilityPolicy
