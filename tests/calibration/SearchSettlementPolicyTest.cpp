// How a settled cliff search changes the memory: the arrangement's cliff, the ejection cliff, and
// the length of the application it settled for, from one reading per row.

#include "calibration/SearchSettlementPolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tovalin::MenuBarVisibilityPolicy;

namespace {

using Ejection = SearchSettlement::EjectionCliffChange;
using MenuLimit = SearchSettlement::MenuLimitChange;

// Both keys name the same screen and differ only in the application after the tab, so a length
// stored for the wrong application fails the comparison.
const std::string kFront = "1512x982@0,0\tcom.example.front";
const std::string kRecovering = "1512x982@0,0\tcom.example.mail";

// One row of the table: what the search reported, then what settling it must yield. The defaults
// stand for no change, so a row names only what differs. Designated initializers must follow the
// order of declaration, so moving a member here means reordering the rows.
struct SettlementCase {
    const char* name = "";
    double length = 0;
    bool hitMenus = false;
    bool hitEjection = false;
    std::optional<double> recordedCliff{};
    bool ejectionCliffHere = false;
    bool recovery = false;
    // What the settlement says.
    bool hidesNothing = false;
    std::optional<double> screenCliff{};
    Ejection ejection = Ejection::keep;
    bool menuLimited = false;
    std::optional<std::string> endedOnMenusKey{};
    std::optional<std::string> lengthKey{};
    MenuLimit menuLimit = MenuLimit::keep;
    bool keptForMenus = false;
};

// Turns a row into the reading that settleSearch takes. The front application's key is always
// filled in, even during a recovery, so the rows can show which of the two keys is chosen.
SearchEndReading reading(const SettlementCase& c)
{
    SearchEndReading r;
    r.length = c.length;
    r.search.low = c.length;
    // The search ends with its lower bound at the settled length and the upper one 8 pt above it.
    r.search.high = c.length + 8;
    r.search.hitMenus = c.hitMenus;
    r.search.hitEjection = c.hitEjection;
    r.recordedCliff = c.recordedCliff;
    r.ejectionCliffMeasuredHere = c.ejectionCliffHere;
    // Left unset otherwise; whether this key is present is what marks a recovery's search.
    if (c.recovery)
        r.recoveryKey = kRecovering;
    r.frontKey = kFront;
    return r;
}

} // namespace

// Both stop flags may be set, and then ejection decides: the row with both records 600 as the
// cliff and is not menu-limited.
TEST(SearchSettlement, RecordsTheCliffAndTheLengthOfTheApplicationItSettledFor)
{
    // With neither flag set the larger of length and record becomes the cliff: 740 over 700 gives
    // 740, while 680 leaves 700. Ejection lowers it, so 600 replaces 700. A stop at the menus
    // never sets it, as the menus say nothing about where the screen's own cliff lies.
    const SettlementCase cases[] = {
        {.name = "a length that hides nothing settles nothing: the search gives up",
            .length = 32,
            .recordedCliff = 700.0,
            .ejectionCliffHere = true,
            .recovery = true,
            .hidesNothing = true},
        {.name = "laid out to the end: the cliff rises, an ejection cliff here goes",
            .length = 740,
            .recordedCliff = 700.0,
            .ejectionCliffHere = true,
            .screenCliff = 740.0,
            .ejection = Ejection::forget},
        {.name = "laid out to the end with no ejection cliff here: none to forget",
            .length = 680,
            .recordedCliff = 700.0,
            .screenCliff = 700.0,
            .ejection = Ejection::keep},
        {.name = "ejected: the cliff and the ejection cliff are the length",
            .length = 600,
            .hitEjection = true,
            .recordedCliff = 700.0,
            .screenCliff = 600.0,
            .ejection = Ejection::record},
        {.name = "the menus with a record: the record stands, the length is the front application's",
            .length = 650,
            .hitMenus = true,
            .recordedCliff = 700.0,
            .ejectionCliffHere = true,
            .screenCliff = 700.0,
            .menuLimited = true},
        {.name = "the menus alone, no record: kept for the front application, menu-limited, no second search",
            .length = 650,
            .hitMenus = true,
            .menuLimited = true,
            .endedOnMenusKey = kFront,
            .lengthKey = kFront,
            .menuLimit = MenuLimit::mark,
            .keptForMenus = true},
        {.name = "the recovery's search the menus stopped: its application's length, menu-limited",
            .length = 650,
            .hitMenus = true,
            .recordedCliff = 700.0,
            .recovery = true,
            .screenCliff = 700.0,
            .menuLimited = true,
            .lengthKey = kRecovering,
            .menuLimit = MenuLimit::mark},
        {.name = "the recovery's search the menus alone stopped: no second search for its application",
            .length = 650,
            .hitMenus = true,
            .recovery = true,
            .menuLimited = true,
            .endedOnMenusKey = kRecovering,
            .lengthKey = kRecovering,
            .menuLimit = MenuLimit::mark},
        {.name = "the recovery's search that met ejection: the limit goes",
            .length = 600,
            .hitMenus = true,
            .hitEjection = true,
            .recordedCliff = 700.0,
            .recovery = true,
            .screenCliff = 600.0,
            .ejection = Ejection::record,
            .lengthKey = kRecovering,
            .menuLimit = MenuLimit::clear},
        {.name = "the recovery's search laid out to the end: the length, the limit left",
            .length = 720,
            .recovery = true,
            .screenCliff = 720.0,
            .lengthKey = kRecovering,
            .menuLimit = MenuLimit::keep},
    };
    for (const auto& c : cases) {
        const auto s = settleSearch(reading(c));
        // The 32 pt row has a record, an ejection cliff and a recovery, yet every other result
        // stays at its default: giving up comes before all the other rules.
        EXPECT_EQ(s.hidesNothing, c.hidesNothing) << c.name;
        EXPECT_EQ(s.screenCliff, c.screenCliff) << c.name;
        // A stop at the menus keeps an ejection cliff measured here; the 740 pt row, laid out to
        // the end, forgets it.
        EXPECT_EQ(s.ejectionCliff, c.ejection) << c.name;
        EXPECT_EQ(s.menuLimited, c.menuLimited) << c.name;
        // Set only when the menus stopped the search and no cliff was recorded, for the recovering
        // application if there is one and otherwise for the front one.
        EXPECT_EQ(s.endedOnMenusKey, c.endedOnMenusKey) << c.name;
        // A recovery stores its length under its own key however the search ended, unless it hid
        // nothing. Without a recovery only the menus with no record give a key, the front
        // application's.
        EXPECT_EQ(s.lengthKey, c.lengthKey) << c.name;
        // The mark goes with a stored length that the menus limited. Ejection in a recovery clears
        // it, and a layout to the end leaves it as it was.
        EXPECT_EQ(s.menuLimit, c.menuLimit) << c.name;
        // Stays false in a recovery, even when the menus alone stopped the search.
        EXPECT_EQ(s.keptForMenus, c.keptForMenus) << c.name;
    }
}
