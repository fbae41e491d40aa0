#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// A fold length of this many points or less hides nothing: it is never remembered, and a
/// stored one reads as absent.
inline constexpr double collapseSearchLowerBound = 32;
/// How far below the upper bound a remembered length may lie and still be trusted, points.
inline constexpr double screenCliffMenuMargin = 64;
/// No bound on a length goes beyond this many points.
inline constexpr double collapseLengthCeiling = 10000;

/// length > 32.
bool collapseLengthHidesIcons(double length);
/// floor(w / 2) − 32, clamped to 33…10000: the longest fold length worth trying on a screen.
double collapseSearchUpperBound(double widestScreenWidth);
/// floor(w / 2) − 16, clamped to 33…10000: the longest fold tail a screen can hold.
double collapseTailCeiling(double screenWidth);
/// min(upper bound, 600): the length used when the separator could not be measured.
double collapseUnmeasuredLength(double widestScreenWidth);

/// The remembered collapse lengths, keyed by text keys: an application key is a collapse screen
/// key, a TAB and the lower-cased bundle identifier; a screen key names one screen. A value;
/// callers assemble one from the controller's four maps, change it and store the maps back.
struct CollapseLengthCache {
    using LengthMap = std::map<std::string, double>;

    /// Application key → the collapse length remembered for it.
    LengthMap perApp;
    /// Screen key → the smallest length verified good there, for any application.
    LengthMap knownGoodMinByScreen;
    /// Application key → the largest length verified good for it.
    LengthMap knownGoodMaxByApp;
    /// Screen key → the pinned gap seen in a verified good layout; always positive.
    LengthMap knownGoodGapByScreen;
    /// Screens whose gap was kept from an earlier run and not read in this one yet: a guess, since
    /// the pinned zone may have changed between the runs. Never stored.
    std::set<std::string> keptGapScreens;

    static std::string key(std::string_view screen, std::string_view bundleID);
    /// The text before the first TAB; empty pieces are dropped, so a key that starts with a TAB
    /// gives what follows it. The whole key when there is no piece.
    static std::string screenPart(std::string_view key);
    /// The text after the first TAB when the key splits into exactly two non-empty pieces, else
    /// empty.
    static std::string bundlePart(std::string_view key);

    // Lookups answer absent for a stored length of 32 pt or less.
    std::optional<double> length(std::string_view screen, std::string_view bundleID) const;
    std::optional<double> knownGoodMin(std::string_view screen) const;
    std::optional<double> knownGoodMax(std::string_view screen, std::string_view bundleID) const;
    /// The gap whatever its value.
    std::optional<double> knownGoodGap(std::string_view screen) const;
    /// Whether the screen's gap is one kept from an earlier run that no reading of this run has
    /// confirmed or replaced.
    bool gapIsKept(std::string_view screen) const;

    /// Remembers a length that hides something (NaN and 32 pt or less change nothing); a
    /// known-good one also lowers the screen's minimum and raises the application's maximum.
    void record(std::string_view screen, std::string_view bundleID, double length, bool knownGood);
    /// Drops lengths of 32 pt or less (and NaN) from the three length maps; gaps stay.
    void discardLengthsThatHideNothing();
    /// Stores a positive gap, read in this run; anything else changes nothing.
    void recordGap(std::string_view screen, double gap);
    /// Marks every gap held now as kept from an earlier run.
    void markGapsKept();
    /// A reading of this run found the screen's gap unchanged.
    void confirmGap(std::string_view screen);
    /// Forgets the application's length only; its known-good maximum and the screen's values stay.
    void forget(std::string_view screen, std::string_view bundleID);
    void forgetGap(std::string_view screen);
    /// Keeps application entries whose screen part, and screen entries whose key, is in `keeping`.
    void prune(const std::set<std::string>& keeping);

    bool operator==(const CollapseLengthCache&) const = default;
};

} // namespace tovalin::MenuBarVisibilityPolicy
