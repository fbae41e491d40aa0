/*
 * Remembers separator lengths that hide menu bar icons, per screen and app, and derives the bounds
 * for searching or guessing such a length from a screen width. Per-app maps use the joined string
 * from key(), while minimums, gaps and kept marks use the bare screen string. Lengths pass one
 * test, collapseLengthHidesIcons, both when recorded and when read, so a stale entry in a map
 * looks the same as a missing one. Gaps follow their own path: markGapsKept flags the stored ones,
 * and recordGap, confirmGap or forgetGap lifts the flag.
 */
#include "calibration/CollapseLengthCache.h"

#include "model/TextCase.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

// One above the exclusive lower bound, so the smallest value halfWidthBound returns still passes
// collapseLengthHidesIcons.
constexpr double kLengthFloor = collapseSearchLowerBound + 1;
constexpr double kUnmeasuredCeiling = 600;

// floor(w / 2) − offset within 33…10000. A width that is no number gives the floor, so a broken
// reading never lengthens the separator.
double halfWidthBound(double width, double offset)
{
    const double value = std::floor(width / 2) - offset;
    // This must come before the clamp, whose comparisons are all false for NaN and would let it
    // through.
    if (std::isnan(value))
        return kLengthFloor;
    return std::clamp(value, kLengthFloor, collapseLengthCeiling);
}

std::optional<double> hidingValue(const CollapseLengthCache::LengthMap& map, const std::string& key)
{
    const auto it = map.find(key);
    if (it == map.end() || !collapseLengthHidesIcons(it->second))
        return std::nullopt;
    return it->second;
}

void eraseNotHiding(CollapseLengthCache::LengthMap& map)
{
    std::erase_if(map, [](const auto& entry) { return !collapseLengthHidesIcons(entry.second); });
}

// At most one split at a TAB, empty pieces dropped; an empty piece does not use up the split, so
// "\tscreen\tapp" gives "screen" and "app".
std::vector<std::string_view> splitAtFirstTab(std::string_view key)
{
    // The views point into the caller's key, so they must be copied before that string goes away.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] != '\t')
            continue;
        const bool appended = i > start;
        if (appended)
            pieces.push_back(key.substr(start, i - start));
        start = i + 1;
        if (appended)
            break;
    }
    if (start < key.size())
        pieces.push_back(key.substr(start));
    return pieces;
}

} // namespace

bool collapseLengthHidesIcons(double length)
{
    // A length equal to the bound does not count, and NaN compares false, so it is rejected too.
    return length > collapseSearchLowerBound;
}

double collapseSearchUpperBound(double widestScreenWidth)
{
    return halfWidthBound(widestScreenWidth, 32);
}

double collapseTailCeiling(double screenWidth)
{
    return halfWidthBound(screenWidth, 16);
}

double collapseUnmeasuredLength(double widestScreenWidth)
{
    // A width of 1440 gives min(688, 600) = 600, while 1000 gives min(468, 600) = 468.
    return std::min(collapseSearchUpperBound(widestScreenWidth), kUnmeasuredCeiling);
}

std::string CollapseLengthCache::key(std::string_view screen, std::string_view bundleID)
{
    std::string key(screen);
    key.push_back('\t');
    // Only the bundle ID is lowercased, so lookups ignore its case but must match the screen
    // string exactly. A screen string holding a TAB would be cut short by screenPart, and prune
    // would then miss it.
    key += TextCase::lowercased(bundleID);
    return key;
}

std::string CollapseLengthCache::screenPart(std::string_view key)
{
    const auto pieces = splitAtFirstTab(key);
    return pieces.empty() ? std::string(key) : std::string(pieces.front());
}

std::string CollapseLengthCache::bundlePart(std::string_view key)
{
    const auto pieces = splitAtFirstTab(key);
    return pieces.size() == 2 ? std::string(pieces[1]) : std::string();
}

std::optional<double> CollapseLengthCache::length(std::string_view screen, std::string_view bundleID) const
{
    return hidingValue(perApp, key(screen, bundleID));
}

std::optional<double> CollapseLengthCache::knownGoodMin(std::string_view screen) const
{
    return hidingValue(knownGoodMinByScreen, std::string(screen));
}

std::optional<double> CollapseLengthCache::knownGoodMax(std::string_view screen, std::string_view bundleID) const
{
    return hidingValue(knownGoodMaxByApp, key(screen, bundleID));
}

std::optional<double> CollapseLengthCache::knownGoodGap(std::string_view screen) const
{
    const auto it = knownGoodGapByScreen.find(std::string(screen));
    if (it == knownGoodGapByScreen.end())
        return std::nullopt;
    return it->second;
}

bool CollapseLengthCache::gapIsKept(std::string_view screen) const
{
    return keptGapScreens.contains(std::string(screen));
}

void CollapseLengthCache::record(std::string_view screen, std::string_view bundleID, double length, bool knownGood)
{
    if (!collapseLengthHidesIcons(length))
        return;
    const std::string appKey = key(screen, bundleID);
    perApp[appKey] = length;
    if (!knownGood)
        return;
    const std::string screenKey(screen);
    // Reading through the filter keeps a stale value from winning: with 20 stored and 300
    // recorded, the minimum becomes 300, not 20. The minimum spans all apps on the screen, the
    // maximum below belongs to one app.
    const auto min = knownGoodMin(screenKey);
    knownGoodMinByScreen[screenKey] = min ? std::min(*min, length) : length;
    const auto max = knownGoodMax(screen, bundleID);
    knownGoodMaxByApp[appKey] = max ? std::max(*max, length) : length;
}

void CollapseLengthCache::discardLengthsThatHideNothing()
{
    eraseNotHiding(perApp);
    eraseNotHiding(knownGoodMinByScreen);
    eraseNotHiding(knownGoodMaxByApp);
}

void CollapseLengthCache::recordGap(std::string_view screen, double gap)
{
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(gap > 0))
        return;
    knownGoodGapByScreen[std::string(screen)] = gap;
    keptGapScreens.erase(std::string(screen));
}

void CollapseLengthCache::markGapsKept()
{
    // Rebuilt from scratch, so afterwards the marks match exactly the screens that have a gap.
    keptGapScreens.clear();
    for (const auto& [screen, gap] : knownGoodGapByScreen)
        keptGapScreens.insert(screen);
}

void CollapseLengthCache::confirmGap(std::string_view screen)
{
    keptGapScreens.erase(std::string(screen));
}

void CollapseLengthCache::forget(std::string_view screen, std::string_view bundleID)
{
    // The known good minimum and maximum stay, so they still answer after the app's length is
    // gone.
    perApp.erase(key(screen, bundleID));
}

void CollapseLengthCache::forgetGap(std::string_view screen)
{
    knownGoodGapByScreen.erase(std::string(screen));
    keptGapScreens.erase(std::string(screen));
}

void CollapseLengthCache::prune(const std::set<std::string>& keeping)
{
    // Per-app keys must be reduced to their screen before the test, because the set to keep holds
    // bare screen strings. An empty set clears everything.
    auto byScreenPart = [&](const auto& entry) { return !keeping.contains(screenPart(entry.first)); };
    auto byKey = [&](const auto& entry) { return !keeping.contains(entry.first); };
    std::erase_if(perApp, byScreenPart);
    std::erase_if(knownGoodMaxByApp, byScreenPart);
    std::erase_if(knownGoodMinByScreen, byKey);
    std::erase_if(knownGoodGapByScreen, byKey);
    std::erase_if(keptGapScreens, [&](const std::string& screen) { return !keeping.contains(screen); });
}

} // namespace tovalin::MenuBarVisibilityPolicy
