#pragma once

#include "calibration/CliffRecord.h"
#include "calibration/CollapseLengthCache.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// Rules by which the remembered lengths read back at launch are kept or dropped. The stored
/// values may come from an older build, another screen arrangement or a hand edit.

/// The fold tails that fit their screen: the key's screen part names a width w, and the value
/// is above 32 and at most `collapseTailCeiling(w)` + 0.5. A key without a readable width drops
/// its entry.
CollapseLengthCache::LengthMap restoredFoldTails(const CollapseLengthCache::LengthMap& stored);
/// The bases whose fold tail survived.
CollapseLengthCache::LengthMap restoredFoldTailBases(
    const CollapseLengthCache::LengthMap& storedBases, const CollapseLengthCache::LengthMap& survivingTails);
/// The known-good minima a screen allows: a key without a readable width keeps its entry;
/// otherwise the value must be above 32 and at least `collapseSearchUpperBound(w)` − 64.
CollapseLengthCache::LengthMap restoredKnownGoodMins(const CollapseLengthCache::LengthMap& stored);

/// The stored cliff record, adopted only when it was found on the current configuration, hides
/// something and is at least the upper bound of the arrow's screen width minus 64. A missing or
/// non-finite gap gives −1. Each stored value is absent when its key is missing or of another
/// type.
std::optional<CliffRecord> restoredCliffRecord(const std::optional<std::string>& storedScreenKey,
    std::optional<double> storedLength, std::optional<double> storedGap, std::string_view screenConfigKey,
    double arrowScreenWidth);

} // namespace tovalin::MenuBarVisibilityPolicy
