/*
 * Decides what a collapse may do once earlier attempts for an application have failed, and
 * maintains the per-application entries behind that decision. The policy functions are pure and
 * take times as plain numbers, so `now` and the recorded times must come from the same clock.
 * decideCollapseBudget chains the smaller rules: is the budget spent, which length lies below the
 * bad bound, does it still hide icons, has the cooldown passed.
 */
#include "calibration/CollapseBudgetPolicy.h"

#include "calibration/CollapseLengthCache.h"
#include "calibration/CollapseReason.h"
#include "calibration/CollapseRecoveryPolicy.h"

#include <algorithm>

namespace tovalin::MenuBarVisibilityPolicy {

bool collapseBudgetIsSpent(bool didStep, bool didSearch, bool badUpperBoundKnown)
{
    // A search is required in both cases: a step or a bad bound without one leaves the budget
    // unspent.
    return didSearch && (didStep || badUpperBoundKnown);
}

std::optional<double> lengthAfterBadUpperBound(
    double current, std::optional<double> badUpperBound, std::optional<double> knownGoodMax, double step)
{
    if (!badUpperBound)
        return std::nullopt;
    // With a current length of 500, a bad bound of 480 and a step of 16 this gives 464; a
    // known-good maximum of 450 then lowers it to 450. The result can be too short to hide
    // anything, which callers must test.
    double candidate = std::min(current, *badUpperBound - step);
    if (knownGoodMax && collapseLengthHidesIcons(*knownGoodMax))
        candidate = std::min(candidate, *knownGoodMax);
    return candidate;
}

std::optional<double> notedBadUpperBound(std::optional<double> existing, double length)
{
    if (!collapseLengthHidesIcons(length))
        return existing;
    // The bound only ever goes down: 480 followed by a failure at 500 stays 480.
    return existing ? std::min(*existing, length) : length;
}

bool shouldRetryCollapsedLength(
    std::optional<double> recordedAt, std::optional<double> lastRetryAt, double now, double cooldown)
{
    if (!recordedAt && !lastRetryAt)
        return false;
    // Counting from the later time makes each retry restart the wait. Recorded at 100 and retried
    // at 130 with a cooldown of 60, the answer turns true at 190, not 160.
    const double since
        = recordedAt && lastRetryAt ? std::max(*recordedAt, *lastRetryAt) : (recordedAt ? *recordedAt : *lastRetryAt);
    return now - since >= cooldown;
}

bool shouldRepeatStayExpandedNotice(std::optional<double> lastAt, double now, double interval)
{
    return !lastAt || now - *lastAt >= interval;
}

CollapseBudgetDecision decideCollapseBudget(const CollapseBudgetFacts& facts)
{
    if (facts.nativeEngine || !collapseBudgetIsSpent(facts.didStep, facts.didSearch, facts.badUpperBound.has_value()))
        return {};
    const auto candidate
        = lengthAfterBadUpperBound(facts.currentLength, facts.badUpperBound, facts.knownGoodMax, menuEvictionStep);
    // Reached when a step and a search spent the budget but no bad bound is known; the collapse
    // then goes ahead as usual.
    if (!candidate)
        return {};
    // Tried before the cooldown is considered, so a usable length needs neither a user action nor
    // a wait. A bad bound of 100 gives at most 84 and lands here; one of 40 gives at most 24 and
    // falls through.
    if (collapseLengthHidesIcons(*candidate))
        return {CollapseBudgetStep::stepBelowBadBound, candidate};
    if (facts.userDriven
        && shouldRetryCollapsedLength(
            facts.badUpperBoundRecordedAt, facts.lastRetryAt, facts.now, collapseRetryCooldown))
        return {CollapseBudgetStep::startAfresh, candidate};
    return {CollapseBudgetStep::keepExpanded, candidate};
}

bool shouldShowKeptExpandedNotice(
    bool barStillOpen, std::string_view reason, std::optional<double> lastAt, double now, double interval)
{
    return barStillOpen && reason != CollapseReason::frontmost && shouldRepeatStayExpandedNotice(lastAt, now, interval);
}

} // namespace tovalin::MenuBarVisibilityPolicy

namespace tovalin {

namespace {

// Applies one key test to all six containers, so that no application keeps half a budget. A
// container added to the struct has to be added here too.
template <typename Keep> void keepEntries(CollapseRecoveryBudget& budget, Keep keep)
{
    std::erase_if(budget.didStep, [&](const std::string& key) { return !keep(key); });
    std::erase_if(budget.didSearch, [&](const std::string& key) { return !keep(key); });
    for (auto* map : {&budget.badUpperBoundByApp, &budget.badUpperBoundRecordedAt, &budget.collapseRetryAt,
             &budget.collapseRefusedNoticeAt})
        std::erase_if(*map, [&](const auto& entry) { return !keep(entry.first); });
}

} // namespace

bool CollapseRecoveryBudget::isSpent(const std::string& key) const
{
    return MenuBarVisibilityPolicy::collapseBudgetIsSpent(
        didStep.contains(key), didSearch.contains(key), badUpperBoundByApp.contains(key));
}

void CollapseRecoveryBudget::forgetApplication(std::string_view lowercasedBundleID)
{
    keepEntries(*this, [&](const std::string& key) {
        // Splits at the last TAB and compares exactly, so the argument must already be
        // lower-cased. A key without a TAB belongs to no application and is kept.
        const auto tab = key.rfind('\t');
        return tab == std::string::npos || std::string_view(key).substr(tab + 1) != lowercasedBundleID;
    });
}

void CollapseRecoveryBudget::keepScreens(const std::set<std::string>& connected)
{
    // An empty `connected` set clears the whole budget.
    keepEntries(*this, [&](const std::string& key) {
        return connected.contains(MenuBarVisibilityPolicy::CollapseLengthCache::screenPart(key));
    });
}

} // namespace tovalin
