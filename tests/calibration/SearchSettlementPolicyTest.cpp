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

const std::string kFront = "1512x982@0,0\tcom.example.front";
const std::string kRecovering = "1512x982@0,0\tcom.example.mail";

struct SettlementCase {
    const char* name;
    double length;
    bool hitMenus;
    bool hitEjection;
    std::optional<double> recordedCliff;
    bool ejectionCliffHere;
    bool recovery;
    // What the settlement says.
    bool hidesNothing;
    std::optional<double> screenCliff;
    Ejection ejection;
    bool menuLimited;
    std::optional<std::string> endedOnMenusKey;
    std::optional<std::string> lengthKey;
    MenuLimit menuLimit;
    bool keptForMenus;
};

SearchEndReading reading(const SettlementCase& c)
{
    SearchEndReading r;
    r.length = c.length;
    r.search.low = c.length;
    r.search.high = c.length + 8;
    r.search.hitMenus = c.hitMenus;
    r.search.hitEjection = c.hitEjection;
    r.recordedCliff = c.recordedCliff;
    r.ejectionCliffMeasuredHere = c.ejectionCliffHere;
    if (c.recovery)
        r.recoveryKey = kRecovering;
    r.frontKey = kFront;
    return r;
}

} // namespace

TEST(SearchSettlement, RecordsTheCliffAndTheLengthOfTheApplicationItSettledFor)
{
    const SettlementCase cases[] = {
        {"a length that hides nothing settles nothing: the search gives up", 32, false, false, 700.0, true, true, true,
            std::nullopt, Ejection::keep, false, std::nullopt, std::nullopt, MenuLimit::keep, false},
        {"laid out to the end: the cliff rises, an ejection cliff here goes", 740, false, false, 700.0, true, false,
            false, 740.0, Ejection::forget, false, std::nullopt, std::nullopt, MenuLimit::keep, false},
        {"laid out to the end with no ejection cliff here: none to forget", 680, false, false, 700.0, false, false,
            false, 700.0, Ejection::keep, false, std::nullopt, std::nullopt, MenuLimit::keep, false},
        {"ejected: the cliff and the ejection cliff are the length", 600, false, true, 700.0, false, false, false,
            600.0, Ejection::record, false, std::nullopt, std::nullopt, MenuLimit::keep, false},
        {"the menus with a record: the record stands, the length is the front application's", 650, true, false, 700.0,
            true, false, false, 700.0, Ejection::keep, true, std::nullopt, std::nullopt, MenuLimit::keep, false},
        {"the menus alone, no record: kept for the front application, menu-limited, no second search", 650, true, false,
            std::nullopt, false, false, false, std::nullopt, Ejection::keep, true, kFront, kFront, MenuLimit::mark,
            true},
        {"the recovery's search the menus stopped: its application's length, menu-limited", 650, true, false, 700.0,
            false, true, false, 700.0, Ejection::keep, true, std::nullopt, kRecovering, MenuLimit::mark, false},
        {"the recovery's search the menus alone stopped: no second search for its application", 650, true, false,
            std::nullopt, false, true, false, std::nullopt, Ejection::keep, true, kRecovering, kRecovering,
            MenuLimit::mark, false},
        {"the recovery's search that met ejection: the limit goes", 600, true, true, 700.0, false, true, false, 600.0,
            Ejection::record, false, std::nullopt, kRecovering, MenuLimit::clear, false},
        {"the recovery's search laid out to the end: the length, the limit left", 720, false, false, std::nullopt,
            false, true, false, 720.0, Ejection::keep, false, std::nullopt, kRecovering, MenuLimit::keep, false},
    };
    for (const auto& c : cases) {
        const auto s = settleSearch(reading(c));
        EXPECT_EQ(s.hidesNothing, c.hidesNothing) << c.name;
        EXPECT_EQ(s.screenCliff, c.screenCliff) << c.name;
        EXPECT_EQ(s.ejectionCliff, c.ejection) << c.name;
        EXPECT_EQ(s.menuLimited, c.menuLimited) << c.name;
        EXPECT_EQ(s.endedOnMenusKey, c.endedOnMenusKey) << c.name;
        EXPECT_EQ(s.lengthKey, c.lengthKey) << c.name;
        EXPECT_EQ(s.menuLimit, c.menuLimit) << c.name;
        EXPECT_EQ(s.keptForMenus, c.keptForMenus) << c.name;
    }
}
