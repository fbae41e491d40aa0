#include "calibration/CalibrationMemory.h"

#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/RememberedLengthRules.h"
#include "calibration/VerificationDecisionPolicy.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;
using Cache = Policy::CollapseLengthCache;

namespace {

/// A measured length this close to a fold tail confirms it, points.
constexpr double kTailMatch = 1;
/// The slack the fold may leave uncovered before a fold tail grows, points.
constexpr double kTailSlack = Policy::foldCoverSlack;

template <class Collection> void keepConnected(Collection& collection, const std::set<std::string>& connected)
{
    std::erase_if(collection, [&](const auto& entry) {
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, std::string>)
            return !connected.contains(Cache::screenPart(entry));
        else
            return !connected.contains(Cache::screenPart(entry.first));
    });
}

} // namespace

Policy::CollapseLengthChoice CalibrationMemory::collapseLength(std::string_view bundleID,
    const CalibrationScreens& screens, std::optional<Policy::CollapseLengthChoice> probe,
    std::optional<double> cliffFallback, std::optional<double> menusRoom) const
{
    const auto key = Cache::key(screens.collapseKey, bundleID);
    const auto tail = foldTails.find(key);
    Policy::CollapseLengthParts parts;
    parts.trial = probe;
    parts.upperBound = Policy::collapseSearchUpperBound(screens.arrowScreenWidth);
    parts.ejectionCliff = ejectionCliffHere(screens);
    parts.screenCliff
        = cliffCache && cliffCache->screenKey == screens.configKey ? std::optional(cliffCache->length) : cliffFallback;
    parts.remembered = lengths.length(screens.collapseKey, bundleID);
    parts.menuLimited = menuLimitedKeys.contains(key);
    parts.foldTail = foldTail(key);
    parts.foldTailRejected = tail != foldTails.end() && tail->second.rejected();
    parts.tailCeiling = Policy::collapseTailCeiling(screens.arrowScreenWidth);
    parts.menusRoom = menusRoom;
    return Policy::appliedCollapseLength(parts);
}

std::optional<double> CalibrationMemory::foldTail(const std::string& key) const
{
    const auto tail = foldTails.find(key);
    return tail == foldTails.end() ? std::nullopt : tail->second.length;
}

std::optional<double> CalibrationMemory::foldTailBase(const std::string& key) const
{
    const auto tail = foldTails.find(key);
    return tail == foldTails.end() ? std::nullopt : tail->second.base;
}

LengthRecordOutcome CalibrationMemory::recordCollapseLength(double length, std::string_view bundleID, bool knownGood,
    std::optional<double> pinnedGap, const CalibrationScreens& screens, std::optional<double> searchPinnedGap)
{
    if (!Policy::collapseLengthHidesIcons(length))
        return LengthRecordOutcome::nothing;
    const auto& screen = screens.collapseKey;
    lengths.record(screen, bundleID, length, knownGood);
    if (knownGood && pinnedGap && *pinnedGap > 0)
        lengths.recordGap(screen, *pinnedGap);
    if (!knownGood)
        return LengthRecordOutcome::lengthsChanged;

    double cliff = lengths.knownGoodMin(screen).value_or(length);
    const double upper = Policy::collapseSearchUpperBound(screens.arrowScreenWidth);
    if (!Policy::keepsShortMenuCliff(cliff, upper, Policy::screenCliffMenuMargin))
        return LengthRecordOutcome::lengthsChanged;
    if (cliffCache && cliffCache->screenKey == screens.configKey)
        cliff = std::max(cliff, cliffCache->length);
    double gap = -1;
    if (pinnedGap)
        gap = *pinnedGap;
    else if (searchPinnedGap)
        gap = *searchPinnedGap;
    else if (cliffCache)
        gap = cliffCache->pinnedGap;
    cliffCache = CliffRecord{screens.configKey, cliff, gap};
    return LengthRecordOutcome::cliffChanged;
}

void CalibrationMemory::forgetCollapseLength(std::string_view bundleID, const CalibrationScreens& screens)
{
    lengths.forget(screens.collapseKey, bundleID);
}

bool CalibrationMemory::seedPinnedGapIfMissing(double gap, const CalibrationScreens& screens)
{
    if (!(gap > 0) || lengths.knownGoodGap(screens.collapseKey))
        return false;
    lengths.recordGap(screens.collapseKey, gap);
    return true;
}

std::optional<double> CalibrationMemory::noteCollapseFoldTail(double length, double separatorLeading, double menusRight,
    bool menuLimited, std::string_view bundleID, std::string_view screen, double arrowScreenWidth)
{
    const auto key = Cache::key(screen, bundleID);
    if (foldTails.contains(key) || menuLimited)
        return std::nullopt;
    const auto extra = Policy::collapseTailExtra(length, separatorLeading, menusRight,
        Policy::collapseSearchUpperBound(arrowScreenWidth), arrowScreenWidth, false, kTailSlack,
        Policy::screenCliffMenuMargin);
    if (!extra)
        return std::nullopt;
    foldTails[key] = FoldTail{length + *extra, length, false};
    return extra;
}

bool CalibrationMemory::rememberVerifiedCollapseFoldTail(const std::string& key, double measuredLength)
{
    const auto tail = foldTails.find(key);
    if (tail == foldTails.end() || tail->second.rejected()
        || std::abs(*tail->second.length - measuredLength) > kTailMatch || tail->second.verified)
        return false;
    tail->second.verified = true;
    return true;
}

bool CalibrationMemory::revertCollapseFoldTailIfRejected(
    Policy::SeparatorLayoutVerdict verdict, std::string_view bundleID, std::string_view screen)
{
    const auto key = Cache::key(screen, bundleID);
    if (!foldTail(key))
        return false;
    if (!Policy::verdictRejectsFoldTail(verdict))
        return false;
    foldTails[key] = FoldTail{};
    return true;
}

std::optional<double> CalibrationMemory::ejectionCliffHere(const CalibrationScreens& screens) const
{
    if (ejectionCliff && ejectionCliff->configKey == screens.configKey
        && ejectionCliff->collapseKey == screens.collapseKey)
        return ejectionCliff->length;
    return std::nullopt;
}

double CalibrationMemory::collapseUpperBound(const CalibrationScreens& screens) const
{
    return Policy::measuredUpperBound(
        Policy::collapseSearchUpperBound(screens.arrowScreenWidth), ejectionCliffHere(screens));
}

bool CalibrationMemory::pruneLengths(const CalibrationScreens& screens)
{
    if (screens.connected.empty())
        return false;
    lengths.prune(screens.connected);
    if (cliffCache && cliffCache->screenKey != screens.configKey)
        cliffCache.reset();
    if (ejectionCliff && ejectionCliff->configKey != screens.configKey)
        ejectionCliff.reset();
    return true;
}

void CalibrationMemory::pruneFoldTailsAndMenuLimits(const std::set<std::string>& connected)
{
    if (connected.empty())
        return;
    keepConnected(menuLimitedKeys, connected);
    keepConnected(foldTails, connected);
}

} // namespace tovalin
