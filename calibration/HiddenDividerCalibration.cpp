#include "calibration/HiddenDividerCalibration.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/SystemVersionGates.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthSearch.h"
#include "calibration/HiddenDividerRules.h"
#include "calibration/SeparatorLayoutPolicy.h"
#include "calibration/SeparatorMeasurement.h"
#include "model/StatusItemManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

namespace {

/// Seconds from a shelf apply to its check.
constexpr double kCheckDelay = 0.35;
/// Seconds between checks while calibration is blocked, and the last attempt that tries again.
constexpr double kDeferralDelay = 0.5;
constexpr int kLastDeferredAttempt = 7;
/// Seconds between readings of an unreadable divider, and the last attempt that reads again.
constexpr double kRereadDelay = 0.4;
constexpr int kLastRereadAttempt = 1;

} // namespace

HiddenDividerCalibration::HiddenDividerCalibration(
    Environment& env, CalibrationHost& host, CollapseCalibration& calibration)
    : m_env(env)
    , m_host(host)
    , m_calibration(calibration)
    , m_members(env)
{
}

bool HiddenDividerCalibration::captureDividerDistanceIfShort()
{
    const auto fold = m_host.foldSeparatorButtonRect();
    const auto divider = m_host.dividerButtonRect();
    const auto arrow = m_host.arrowButtonRect();
    if (!fold || !divider || !arrow)
        return false;
    // An arrow dragged left of the fold is put back where it belongs, and the own items with it:
    // what stands beside it now is no baseline for the divider's checks once it is back. Frames
    // from before a quit's gap closes tell a distance the bar no longer has.
    if (arrow->minX() < fold->maxX() || laidOutBeforeGap(*divider))
        return false;
    auto distance = Policy::shortDividerDistance(
        fold->maxX(), divider->maxX(), fold->width(), divider->width(), Policy::shortDividerWidthLimit);
    if (!distance) {
        followFoldSeparator(*fold, *arrow);
        return false;
    }
    // Folded, the placeholder between the separators keeps the room beside the menus, which the
    // shelf gives back: the reading is taken to the place the shelf's divider takes, so the first
    // shelf is planned from it rather than from a divider that shows the hidden items. On the
    // shelf, what the placeholder carries for a divider held short is taken off the same way.
    double shift = shelfShift();
    if (m_host.isCollapsed()) {
        const auto toShelf = m_host.foldedDividerShiftToShelf();
        if (!toShelf || *toShelf >= *distance)
            return false;
        shift = *toShelf;
    }
    *distance -= shift;
    m_baseline = DividerBaseline{divider->maxX() + shift, divider->minX() + shift, arrow->minX()};
    auto read = readBeside(*fold);
    const bool stored = !m_distance || std::abs(*distance - m_distance->points) >= Policy::dividerDistanceStep;
    if (!stored) {
        m_distance->known = std::move(read);
        m_host.startupCollapseFramesReady();
        return false;
    }
    takeDistance({*distance, std::move(read)});
    readMembers(divider->maxX(), *fold);
    MenuBarLog::log("divider distance=" + LogNumber::whole(*distance) + " foldMax=" + LogNumber::whole(fold->maxX())
        + " hiddenMax=" + LogNumber::whole(m_baseline->edge));
    m_host.startupCollapseFramesReady();
    return true;
}

std::optional<HiddenDividerCalibration::WorkedOutDistance> HiddenDividerCalibration::distanceWhileFolded(
    const platform::Rect& fold, bool leastWithoutMembers) const
{
    return distanceBeside(fold, besideFold(fold), leastWithoutMembers);
}

std::optional<HiddenDividerCalibration::WorkedOutDistance> HiddenDividerCalibration::distanceBeside(
    const platform::Rect& fold, const std::optional<BesideFold>& beside, bool leastWithoutMembers) const
{
    auto widths = beside ? m_members.itemWidths(fold.maxX()) : std::nullopt;
    if (beside && !widths && leastWithoutMembers)
        widths.emplace();
    if (!widths)
        return std::nullopt;
    WorkedOutDistance worked;
    worked.distance = Policy::dividerDistanceOf(
        Policy::cliffBaselineLength, m_host.placeholderShelfLength(), *widths, beside->spacing);
    for (const double width : m_members.unplacedWidths(fold.maxX(), StatusItemManager::shared().observedZones()))
        worked.unplacedWidth += width + beside->spacing;
    const auto narrowest = m_members.narrowestUncountedOff(fold.maxX());
    worked.shortening = Policy::guessedDividerShortening(
        worked.unplacedWidth, narrowest ? std::optional(*narrowest + beside->spacing) : std::nullopt);
    return worked;
}

std::optional<HiddenDividerCalibration::BesideFold> HiddenDividerCalibration::besideFold(
    const platform::Rect& fold) const
{
    BesideFold beside;
    beside.minXs.push_back(fold.minX());
    for (const auto& window : m_host.windowsBesideFoldSeparator())
        beside.minXs.push_back(window.minX());
    const auto spacing = Policy::spacingRightOf(fold.maxX(), beside.minXs);
    if (!spacing)
        return std::nullopt;
    beside.spacing = *spacing;
    return beside;
}

void HiddenDividerCalibration::readMembers(double dividerMaxX, const platform::Rect& fold)
{
    // The placeholder, short or long, stands between the folded items and the fold separator.
    double rightEdge = fold.minX();
    for (const auto& item : m_host.shownFoldItemRects())
        if (item.minX() >= dividerMaxX)
            rightEdge = std::min(rightEdge, item.minX());
    m_members.read(dividerMaxX, rightEdge);
}

bool HiddenDividerCalibration::settleGuessedDistance(const SeparatorMeasurement& reading, bool layOutAgain)
{
    const auto fold = m_host.foldSeparatorButtonRect();
    const auto* guess = m_distance ? m_distance->guess() : nullptr;
    if (!guess || !fold)
        return false;
    const auto beside = besideFold(*fold);
    const auto screen = m_host.arrowScreenFrame();
    const auto place = beside && screen ? Policy::dividerPlaceOnShelf(
                           reading.leadingEdge, reading.arrowFacingEdge, screen->minX(), beside->minXs, beside->spacing)
                                        : std::nullopt;
    if (!place)
        return false;
    // Folded, the placeholder between the separators may keep more room than the shelf gives it:
    // the place is taken to where the shelf's divider stands, as a short divider's reading is.
    // On the shelf, the placeholder may carry the room the divider cannot reach beside the menus.
    double shift = shelfShift();
    if (m_host.isCollapsed()) {
        const auto toShelf = m_host.foldedDividerShiftToShelf();
        if (!toShelf || *toShelf >= fold->maxX() - *place)
            return false;
        shift = *toShelf;
    }
    // The items right of the divider stand where the shelf puts them: where it belongs is read, not
    // guessed, and so are the applications between it and the fold.
    const DividerDistance::Guessed guessedFor = *guess;
    const double guessed = m_distance->points;
    auto readNow = readBeside(*fold);
    const double shelfPlace = *place + shift;
    m_baseline = DividerBaseline{shelfPlace, shelfPlace - Policy::shelfHiddenFloorLength, reading.toggleAnchor};
    readMembers(*place, *fold);
    const double read = fold->maxX() - shelfPlace;
    if (std::abs(read - guessed) < 1) {
        m_distance->known = std::move(readNow);
        // The guess held: the items it could not place stand left of the divider, among the hidden
        // ones, and the room it kept for them beside the menus would show those.
        if (guessedFor.shortening <= 0)
            return false;
        MenuBarLog::log("divider distance=" + LogNumber::whole(read) + " confirmed on the shelf unplaced="
            + LogNumber::whole(guessedFor.unplacedWidth) + " foldMax=" + LogNumber::whole(fold->maxX()));
    } else {
        takeDistance({read, std::move(readNow)});
        MenuBarLog::log("divider distance=" + LogNumber::whole(read)
            + (m_host.isCollapsed() ? " read beside the fold" : " read on the shelf")
            + " was=" + LogNumber::whole(guessed) + " foldMax=" + LogNumber::whole(fold->maxX()));
    }
    if (layOutAgain)
        m_host.applyVisibility();
    return true;
}

void HiddenDividerCalibration::readGuessedPlaceWhileMeasuring()
{
    // Held long while the fold separator stands short, the divider keeps the hidden items off; its
    // arrow-facing edge tells where it belongs whatever its length. The next length the search
    // sets lays it out beside what was read.
    const double length = m_host.dividerLength();
    if (!(length > Policy::shortDividerWidthLimit))
        return;
    // The fold separator may have been laid out only now: the distance is worked out first.
    followFoldWhileMeasuring();
    if (!m_distance || !m_distance->guess())
        return;
    // Until the bar closes a gap a quit left, the divider stands where it stood before it.
    if (const auto divider = m_host.dividerButtonRect(); !divider || laidOutBeforeGap(*divider))
        return;
    if (const auto reading = m_host.measureDivider(length); reading && reading->usable)
        settleGuessedDistance(*reading, false);
}

bool HiddenDividerCalibration::laidOutBeforeGap(const platform::Rect& divider) const
{
    const auto* guess = m_distance ? m_distance->guess() : nullptr;
    return guess && guess->edgeBeforeLayout && std::abs(divider.maxX() - *guess->edgeBeforeLayout) < 1;
}

DividerDistance::Read HiddenDividerCalibration::readBeside(const platform::Rect& fold) const
{
    return {DividerNeighbourhood::read(m_env, m_host, fold)};
}

void HiddenDividerCalibration::takeDistance(DividerDistance distance)
{
    if (m_distance && (m_search.accepted || m_search.cap)) {
        m_search = {};
        MenuBarLog::log("shelf cap cleared distance=" + LogNumber::whole(distance.points)
            + " was=" + LogNumber::whole(m_distance->points));
    }
    m_distance = std::move(distance);
}

void HiddenDividerCalibration::followFoldWhileMeasuring()
{
    const auto fold = m_host.foldSeparatorButtonRect();
    const auto arrow = m_host.arrowButtonRect();
    if (fold && arrow)
        followFoldSeparator(*fold, *arrow, true);
}

void HiddenDividerCalibration::guessBeforeSeparatorsShow()
{
    const auto fold = m_host.foldSeparatorButtonRect();
    const auto arrow = m_host.arrowButtonRect();
    const auto screen = m_host.arrowScreenFrame();
    if (m_distance || (fold && fold->width() > 0) || !arrow || !screen || m_host.placeholderStandsRightOfFold())
        return;
    std::vector<std::pair<double, double>> spans{{arrow->minX(), arrow->maxX()}};
    for (const auto& window : m_host.windowsBesideArrow())
        if (window.width() > 0)
            spans.emplace_back(window.minX(), window.maxX());
    const auto spacing = Policy::spacingBetween(spans);
    if (!spacing)
        return;
    // The fold separator takes its place left of what stands in view beside the arrow now but
    // for what stands left of it: in view beside members (the bar open whole, or the allow-list
    // showing the folded items), the bar's order tells, else the zones seen do.
    const auto seen = m_members.inView(StatusItemManager::shared().observedZones());
    const auto among = [](const std::vector<std::pair<double, double>>& list, const std::pair<double, double>& span) {
        return std::find(list.begin(), list.end(), span) != list.end();
    };
    // Where neither tells (the bar never laid the separators out to read them), the shelf's fold is
    // taken to stand beside the arrow, which errs on the side that hides: its check reads the place.
    // A search's baseline holds the divider long meanwhile, and the placeholder's stored place tells.
    const bool shelf = m_host.isShelfExpanded();
    const bool nothingTells = shelf && seen.members.empty() && seen.seenBetween.empty() && seen.seenBeyond.empty();
    double foldMaxX = arrow->minX() - *spacing;
    double between = 0;
    for (const auto& span : spans) {
        if (nothingTells || span.first < screen->minX() || span.second > arrow->minX() || among(seen.members, span))
            continue;
        const double room = span.second - span.first + *spacing;
        const bool rightOfMembers = seen.members.empty()
            ? !among(seen.seenBetween, span) && !among(seen.seenBeyond, span)
            : span.first >= seen.membersMaxX;
        const bool betweenMembers
            = seen.members.empty() ? among(seen.seenBetween, span) : span.first >= seen.membersMinX && !rightOfMembers;
        if (rightOfMembers)
            foldMaxX -= room;
        else if (betweenMembers)
            between += room;
    }
    // The members' windows count wherever they stand now, as many of each as it had between the
    // separators; with none known, on the shelf the least distance, which errs on the side that
    // hides where resting short would show every hidden item until the check.
    const BesideFold beside{{}, *spacing};
    const platform::Rect everywhere(std::numeric_limits<double>::max() / 2, arrow->minY(), 0, arrow->height());
    auto worked = distanceBeside(everywhere, beside, shelf);
    if (!worked)
        return;
    worked->distance += between;
    takeDistance({worked->distance, DividerDistance::Guessed{worked->unplacedWidth, worked->shortening, {}}});
    const double edge = foldMaxX - worked->distance;
    m_baseline = DividerBaseline{edge, edge - Policy::shelfHiddenFloorLength, arrow->minX()};
    MenuBarLog::log("divider distance=" + LogNumber::whole(worked->distance)
        + " worked out before the separators show foldMax=" + LogNumber::whole(foldMaxX) + " placeholder="
        + LogNumber::whole(m_host.placeholderShelfLength()) + " unplaced=" + LogNumber::whole(worked->unplacedWidth));
}

void HiddenDividerCalibration::followFoldSeparator(
    const platform::Rect& fold, const platform::Rect& arrow, bool measuring)
{
    // The fold separator keeps its right edge while it folds and unfolds, and the shelf's divider
    // stands the divider distance left of it: an item right of the fold that changed width while
    // folded moved both, which a baseline read before would miss. A placeholder dragged between
    // the fold and the arrow takes another length on the shelf and moves the fold itself.
    if ((!measuring && !(fold.width() > Policy::shortDividerWidthLimit)) || m_host.placeholderStandsRightOfFold())
        return;
    // The folded items stand off the bar, but their windows keep their widths: an item that grew,
    // or an application that quit or came back, since the distance was read moves it as much.
    // Worked out as the shelf is laid out from the folded bar, which is when it is used, and while
    // measuring unless a reading holds: a guess from before an application quit or came back
    // would leave the divider an item short.
    // Until the bar closes a gap, the fold separator's frame is the one from before it.
    const auto divider = m_host.dividerButtonRect();
    const bool gapOpen = divider && laidOutBeforeGap(*divider);
    // What the bar shows folded misses what it cannot place (an item no application owns, one
    // never seen): a reading is the better word until something on the bar changes, which a fold,
    // an opening or another application in front does not. An item that went, came or changed
    // width while folded, or another screen, leaves it a guess like any other.
    const auto* read = m_distance ? m_distance->reading() : nullptr;
    const bool shelf = m_host.isShelfExpanded();
    const bool readingHolds
        = read && (measuring || shelf) && read->beside == DividerNeighbourhood::read(m_env, m_host, fold);
    const bool guessed = !m_distance || (!gapOpen && (m_distance->guess() || (read && !readingHolds)));
    const auto worked
        = (measuring && guessed) || shelf ? distanceWhileFolded(fold, measuring && !m_distance) : std::nullopt;
    const DividerDistance::Guessed guess{worked ? worked->unplacedWidth : 0, worked ? worked->shortening : 0, {}};
    if (worked && !readingHolds
        && (!m_distance || std::abs(worked->distance - m_distance->points) >= Policy::dividerDistanceStep)) {
        takeDistance({worked->distance, guess});
        MenuBarLog::log("divider distance=" + LogNumber::whole(worked->distance) + " worked out foldMax="
            + LogNumber::whole(fold.maxX()) + " placeholder=" + LogNumber::whole(m_host.placeholderShelfLength())
            + " unplaced=" + LogNumber::whole(worked->unplacedWidth));
    } else if (worked && m_distance && m_distance->guess()) {
        m_distance->known = guess;
    }
    if (!m_distance || (m_baseline && gapOpen))
        return;
    const double edge = fold.maxX() - m_distance->points;
    // A distance worked out while folded comes without a reading of the divider: it rests at its
    // floor length left of that edge.
    if (!m_baseline) {
        m_baseline = DividerBaseline{edge, edge - Policy::shelfHiddenFloorLength, arrow.minX()};
        return;
    }
    m_baseline->leading += edge - m_baseline->edge;
    m_baseline->edge = edge;
    m_baseline->toggle = arrow.minX();
}

double HiddenDividerCalibration::plannedLength(std::string_view bundleID, bool forShelf, double edgeShift)
{
    // The collapsed fold length was measured against the menus without the placeholder that fills
    // the rest of the room, so a divider planned from it alone stops short of them and leaves
    // hidden items in view; where their end can be read, the divider reaches for it instead.
    // The divider's own edge stands in only where no baseline was read.
    std::optional<double> edge = m_baseline ? std::optional(m_baseline->edge) : std::nullopt;
    if (!edge) {
        if (const auto divider = m_host.dividerButtonRect())
            edge = divider->maxX() + shelfShift();
    }
    // Unread through Accessibility, their end is what the divider pushed off beside them told
    // while folded.
    std::optional<double> menusEnd;
    if (edge) {
        const auto menus = m_calibration.frontMenusEnd();
        menusEnd = menus.read() ? std::optional(menus.x) : m_calibration.menusEndSeenWhileFolded(bundleID);
    }
    if (forShelf)
        m_shelfRoomBeyondCap = 0;
    if (!menusEnd)
        return std::max(Policy::shelfHiddenFloorLength,
            Policy::shelfHiddenSeparatorLength(
                m_calibration.collapseLength(bundleID, m_calibration.lastMenusRoom(bundleID)), dividerDistance(),
                Policy::shelfHiddenSafetyMargin, Policy::shelfHiddenFloorLength)
                - edgeShift);
    const double itemCap = Policy::collapseSearchUpperBound(m_calibration.screens().arrowScreenWidth);
    auto fit = Policy::shelfDividerLengthToMenus(*edge - edgeShift, *menusEnd, itemCap, Policy::shelfHiddenFloorLength);
    // The shortening keeps a divider the unplaced items push left from crossing the menus; one the
    // cap stops short of them stands that much further from them already. A search's baseline laid
    // out as the shelf keeps none: the menus may give way while the search measures, the hidden
    // items, which the unplaced ones may be, may not show.
    const bool shortens = !(forShelf && m_calibration.cliffProbeInFlight());
    if (const auto* guess = m_distance && shortens ? m_distance->guess() : nullptr)
        fit.length = std::max(Policy::shelfHiddenFloorLength,
            fit.length - std::max(0.0, guess->shortening - std::max(0.0, fit.room - fit.length)));
    if (forShelf && fit.limitedByItemCap) {
        // The placeholder carries the rest beside the folded items where they stand now: beside a
        // baseline from before the bar moved it would push the divider over the menus. Until a
        // quit's gap closes, the frames are the layout's before and the baseline is ahead of them.
        const auto divider = m_host.dividerButtonRect();
        const bool gapOpen = divider && laidOutBeforeGap(*divider);
        // A fold separator the bar has yet to lay out (it takes over from the menu-bar framework's
        // allow-list) has no place to tell: the baseline guessed for it stands in.
        double from = *edge - edgeShift;
        // Where the baseline and the fold's place tell two places, the shelf takes the one further
        // left, which keeps the divider off the menus; a search's baseline the one further right,
        // which keeps the hidden items off.
        if (const auto fold = m_distance && !gapOpen ? m_host.foldSeparatorButtonRect() : std::nullopt;
            fold && fold->width() > 0)
            from = shortens ? std::min(from, fold->maxX() - m_distance->points)
                            : std::max(from, fold->maxX() - m_distance->points);
        // A guess keeps its shortening here too, where the cap left the divider none to give.
        const double shortening = m_distance && m_distance->guess() && shortens ? m_distance->guess()->shortening : 0.0;
        const auto carried
            = Policy::shelfDividerLengthToMenus(from, *menusEnd, itemCap, Policy::shelfHiddenFloorLength).beyondItemCap
            - shortening;
        m_shelfRoomBeyondCap = std::clamp(carried, 0.0, std::max(0.0, itemCap - m_host.placeholderShelfLength()));
    }
    const std::string line = fit.limitedByItemCap
        ? "shelf hidden short of menus room=" + LogNumber::whole(fit.room) + " itemCap=" + LogNumber::whole(itemCap)
            + " menusEnd=" + LogNumber::whole(*menusEnd) + " frontmost=" + std::string(bundleID)
        : std::string();
    if (forShelf && line != m_loggedItemCap) {
        m_loggedItemCap = line;
        if (!line.empty())
            MenuBarLog::log(line);
    }
    return fit.length;
}

double HiddenDividerCalibration::cappedLength(double planned) const
{
    if (!m_search.cap)
        return planned;
    return std::min(std::max(m_search.cap->length, Policy::shelfHiddenFloorLength), planned);
}

void HiddenDividerCalibration::clearCapIfRoomGrew(std::string_view frontmost)
{
    if (!SystemVersionGates::hasBoundedStatusRegion(m_env.system().osMajorVersion()) || !m_search.cap)
        return;
    const double room = plannedLength(frontmost);
    if (!Policy::shelfRoomGrew(m_search.cap->length, room, m_search.cap->room, Policy::shelfHiddenPrecision))
        return;
    // The length accepted stays: it still bounds a search in this room.
    m_search.cap.reset();
    MenuBarLog::log("shelf cap cleared room=" + LogNumber::whole(room));
}

void HiddenDividerCalibration::scheduleVerify()
{
    if (m_host.menusReleaseBundle() || !SystemVersionGates::hasBoundedStatusRegion(m_env.system().osMajorVersion())
        || !m_host.isShelfExpanded() || !(m_host.dividerLength() > Policy::shelfCheckMinimumLength))
        return;
    if (m_checksThisExpansion >= Policy::shelfChecksPerExpansion) {
        // Whatever the cap is now lies below every length rejected so far; it stays.
        MenuBarLog::log("shelf verify limit checks=" + std::to_string(m_checksThisExpansion)
            + " length=" + LogNumber::whole(m_host.dividerLength()));
        return;
    }
    ++m_checksThisExpansion;
    const int generation = ++m_generation;
    checkAgain(generation, 0, kCheckDelay);
    // Where the bar lays the new length out at once, menus that gave way to it are seen then
    // rather than left given way until the check, which stays due.
    m_look.replace(m_env.mainQueue().asyncAfter(0, [this, token = m_liveness.token(), generation] {
        if (token.alive())
            verify(generation, 0, true);
    }));
}

void HiddenDividerCalibration::readPlaceAfterDrop()
{
    const double length = m_host.dividerLength();
    if (!m_distance || !m_host.isShelfExpanded() || !(length > Policy::shelfCheckMinimumLength))
        return;
    const auto reading = m_host.measureDivider(length);
    if (reading && reading->usable) {
        // The drop kept back no room for unplaced items: what the user moved is where it counts.
        m_distance->known = DividerDistance::Guessed{};
        if (settleGuessedDistance(*reading))
            return;
    }
    // An item taken from right of the divider moved the fold and the divider with it while the
    // distance between them held: the divider is planned again from where the fold stands now.
    m_host.applyVisibility();
}

void HiddenDividerCalibration::followNeighboursAfterMembershipChange()
{
    const auto fold = m_host.foldSeparatorButtonRect();
    const auto divider = m_host.dividerButtonRect();
    const auto arrow = m_host.arrowButtonRect();
    // A search holds the divider beside the fold separator as the shelf would.
    const bool held = m_host.isShelfExpanded() || (m_host.isCollapsed() && m_calibration.cliffProbeInFlight());
    if (!m_distance || !m_baseline || !held || !fold || !divider || !arrow)
        return;
    // The windows between the divider and the arrow, where the bar laid them out before.
    std::vector<std::pair<double, double>> spans{{fold->minX(), fold->maxX()}};
    for (const auto& window : m_host.windowsBesideFoldSeparator())
        if (window.minX() >= divider->minX() && window.maxX() <= arrow->maxX())
            spans.emplace_back(window.minX(), window.maxX());
    const auto spacing = Policy::spacingBetween(spans);
    if (!spacing)
        return;
    const double moved = Policy::packedEdgeLeftOf(divider->maxX(), arrow->minX(), spans, *spacing) - divider->maxX();
    if (!(moved >= 1))
        return;
    // Where the items right of it will stand is a guess until the bar has laid them out and the
    // check reads it. The gap closes beside the fold separator as well when it stood right of it.
    const double foldMoved = Policy::packedEdgeLeftOf(fold->maxX(), arrow->minX(), spans, *spacing) - fold->maxX();
    const double distance = m_distance->points + foldMoved - moved;
    const DividerDistance::Guessed guessed{.edgeBeforeLayout = divider->maxX()};
    if (std::abs(distance - m_distance->points) >= Policy::dividerDistanceStep)
        takeDistance({distance, guessed});
    else
        m_distance->known = guessed;
    m_baseline->edge += moved;
    m_baseline->leading += moved;
    MenuBarLog::log("divider edge=" + LogNumber::whole(m_baseline->edge) + " moved=" + LogNumber::whole(moved)
        + " beside a gap distance=" + LogNumber::whole(distance));
    m_host.applyVisibility();
}

void HiddenDividerCalibration::followBarShift()
{
    // Fitted to the menus from where it stood, the divider keeps its length as the group moves:
    // moved left it crosses them, moved right it leaves room for the hidden items beside them,
    // until something else lays the shelf out. A search holds the divider for its own reasons.
    const auto arrow = m_host.arrowButtonRect();
    const auto fold = m_host.foldSeparatorButtonRect();
    const auto screen = m_host.arrowScreenFrame();
    if (!m_baseline || !m_baseline->toggle || !arrow || !fold || !screen || !m_host.isShelfExpanded()
        || m_calibration.cliffProbeInFlight() || m_calibration.calibrationBlockedReason())
        return;
    // An arrow dragged left of the fold moved alone, and is put back with the own items.
    if (arrow->minX() < fold->maxX())
        return;
    // A baseline from another screen is no shift: the screen change lays the divider out anew.
    if (*m_baseline->toggle < screen->minX() || *m_baseline->toggle >= screen->maxX())
        return;
    const double moved = arrow->minX() - *m_baseline->toggle;
    // The bar lays items out in whole points: less is no move.
    if (!(std::abs(moved) >= 1))
        return;
    m_baseline->edge += moved;
    m_baseline->leading += moved;
    m_baseline->toggle = arrow->minX();
    MenuBarLog::log("shelf shifted with the arrow edge=" + LogNumber::whole(m_baseline->edge)
        + " moved=" + LogNumber::whole(moved));
    m_host.applyVisibility();
}

void HiddenDividerCalibration::checkAgain(int generation, int attempt, double delay)
{
    m_check.replace(m_env.mainQueue().asyncAfter(delay, [this, token = m_liveness.token(), generation, attempt] {
        if (token.alive())
            verify(generation, attempt);
    }));
}

void HiddenDividerCalibration::verify(int generation, int attempt, bool look)
{
    const double length = m_host.dividerLength();
    if (generation != m_generation || !m_host.isShelfExpanded() || m_calibration.cliffProbeInFlight()
        || !(length > Policy::shelfCheckMinimumLength))
        return;
    if (look && (m_calibration.calibrationBlockedReason() || !m_baseline))
        return;
    if (const auto reason = m_calibration.calibrationBlockedReason()) {
        MenuBarLog::log("shelf verify deferred reason=" + *reason);
        if (attempt <= kLastDeferredAttempt)
            checkAgain(generation, attempt + 1, kDeferralDelay);
        return;
    }
    auto readAgainOrGiveUp = [&](const std::string& detail) {
        if (attempt <= kLastRereadAttempt)
            checkAgain(generation, attempt + 1, kRereadDelay);
        else
            MenuBarLog::log("shelf verify unread length=" + LogNumber::whole(length) + detail);
    };
    const auto reading = m_baseline ? m_host.measureDivider(length) : std::nullopt;
    // A growth the bar has yet to finish, or an arrow that moved (the own items moving as a
    // group), is the check's to read once the bar has settled.
    if (look
        && (!reading || !reading->usable || std::abs(reading->chosenWidth - length) >= 1 || !reading->toggleAnchor
            || !m_baseline->toggle || std::abs(*reading->toggleAnchor - *m_baseline->toggle) >= 1))
        return;
    if (!reading || !reading->usable) {
        readAgainOrGiveUp("");
        return;
    }
    // A place the placeholder carries room beside, or read beside other applications, is read
    // once the bar has settled: a look may come while what stands beside the divider is still on
    // its way. A guessed place is read as soon as the frames show the room the placeholder
    // carries: laid out long beside the guess, the divider may cross the menus until it is.
    const double shown = shelfShift();
    const bool carried = m_shelfRoomBeyondCap > 0 || shown > 0;
    const bool guessReadable = m_distance && m_distance->guess() && shown + 1 >= m_shelfRoomBeyondCap;
    if (look && (!m_distance || readBesideOtherNeighbours() || (carried && !guessReadable)))
        return;
    forgetReadingBesideOtherNeighbours();
    if (settleGuessedDistance(*reading))
        return;
    if (look && carried)
        return;
    // The baseline is the divider's place beside the folded items; what the placeholder carries
    // for it stands between them.
    const double shift = shelfShift();
    Policy::SeparatorLayoutReading judged;
    judged.baselineArrowFacingEdge = m_baseline->edge - shift;
    judged.probedArrowFacingEdge = reading->arrowFacingEdge;
    judged.windowWidth = reading->chosenWidth;
    judged.buttonWidth = reading->chosenWidth;
    judged.requestedLength = length;
    judged.pinTolerance = Policy::separatorPinTolerance;
    judged.baselineLeadingEdge = m_baseline->leading - shift;
    judged.probedLeadingEdge = reading->leadingEdge;
    judged.baselineLength = Policy::shelfHiddenFloorLength;
    judged.baselineToggleAnchor = m_baseline->toggle;
    judged.probedToggleAnchor = reading->toggleAnchor;
    const auto verdict = Policy::classifySeparatorLayout(judged);
    using Verdict = Policy::SeparatorLayoutVerdict;
    // Ahead of the check only menus that gave way are stepped down from.
    if (look && verdict != Verdict::menusEvicted)
        return;
    const std::string verdictText(Policy::description(verdict));
    MenuBarLog::log("shelf verify length=" + LogNumber::whole(length) + " verdict=" + verdictText
        + " frontmost=" + m_calibration.frontmostBundleID() + " " + sampleText(*reading));

    switch (verdict) {
    case Verdict::unread:
    case Verdict::untracked:
    case Verdict::unknown:
        readAgainOrGiveUp(" verdict=" + verdictText);
        return;
    case Verdict::ejected:
    case Verdict::menusEvicted:
        stepDown(length);
        return;
    case Verdict::shifted:
        // The own items moved as a group: the baseline moves with them.
        m_baseline
            = DividerBaseline{reading->arrowFacingEdge + shift, reading->leadingEdge + shift, reading->toggleAnchor};
        if (m_search.cap && m_search.cap->rejected)
            m_search.cap->rejected->stepDowns = 0;
        MenuBarLog::log(
            "shelf shifted length=" + LogNumber::whole(length) + " edge=" + LogNumber::whole(reading->arrowFacingEdge));
        return;
    case Verdict::laidOut:
    case Verdict::underfold:
        accept(length);
        return;
    }
}

bool HiddenDividerCalibration::readBesideOtherNeighbours() const
{
    const auto* read = m_distance ? m_distance->reading() : nullptr;
    const auto fold = read ? m_host.foldSeparatorButtonRect() : std::nullopt;
    return fold && read->beside != DividerNeighbourhood::read(m_env, m_host, *fold);
}

void HiddenDividerCalibration::forgetReadingBesideOtherNeighbours()
{
    // An application that came or went beside the fold since the reading moved the divider by its
    // item: judged against the old place, the move reads as the menus giving way or an ejection,
    // and each step down would bring more hidden items into view. Its place is read again instead.
    if (readBesideOtherNeighbours())
        m_distance->known = DividerDistance::Guessed{};
}

void HiddenDividerCalibration::accept(double length)
{
    m_search.accepted = length;
    const auto rejected = m_search.cap ? m_search.cap->rejected : std::nullopt;
    const auto probe = rejected ? Policy::nextShelfHiddenLength(
                           length, rejected->length, Policy::shelfHiddenFloorLength, Policy::shelfHiddenPrecision)
                                : std::nullopt;
    if (!probe) {
        if (m_search.cap)
            m_search.cap->rejected.reset();
        MenuBarLog::log("shelf held length=" + LogNumber::whole(length));
        return;
    }
    const double room = plannedLength(m_calibration.frontmostBundleID());
    m_search.cap = ShelfLengthSearch::Cap{*probe, room, ShelfLengthSearch::Rejected{rejected->length, 0}};
    MenuBarLog::log("shelf held length=" + LogNumber::whole(length) + " probe=" + LogNumber::whole(*probe));
    m_host.applyVisibility();
}

void HiddenDividerCalibration::stepDown(double rejected)
{
    const int stepDowns = m_search.stepDowns() + 1;
    const auto step = Policy::stepDownShelfHidden(m_search.accepted, rejected, stepDowns);
    if (step.acceptedWasStale) {
        // Accepted for another application or an older room: no bound for this search.
        MenuBarLog::log("shelf accepted stale length=" + LogNumber::whole(*m_search.accepted)
            + " rejected=" + LogNumber::whole(rejected));
        m_search.accepted.reset();
    }
    if (step.next)
        MenuBarLog::log("shelf ejected length=" + LogNumber::whole(rejected)
            + " step-down next=" + LogNumber::whole(*step.next) + " accepted=" + LogNumber::whole(step.from));
    else
        MenuBarLog::log("shelf ejected length=" + LogNumber::whole(rejected)
            + " step-down accepted=" + LogNumber::whole(step.from));
    const double room = plannedLength(m_calibration.frontmostBundleID());
    m_search.cap = ShelfLengthSearch::Cap{step.cap, room, ShelfLengthSearch::Rejected{rejected, stepDowns}};
    m_host.applyVisibility();
}

double HiddenDividerCalibration::shelfShift() const
{
    return m_host.isShelfExpanded() ? m_host.foldedDividerShiftToShelf().value_or(0) : 0;
}

std::string HiddenDividerCalibration::signalText() const
{
    return Policy::hiddenDividerSignalText(m_host.dividerSignals());
}

} // namespace tovalin
