/*
 * Turns the end of a cliff search into a list of changes for the caller to carry out; it writes no
 * memory itself. Ejection outranks the menus throughout, and the recovery key, when present,
 * decides whose length is settled.
 */
#include "calibration/SearchSettlementPolicy.h"

#include "calibration/CollapseLengthCache.h"

namespace tovalin::MenuBarVisibilityPolicy {

SearchSettlement settleSearch(const SearchEndReading& reading)
{
    SearchSettlement settlement;
    if (!collapseLengthHidesIcons(reading.length)) {
        settlement.hidesNothing = true;
        return settlement;
    }
    const auto& search = reading.search;
    settlement.screenCliff
        = screenCliffAfterSearch(reading.recordedCliff, reading.length, search.hitMenus, search.hitEjection);
    using Ejection = SearchSettlement::EjectionCliffChange;
    // A search the menus stopped without ejection leaves the ejection cliff as it was.
    if (search.hitEjection)
        settlement.ejectionCliff = Ejection::record;
    else if (!search.hitMenus && reading.ejectionCliffMeasuredHere)
        settlement.ejectionCliff = Ejection::forget;
    settlement.menuLimited = search.hitMenus && !search.hitEjection;
    // Judged against the cliff recorded before the search, not the one just settled above.
    const bool menusAlone = cliffSearchEndedOnMenusAlone(search, reading.recordedCliff);
    if (menusAlone)
        settlement.endedOnMenusKey = reading.recoveryKey.value_or(reading.frontKey);
    using MenuLimit = SearchSettlement::MenuLimitChange;
    // A recovery search that met neither menus nor ejection still settles the length but keeps the
    // menu limit unchanged.
    if (reading.recoveryKey) {
        settlement.lengthKey = reading.recoveryKey;
        if (settlement.menuLimited)
            settlement.menuLimit = MenuLimit::mark;
        else if (search.hitEjection)
            settlement.menuLimit = MenuLimit::clear;
    } else if (menusAlone) {
        // Reached without a recovery key, so the length goes to the front application.
        settlement.lengthKey = reading.frontKey;
        settlement.menuLimit = MenuLimit::mark;
        settlement.keptForMenus = true;
    }
    return settlement;
}

} // namespace tovalin::MenuBarVisibilityPolicy
