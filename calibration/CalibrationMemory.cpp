/*
 * Chooses the fold length to apply from what earlier searches and verifications left behind, and
 * takes in what new ones report. Lengths, menu limits and fold tails are looked up by screen and
 * application, while the cliff record belongs to a whole screen configuration. Several changes
 * return an outcome telling the caller whether only the lengths or the cliff record too has
 * changed. When the screens change, pruning swaps in the record of the current configuration,
 * which later reads and gap updates work on.
 */
#include "calibration/CalibrationMemory.h"

#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/RememberedLengthRules.h"
#include "calibration/VerificationDecisionPolicy.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;
using Cache = Policy::CollapseLengthCache;

namespace {

/// A measured length this close to a fold tail confirms it, points.
constexpr double kTailMatch = 1;
/// The slack the fold may leave uncovered before a fold tail grows, points.
constexpr double kTailSlack = Policy::foldCoverSlack;

// Serves both the key set and the map of fold tails: a set's entry is the key itself, a map's
// entry holds it in `first`.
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

CalibrationMemory::CalibrationMemory(
    Cache lengths, std::set<std::string> menuLimitedKeys, std::map<std::string, FoldTail> foldTails)
    : m_lengths(std::move(lengths))
    , m_menuLimitedKeys(std::move(menuLimitedKeys))
    , m_foldTails(std::move(foldTails))
{
}

Policy::CollapseLengthChoice CalibrationMemory::collapseLength(std::string_view bundleID,
    const CalibrationScreens& screens, std::optional<Policy::CollapseLengthChoice> probe,
    std::optional<double> cliffFallback, std::optional<double> menusRoom) const
{
    const auto key = Cache::key(screens.collapseKey, bundleID);
    const auto tail = m_foldTails.find(key);
    Policy::CollapseLengthParts parts;
    parts.trial = probe;
    parts.upperBound = Policy::collapseSearchUpperBound(screens.arrowScreenWidth);
    parts.ejectionCliff = ejectionCliffHere(screens);
    // A record of another configuration is ignored, not adapted: the search's fallback takes its
    // place, and without one the choice gets no screen cliff.
    parts.screenCliff = m_cliffCache && m_cliffCache->screenKey == screens.configKey
        ? std::optional(m_cliffCache->length)
        : cliffFallback;
    parts.remembered = m_lengths.length(screens.collapseKey, bundleID);
    parts.menuLimited = m_menuLimitedKeys.contains(key);
    parts.foldTail = foldTail(key);
    // An absent tail and a disproved one both read as no length above, so the choice is told
    // separately which of the two it is.
    parts.foldTailRejected = tail != m_foldTails.end() && tail->second.rejected();
    parts.tailCeiling = Policy::collapseTailCeiling(screens.arrowScreenWidth);
    parts.menusRoom = menusRoom;
    return Policy::appliedCollapseLength(parts);
}

std::optional<double> CalibrationMemory::foldTail(const std::string& key) const
{
    const auto tail = m_foldTails.find(key);
    return tail == m_foldTails.end() ? std::nullopt : tail->second.length;
}

std::optional<double> CalibrationMemory::foldTailBase(const std::string& key) const
{
    const auto tail = m_foldTails.find(key);
    return tail == m_foldTails.end() ? std::nullopt : tail->second.base;
}

void CalibrationMemory::recordScreenCliff(const CliffRecord& record)
{
    m_cliffCache = record;
}

void CalibrationMemory::recordEjectionCliff(const EjectionCliff& cliff)
{
    m_ejectionCliff = cliff;
}

void CalibrationMemory::forgetEjectionCliff()
{
    m_ejectionCliff.reset();
}

LengthRecordOutcome CalibrationMemory::recordCollapseLength(double length, std::string_view bundleID, bool knownGood,
    std::optional<double> pinnedGap, const CalibrationScreens& screens, std::optional<double> searchPinnedGap)
{
    if (!Policy::collapseLengthHidesIcons(length))
        return LengthRecordOutcome::nothing;
    const auto& screen = screens.collapseKey;
    m_lengths.record(screen, bundleID, length, knownGood);
    // Only a known-good reading may set the screen's gap; a length that is merely remembered
    // leaves the gap as it was.
    if (knownGood && pinnedGap && *pinnedGap > 0)
        m_lengths.recordGap(screen, *pinnedGap);
    if (!knownGood)
        return LengthRecordOutcome::lengthsChanged;

    // The cliff starts from the shortest known-good length on the screen, not from the one just
    // recorded, so one application with short menus does not push it past what the others bear.
    double cliff = m_lengths.knownGoodMin(screen).value_or(length);
    const double upper = Policy::collapseSearchUpperBound(screens.arrowScreenWidth);
    if (!Policy::keepsShortMenuCliff(cliff, upper, Policy::screenCliffMenuMargin))
        return LengthRecordOutcome::lengthsChanged;
    // On the same configuration the cliff only rises: with 950 on record and a shortest known-good
    // length of 900 it stays 950. A record of another configuration has no say.
    if (m_cliffCache && m_cliffCache->screenKey == screens.configKey)
        cliff = std::max(cliff, m_cliffCache->length);
    // -1 stands for an unknown gap; code that reads the record tests for a gap above 0.
    double gap = -1;
    if (pinnedGap)
        gap = *pinnedGap;
    else if (searchPinnedGap)
        gap = *searchPinnedGap;
    else if (m_cliffCache)
        gap = m_cliffCache->pinnedGap;
    m_cliffCache = CliffRecord{screens.configKey, cliff, gap};
    return LengthRecordOutcome::cliffChanged;
}

void CalibrationMemory::forgetCollapseLength(std::string_view bundleID, const CalibrationScreens& screens)
{
    m_lengths.forget(screens.collapseKey, bundleID);
}

void CalibrationMemory::settleApplicationLength(
    const std::string& appKey, double length, Policy::SearchSettlement::MenuLimitChange menuLimit)
{
    using MenuLimit = Policy::SearchSettlement::MenuLimitChange;
    if (menuLimit == MenuLimit::mark)
        m_menuLimitedKeys.insert(appKey);
    else if (menuLimit == MenuLimit::clear)
        m_menuLimitedKeys.erase(appKey);
    // By the key the search settled for, as it stands: a search that settles at a length that
    // hides nothing gives up instead, so the length is always one `record` would keep.
    m_lengths.perApp[appKey] = length;
}

void CalibrationMemory::forgetMenuLimit(const std::string& appKey)
{
    m_menuLimitedKeys.erase(appKey);
}

void CalibrationMemory::discardLengthsThatHideNothing()
{
    m_lengths.discardLengthsThatHideNothing();
}

LengthRecordOutcome CalibrationMemory::rememberPinnedGap(double gap, std::string_view screen)
{
    // Written as a negation so that NaN is refused along with zero and negative gaps.
    if (!(gap > 0))
        return LengthRecordOutcome::nothing;
    m_lengths.recordGap(screen, gap);
    if (!m_cliffCache)
        return LengthRecordOutcome::lengthsChanged;
    m_cliffCache->pinnedGap = gap;
    return LengthRecordOutcome::cliffChanged;
}

LengthRecordOutcome CalibrationMemory::forgetPinnedGap(std::string_view screen)
{
    // The screen's gap and the record's can exist without each other, so both are looked at before
    // deciding that there is nothing to forget.
    const bool recordHasGap = m_cliffCache && m_cliffCache->pinnedGap > 0;
    if (!m_lengths.knownGoodGap(screen) && !recordHasGap)
        return LengthRecordOutcome::nothing;
    m_lengths.forgetGap(screen);
    if (!recordHasGap)
        return LengthRecordOutcome::lengthsChanged;
    m_cliffCache->pinnedGap = -1;
    return LengthRecordOutcome::cliffChanged;
}

void CalibrationMemory::confirmPinnedGap(std::string_view screen)
{
    m_lengths.confirmGap(screen);
}

bool CalibrationMemory::seedPinnedGapIfMissing(double gap, const CalibrationScreens& screens)
{
    if (!(gap > 0) || m_lengths.knownGoodGap(screens.collapseKey))
        return false;
    m_lengths.recordGap(screens.collapseKey, gap);
    return true;
}

void CalibrationMemory::markPinnedGapsKept()
{
    m_lengths.markGapsKept();
}

std::optional<double> CalibrationMemory::noteCollapseFoldTail(double length, double separatorLeading, double menusRight,
    bool menuLimited, std::string_view bundleID, std::string_view screen, double arrowScreenWidth)
{
    const auto key = Cache::key(screen, bundleID);
    // A disproved tail keeps its entry in the map, so this test also stops it from growing again;
    // a tail still in force is not lengthened a second time either.
    if (m_foldTails.contains(key) || menuLimited)
        return std::nullopt;
    const auto extra = Policy::collapseTailExtra(length, separatorLeading, menusRight,
        Policy::collapseSearchUpperBound(arrowScreenWidth), arrowScreenWidth, false, kTailSlack,
        Policy::screenCliffMenuMargin);
    if (!extra)
        return std::nullopt;
    // The base keeps the length before growth: 800 with an extra of 40 is stored as a tail of 840
    // grown from 800, unverified until a measurement matches it.
    m_foldTails[key] = FoldTail{length + *extra, length, false};
    return extra;
}

bool CalibrationMemory::rememberVerifiedCollapseFoldTail(const std::string& key, double measuredLength)
{
    const auto tail = m_foldTails.find(key);
    // The rejected test must come before the length is dereferenced, since a disproved tail has
    // none. For a tail of 840 a measured 840.6 confirms it and 841.5 does not.
    if (tail == m_foldTails.end() || tail->second.rejected()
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
    // Overwritten with an empty tail instead of erased: the remaining entry is what marks the pair
    // as disproved and blocks new growth.
    m_foldTails[key] = FoldTail{};
    return true;
}

std::optional<double> CalibrationMemory::ejectionCliffHere(const CalibrationScreens& screens) const
{
    // Both keys must match, because the arrow can move to another screen while the configuration
    // stays the same, and the cliff was measured beside the arrow.
    if (m_ejectionCliff && m_ejectionCliff->configKey == screens.configKey
        && m_ejectionCliff->collapseKey == screens.collapseKey)
        return m_ejectionCliff->length;
    return std::nullopt;
}

double CalibrationMemory::collapseUpperBound(const CalibrationScreens& screens) const
{
    return Policy::measuredUpperBound(
        Policy::collapseSearchUpperBound(screens.arrowScreenWidth), ejectionCliffHere(screens));
}

bool CalibrationMemory::pruneLengths(const CalibrationScreens& screens)
{
    // No screens means displays are reconnecting; pruning against an empty set would drop every
    // remembered length.
    if (screens.connected.empty())
        return false;
    m_lengths.prune(screens.connected);
    m_cliffTakenUpAgain = false;
    // Setting the old record aside has to come before the lookup below, which fills the slot only
    // when it is empty. With screen A alone, then A and B, then A again, A's record is stored at
    // the first change and taken up at the second, while the record of the pair is stored in its
    // turn.
    if (m_cliffCache && m_cliffCache->screenKey != screens.configKey) {
        m_otherArrangements[m_cliffCache->screenKey] = *m_cliffCache;
        m_cliffCache.reset();
    }
    if (const auto kept = m_otherArrangements.find(screens.configKey);
        !m_cliffCache && kept != m_otherArrangements.end()) {
        m_cliffCache = kept->second;
        // The record moves instead of being copied, so a configuration's cliff is either in use or
        // set aside, and a stale duplicate cannot come back later.
        m_otherArrangements.erase(kept);
        m_cliffTakenUpAgain = true;
    }
    // Unlike the cliff record, this one is dropped for good when the configuration changes. An
    // arrow that only moved to another screen leaves it in place, unused until the arrow returns.
    if (m_ejectionCliff && m_ejectionCliff->configKey != screens.configKey)
        m_ejectionCliff.reset();
    return true;
}

void CalibrationMemory::pruneFoldTailsAndMenuLimits(const std::set<std::string>& connected)
{
    if (connected.empty())
        return;
    // Disproved tails of a disconnected screen go too, so an application may grow a tail there
    // again once the screen is back.
    keepConnected(m_menuLimitedKeys, connected);
    keepConnected(m_foldTails, connected);
}

} // namespace tovalin
