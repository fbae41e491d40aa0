/*
 * Decides what follows a judged collapsed layout, as pure functions that read the session and
 * change nothing in it. A decision pairs the next phase with one action; the phase and the per-key
 * step and search marks together stop the same remedy from being chosen again and again. The two
 * smaller functions work out lengths that leave room for an application's menus.
 */
#include "calibration/CollapseRecoveryPolicy.h"

#include "calibration/CollapseLengthCache.h"
#include "calibration/RememberedLengthRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovalin::MenuBarVisibilityPolicy {

bool collapseResetsMenusNotice(std::string_view reason)
{
    static constexpr std::array<std::string_view, 5> userDriven = {
        "explicit",
        "menu",
        "app-intent",
        "guide-finished",
        "guide-cancel",
    };
    return std::find(userDriven.begin(), userDriven.end(), reason) != userDriven.end();
}

CollapseRecoveryDecision nextCollapseRecovery(SeparatorLayoutVerdict verdict, double length,
    const CollapseRecoverySession& session, const std::string& key, std::optional<double> knownGoodMin,
    double lowerBound, double step, std::optional<double> menusRoom)
{
    const auto phase = session.collapseRecoveryPhase;
    const bool sessionDidStep = session.didStep(key);
    const bool sessionDidSearch = session.didSearch(key);
    using Verdict = SeparatorLayoutVerdict;
    using Phase = CollapseRecoveryPhase;
    using Kind = CollapseRecoveryAction::Kind;
    // Tested against the length now in use, so a remembered length that would not shorten the fold
    // enough is ignored in both places below.
    const bool usable = usableKnownGoodMin(knownGoodMin, length).has_value();
    const auto notice = verdict == Verdict::ejected ? Kind::noticeEjected : Kind::noticeMenus;

    if (verdict != Verdict::ejected && verdict != Verdict::menusEvicted) {
        // Good, unjudged or underfold layouts: an underfold earns one search and nothing more.
        if (verdict != Verdict::underfold || phase == Phase::searched || phase == Phase::capped || sessionDidSearch)
            return {phase, {Kind::hold, 0}};
        return {Phase::searched, {Kind::search, 0}};
    }
    // After a search, or a known-good length used in its place, a second bad verdict ends in the
    // notice. Spent marks do the same even when the phase is still observing.
    if (phase == Phase::capped || phase == Phase::searched || (sessionDidStep && sessionDidSearch))
        return {Phase::capped, {notice, 0}};
    if (verdict == Verdict::menusEvicted && phase != Phase::stepped && !sessionDidStep) {
        // Menus whose end is known tell how far the step must go: a 16-pt step from a length
        // learnt beside shorter menus leaves them cut, check after check.
        const double stepped = menusRoom ? std::min(length - step, *menusRoom) : length - step;
        // From 200 with a step of 16 and room for 150, the step goes to 150, not 184; a lower
        // bound of 160 would raise it to 160.
        const double next = lowerBound <= stepped ? stepped : lowerBound;
        // A raised bound can leave nothing shorter to try; then the known-good length takes the
        // step's place, or control falls through to the search.
        if (next > collapseSearchLowerBound && next < length - 0.5)
            return {Phase::stepped, {Kind::stepDown, next}};
        if (usable)
            return {Phase::stepped, {Kind::applyKnownGood, *knownGoodMin}};
    }
    // Ejections come straight here, since a step down is tried for evicted menus only.
    if (!sessionDidSearch)
        return usable ? CollapseRecoveryDecision{Phase::searched, {Kind::applyKnownGood, *knownGoodMin}}
                      : CollapseRecoveryDecision{Phase::searched, {Kind::search, 0}};
    return {Phase::capped, {notice, 0}};
}

// Rounding down keeps at least the slack: 1000 - 795.5 - 4 gives 200. Overlapping menus yield a
// negative result, which is not clamped here.
double foldLengthBesideMenus(double foldEdge, double menusRight, double slack)
{
    return std::floor(foldEdge - menusRight - slack);
}

std::optional<double> lengthToRestoreAppMenus(std::optional<double> verifiedMax, double current)
{
    return usableKnownGoodMin(verifiedMax, current);
}

} // namespace tovalin::MenuBarVisibilityPolicy
