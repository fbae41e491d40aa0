/*
 * Filters remembered lengths after a launch, using the screen width that screenWidth reads from a
 * key. The functions are pure: they return a new map or record and leave their input alone, and
 * the caller does the storing. Fold tails have to be filtered before their bases, since the bases
 * are matched against the survivors.
 */
#include "calibration/CalibrationRestorePolicy.h"

#include "calibration/RememberedLengthRules.h"
#include "calibration/ScreenKeys.h"

#include <cmath>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

constexpr double kTailSlack = 0.5;

} // namespace

CollapseLengthCache::LengthMap restoredFoldTails(const CollapseLengthCache::LengthMap& stored)
{
    CollapseLengthCache::LengthMap kept;
    for (const auto& [key, tail] : stored) {
        const auto width = screenWidth(CollapseLengthCache::screenPart(key));
        // The width test must stand first, as it guards the dereference. With a ceiling of 600, a
        // tail of 600.5 is kept and one of 600.6 dropped.
        if (width && collapseLengthHidesIcons(tail) && tail <= collapseTailCeiling(*width) + kTailSlack)
            kept.emplace(key, tail);
    }
    return kept;
}

CollapseLengthCache::LengthMap restoredFoldTailBases(
    const CollapseLengthCache::LengthMap& storedBases, const CollapseLengthCache::LengthMap& survivingTails)
{
    CollapseLengthCache::LengthMap kept;
    for (const auto& [key, base] : storedBases) {
        if (survivingTails.contains(key))
            kept.emplace(key, base);
    }
    return kept;
}

CollapseLengthCache::LengthMap restoredKnownGoodMins(const CollapseLengthCache::LengthMap& stored)
{
    CollapseLengthCache::LengthMap kept;
    for (const auto& [key, minimum] : stored) {
        const auto width = screenWidth(key);
        // An unreadable width keeps the entry here, the opposite of restoredFoldTails. With an
        // upper bound of 1000, a minimum of 936 stays and 935 goes.
        const bool fits
            = !width || keepsShortMenuCliff(minimum, collapseSearchUpperBound(*width), screenCliffMenuMargin);
        if (fits)
            kept.emplace(key, minimum);
    }
    return kept;
}

std::optional<CliffRecord> restoredCliffRecord(const std::optional<std::string>& storedScreenKey,
    std::optional<double> storedLength, std::optional<double> storedGap, std::string_view screenConfigKey,
    double arrowScreenWidth)
{
    // The keys must match exactly; a record from any other arrangement is not adapted.
    if (!storedScreenKey || *storedScreenKey != screenConfigKey)
        return std::nullopt;
    if (!storedLength || !std::isfinite(*storedLength)
        || !keepsShortMenuCliff(*storedLength, collapseSearchUpperBound(arrowScreenWidth), screenCliffMenuMargin))
        return std::nullopt;
    // A bad gap does not cost the record its length. A finite gap is passed on unchanged, whatever
    // its sign.
    const double gap = storedGap && std::isfinite(*storedGap) ? *storedGap : -1;
    return CliffRecord{*storedScreenKey, *storedLength, gap};
}

} // namespace tovalin::MenuBarVisibilityPolicy
