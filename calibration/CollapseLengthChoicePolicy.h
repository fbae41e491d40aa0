#pragma once

#include "calibration/SeparatorLayoutPolicy.h"

#include <optional>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// How far the fold separator's leading edge may stay right of the menus' right end and still
/// cover the fold zone, points.
inline constexpr double foldCoverSlack = 8;
/// The room the menu bar keeps free at the menus' end for its overflow chevron while items are
/// pushed off: the chevron and the spacing after it, points.
inline constexpr double overflowChevronRoom = 44;
/// How far a fold tail may exceed the tail ceiling, points.
inline constexpr double foldTailTolerance = 0.5;

/// Which part gave the fold separator its collapsed length.
enum class CollapseLengthSource { trial, remembered, screenCliff, upperBound, ejectionCliff, foldTail, menusRoom };
/// The source as the log writes it ("screen-cliff").
std::string_view text(CollapseLengthSource source);

struct CollapseLengthChoice {
    double length = 0;
    CollapseLengthSource source = CollapseLengthSource::upperBound;

    bool operator==(const CollapseLengthChoice&) const = default;
};
/// The parts the fold separator's collapsed length is made of. Each is worked out where it is
/// measured or remembered; `appliedCollapseLength` alone puts them together.
struct CollapseLengthParts {
    /// A length laid out on purpose and taken as it is, with the part it was chosen from: the
    /// recovery's step or known-good length or the least length beside menus without room (a
    /// `trial`), or the length a front switch worked out for the application before its recovery
    /// session opened (CollapseCalibration's trial length).
    std::optional<CollapseLengthChoice> trial;
    /// The longest fold worth trying on the arrow's screen, half its width less 32
    /// (`collapseSearchUpperBound`, CollapseLengthCache); the search starts from it, its probes
    /// staying under `collapseProbeCeiling`, which the arrow's place may lower.
    double upperBound = 0;
    /// The cap: a search of this arrangement, with the arrow where it is, found every longer probe
    /// ejected (`CalibrationMemory::ejectionCliffHere`).
    std::optional<double> ejectionCliff;
    /// What the search found for the arrangement: its cliff record, else the fallback its give-up
    /// left (CollapseLengthSearchRunner).
    std::optional<double> screenCliff;
    /// The application's own remembered length on the screen (`CalibrationMemory::lengths`), and
    /// whether its menus limit it.
    std::optional<double> remembered;
    bool menuLimited = false;
    /// The fold tail grown for the application after an underfold (`collapseTailExtra`), unless a
    /// verdict rejected it, under the screen's tail ceiling (`collapseTailCeiling`).
    std::optional<double> foldTail;
    bool foldTailRejected = false;
    double tailCeiling = 0;
    /// The longest fold beside the front application's menus, their end read for it just now
    /// (`foldLengthBesideMenus`): a length learnt beside shorter menus would cut these.
    std::optional<double> menusRoom;
};
/// The length the fold separator gets on a collapse, and the part it comes from: a trial length
/// as it is; else the remembered length or the screen's cliff where either is trusted, else the
/// upper bound, never beyond the cap (`preferredCollapseLength`); raised to a fold tail that fits
/// (`rememberedFoldTail`); no longer than the room beside the menus where that room hides
/// something. Where two parts give the same length, the earlier one named here is the source.
CollapseLengthChoice appliedCollapseLength(const CollapseLengthParts& parts);

/// The upper bound, or the ejection cliff when that hides something and is shorter.
double measuredUpperBound(double upperBound, std::optional<double> ejectionCliff);
/// The remembered length of the application when it is menu-limited, lies within `margin` of the
/// upper bound or at most at the ejection cliff; else the screen's cliff under the same margin;
/// else the upper bound. Never above the upper bound, nor above an ejection cliff: a length a
/// search of this arrangement measured with every longer probe ejected, however far below the
/// bound (a cap on item lengths well under half the screen).
double preferredCollapseLength(std::optional<double> perApp, bool menuLimited, std::optional<double> screenCliff,
    std::optional<double> ejectionCliff, double upperBound, double margin);
/// `preferred`, raised to a fold tail that hides something and fits under the ceiling (plus the
/// tolerance), unless the pair is rejected or menu-limited.
double rememberedFoldTail(
    double preferred, std::optional<double> tail, bool rejected, bool menuLimited, double ceiling);
/// How much longer the fold must grow to cover the strip between the menus and the separator,
/// bounded by the room under the tail ceiling; absent for a menu-limited pair, a strip of 1 pt or
/// less, a length far below the upper bound, or less than 1 pt of room.
std::optional<double> collapseTailExtra(double length, double separatorLeading, double menusRight, double upperBound,
    double screenWidth, bool menuLimited, double slack, double margin);
/// The right end of what the fold must cover: the divider's right edge when it lies right of the
/// screen's left edge, else that edge.
double menusRightForFold(std::optional<double> hiddenMaxX, double screenMinX);
bool foldZoneIsCovered(double separatorLeading, double menusRight, double slack);
/// A laid-out or shifted layout that leaves the fold zone uncovered is an underfold; every other
/// verdict stands.
SeparatorLayoutVerdict verdictAccountingForFold(
    SeparatorLayoutVerdict layout, double separatorLeading, double menusRight);
/// After an underfold: search again only when the length in use lies far below the upper bound
/// and neither the pair's menus nor an earlier search of this session rule it out.
bool underfoldShouldSearch(double length, double upperBound, bool menuLimited, bool sessionDidSearch, double margin);

} // namespace tovalin::MenuBarVisibilityPolicy
