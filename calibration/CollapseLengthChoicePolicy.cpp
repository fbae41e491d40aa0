/*
 * Combines the candidate lengths into the one a collapse uses and names the part it came from. A
 * trial length ends the choice at once; otherwise preferredChoice picks a base under the ceiling,
 * a fold tail may raise it, and the room beside the menus may cut it last. The other functions
 * judge whether the strip between menus and separator is covered, how far the fold may grow and
 * whether a new search is worthwhile. All of them work from their arguments alone and keep no
 * state.
 */
#include "calibration/CollapseLengthChoicePolicy.h"

#include "calibration/CollapseLengthCache.h"
#include "calibration/RememberedLengthRules.h"

#include <algorithm>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

/// An uncovered strip must be wider than this, and the room under the ceiling at least this
/// wide, for a fold tail to grow, points.
constexpr double kLeastExtra = 1;

/// `preferredCollapseLength` with the part its length comes from.
CollapseLengthChoice preferredChoice(std::optional<double> perApp, bool menuLimited, std::optional<double> screenCliff,
    std::optional<double> ejectionCliff, double upperBound, double margin)
{
    using Source = CollapseLengthSource;
    // With an upper bound of 688, an ejection cliff of 400 gives a ceiling of 400; one of 20 is
    // ignored and the ceiling stays 688.
    const double ceiling = measuredUpperBound(upperBound, ejectionCliff);
    // Under a measured ejection cliff, the application's own length was learnt on this layout.
    const bool measured = ceiling < upperBound;
    const CollapseLengthChoice bound{ceiling, measured ? Source::ejectionCliff : Source::upperBound};
    // A candidate beyond the ceiling is replaced together with its source, so the reported part is
    // the one that set the limit.
    const auto under = [&](double length, Source source) {
        return length <= ceiling ? CollapseLengthChoice{length, source} : bound;
    };
    // With a bound of 688 and a cliff of 400, a remembered 380 is accepted through the last
    // clause, however far below 688 it lies.
    if (perApp && collapseLengthHidesIcons(*perApp)
        && (menuLimited || keepsShortMenuCliff(*perApp, upperBound, margin) || (measured && *perApp <= ceiling)))
        return under(*perApp, Source::remembered);
    // Neither the menu limit nor a measured ceiling vouches for the screen's cliff; it has to pass
    // the margin test.
    if (screenCliff && keepsShortMenuCliff(*screenCliff, upperBound, margin))
        return under(*screenCliff, Source::screenCliff);
    return bound;
}

} // namespace

std::string_view text(CollapseLengthSource source)
{
    switch (source) {
    case CollapseLengthSource::trial:
        return "trial";
    case CollapseLengthSource::remembered:
        return "remembered";
    case CollapseLengthSource::screenCliff:
        return "screen-cliff";
    case CollapseLengthSource::upperBound:
        return "upper-bound";
    case CollapseLengthSource::ejectionCliff:
        return "ejection-cliff";
    case CollapseLengthSource::foldTail:
        return "fold-tail";
    case CollapseLengthSource::menusRoom:
        return "menus-room";
    }
    return "unknown";
}

CollapseLengthChoice appliedCollapseLength(const CollapseLengthParts& parts)
{
    using Source = CollapseLengthSource;
    if (parts.trial)
        return *parts.trial;
    const auto preferred = preferredChoice(parts.remembered, parts.menuLimited, parts.screenCliff, parts.ejectionCliff,
        parts.upperBound, screenCliffMenuMargin);
    auto choice = preferred;
    const double tailed = rememberedFoldTail(
        preferred.length, parts.foldTail, parts.foldTailRejected, parts.menuLimited, parts.tailCeiling);
    // The strict comparison keeps the earlier source on a tie, and also when the tail was turned
    // down and `preferred` came back unchanged.
    if (tailed > preferred.length)
        choice = {tailed, Source::foldTail};
    // Menus reaching the fold separator itself leave no length that hides anything: the recovery
    // decides what the fold does beside them.
    if (parts.menusRoom && collapseLengthHidesIcons(*parts.menusRoom) && *parts.menusRoom < choice.length)
        choice = {*parts.menusRoom, Source::menusRoom};
    return choice;
}

double measuredUpperBound(double upperBound, std::optional<double> ejectionCliff)
{
    return ejectionCliff && collapseLengthHidesIcons(*ejectionCliff) ? std::min(upperBound, *ejectionCliff)
                                                                     : upperBound;
}

double preferredCollapseLength(std::optional<double> perApp, bool menuLimited, std::optional<double> screenCliff,
    std::optional<double> ejectionCliff, double upperBound, double margin)
{
    return preferredChoice(perApp, menuLimited, screenCliff, ejectionCliff, upperBound, margin).length;
}

double rememberedFoldTail(double preferred, std::optional<double> tail, bool rejected, bool menuLimited, double ceiling)
{
    if (rejected || menuLimited || !tail)
        return preferred;
    // With a ceiling of 704, a tail of 704.4 is accepted and one of 704.6 is dropped, not
    // shortened to fit.
    if (collapseLengthHidesIcons(*tail) && *tail <= ceiling + foldTailTolerance)
        return std::max(preferred, *tail);
    return preferred;
}

std::optional<double> collapseTailExtra(double length, double separatorLeading, double menusRight, double upperBound,
    double screenWidth, bool menuLimited, double slack, double margin)
{
    if (menuLimited)
        return std::nullopt;
    const double uncovered = separatorLeading - menusRight - slack;
    // The negated form also turns away NaN, since a comparison with NaN is false.
    if (!(uncovered > kLeastExtra && length >= upperBound - margin))
        return std::nullopt;
    const double room = collapseTailCeiling(screenWidth) - length;
    if (!(room >= kLeastExtra))
        return std::nullopt;
    // On a 1440 pt screen the tail ceiling is 704, so a fold of 688 with 92 pt uncovered grows by
    // 16.
    return std::min(room, uncovered);
}

double menusRightForFold(std::optional<double> hiddenMaxX, double screenMinX)
{
    return hiddenMaxX && *hiddenMaxX > screenMinX ? *hiddenMaxX : screenMinX;
}

bool foldZoneIsCovered(double separatorLeading, double menusRight, double slack)
{
    // With a slack of 8 and menus ending at 600, a separator at 608 covers the zone and one at 609
    // does not.
    return separatorLeading <= menusRight + slack;
}

SeparatorLayoutVerdict verdictAccountingForFold(
    SeparatorLayoutVerdict layout, double separatorLeading, double menusRight)
{
    if (layout != SeparatorLayoutVerdict::laidOut && layout != SeparatorLayoutVerdict::shifted)
        return layout;
    return foldZoneIsCovered(separatorLeading, menusRight, foldCoverSlack) ? layout : SeparatorLayoutVerdict::underfold;
}

bool underfoldShouldSearch(double length, double upperBound, bool menuLimited, bool sessionDidSearch, double margin)
{
    if (menuLimited || sessionDidSearch)
        return false;
    // With a bound of 688 and a margin of 64, a length of 623 is searched again and 624 is not.
    return length < upperBound - margin;
}

} // namespace tovalin::MenuBarVisibilityPolicy
