// Where the front application's menus end, and whether they gave way to an own item: read from
// what any process can read (the application's menu bar through Accessibility, the window list,
// the own items' frames), never from what the bar itself decided.
#include "calibration/CollapseCalibration.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CalibrationHost.h"
#include "calibration/CollapseLengthCache.h"
#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/CollapseRecoveryPolicy.h"
#include "calibration/CollapseVerificationPolicy.h"
#include "calibration/FrontMenusReading.h"
#include "model/TextCase.h"
#include "platform/StatusBarButton.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

namespace {

/// A shown item may touch the menus' end by this much before it counts as standing over them.
constexpr double kMenusOverlapTolerance = 1;

} // namespace

CollapseCalibration::MenusEnd CollapseCalibration::frontMenusEnd()
{
    using Source = MenusEnd::Source;
    const auto arrowScreen = m_host.arrowScreenFrame();
    std::optional<MenusEnd> found;
    std::optional<double> seenWhileFolded;
    const auto owner = m_env.workspace().menuBarOwnerProcessIdentifier();
    if (owner && arrowScreen) {
        // An application's menus keep their end on one screen: what was found there stays true
        // while it can no longer be read, and it is all that tells them from an own item standing
        // where they gave way.
        const auto key = *menusOwnerKey();
        if (const auto read
            = FrontMenusReading::menusEnd(m_env.accessibility(), *owner, screenFrames(), *arrowScreen)) {
            found = MenusEnd{read->end, Source::accessibility, std::nullopt};
            m_menusEndLastRead[key] = read->end;
            m_systemMenuWidth = read->systemMenuEnd - arrowScreen->minX();
        } else if (const auto read = m_menusEndLastRead.find(key); read != m_menusEndLastRead.end()) {
            found = MenusEnd{read->second, Source::remembered, std::nullopt};
        } else if (const auto seen = m_menusEndSeenWhileFolded.find(key); seen != m_menusEndSeenWhileFolded.end()) {
            seenWhileFolded = seen->second;
        }
    } else if (!owner && arrowScreen && m_systemMenuWidth) {
        // With no application owning the bar, the system menu is all it shows, on every screen as
        // wide as any application's menu bar listed it.
        found = MenusEnd{arrowScreen->minX() + *m_systemMenuWidth, Source::systemMenu, std::nullopt};
    }
    MenusEnd end;
    if (found) {
        end = *found;
    } else {
        const auto divider = m_host.dividerButtonRect();
        end = {Policy::menusRightForFold(
                   divider ? std::optional(divider->maxX()) : std::nullopt, arrowScreen ? arrowScreen->minX() : 0),
            Source::divider, std::nullopt};
        // The divider stands right of the menus' end in view, and also pushed off when it is the
        // first item to cross them: where it stood beside them before is nearer.
        if (seenWhileFolded && *seenWhileFolded < end.x)
            end = {*seenWhileFolded, Source::dividerEarlier, std::nullopt};
    }
    // Compared by its parts: every apply asks, and the line is written only when one moved.
    LoggedMenusEnd logged{LogNumber::whole(end.x), end.source, frontmostBundleID()};
    if (logged != m_loggedMenusEnd) {
        static constexpr const char* sourceNames[]
            = {"accessibility", "remembered", "system-menu", "divider", "divider-earlier"};
        MenuBarLog::log("collapse menus end=" + logged.x + " from=" + sourceNames[static_cast<int>(end.source)]
            + " frontmost=" + logged.frontmost);
    }
    end.foldRoom = end.readNow() ? foldRoomBesideMenus(end.x) : std::nullopt;
    m_lastMenusEnd = end;
    m_lastMenusRoom = end.foldRoom;
    m_lastMenusEndScreen = collapseScreenKey();
    m_lastMenusEndFront = logged.frontmost;
    m_lastMenusEndKey = Policy::CollapseLengthCache::key(m_lastMenusEndScreen, m_lastMenusEndFront);
    m_loggedMenusEnd = std::move(logged);
    return end;
}

std::optional<double> CollapseCalibration::foldRoomBesideMenus(double menusEnd) const
{
    // The fold grows leftwards from its right edge, so the room is known before it is laid out;
    // menus that already gave way to it moved that edge left, away from its neighbours.
    const auto fold = m_host.foldSeparatorButtonRect();
    if (!fold)
        return std::nullopt;
    const double edge = fold->maxX() + foldApartFromItsNeighbours(fold->maxX()).value_or(0);
    return Policy::foldLengthBesideMenus(edge, menusEnd, Policy::foldCoverSlack);
}

void CollapseCalibration::armFrontMenusWatch()
{
    armFrontMenusWatch(m_host.isCollapsed() || m_host.isShelfExpanded());
}

void CollapseCalibration::armFrontMenusWatch(bool watched)
{
    // Under the allow-list the folded items are hidden wherever the menus end; without
    // Accessibility the end can only be taken from the divider, which moves only when the layout does.
    if (!watched || m_host.nativeEngineAvailable() || !m_env.accessibility().isProcessTrusted()) {
        m_frontMenusWatchTicks.reset();
        return;
    }
    if (!m_frontMenusWatchTicks)
        m_frontMenusWatchTicks = Policy::frontMenusWatchTicks;
}

bool CollapseCalibration::watchFrontMenusWhenDue()
{
    // The look rides the sampling tick rather than a timer of its own: the folded bar idles all
    // day, and wakes no more often than the tick.
    if (!m_frontMenusWatchTicks || --*m_frontMenusWatchTicks > 0)
        return false;
    m_frontMenusWatchTicks.reset();
    switch (watchFrontMenus()) {
    case FrontMenusLook::unchanged:
        // Nothing was done to the bar since the tick found it folded.
        armFrontMenusWatch(true);
        return false;
    case FrontMenusLook::moved:
        armFrontMenusWatch();
        return true;
    case FrontMenusLook::unread:
        return false;
    }
    return false;
}

CollapseCalibration::MenusReading CollapseCalibration::readFrontMenusAgain()
{
    const auto before = m_lastMenusEnd;
    const auto beforeKey = m_lastMenusEndKey;
    MenusReading reading{frontMenusEnd(), std::nullopt};
    // Only two readings of the same application's menu bar, on the same screens, tell that its
    // menus changed.
    if (before && before->readNow() && reading.end.readNow() && beforeKey == m_lastMenusEndKey
        && std::abs(reading.end.x - before->x) > Policy::frontMenusMoveTolerance)
        reading.movedFrom = before->x;
    return reading;
}

void CollapseCalibration::startOverForMovedMenus(const MenusReading& menus)
{
    const auto front = frontmostBundleID();
    const bool folded = m_host.isCollapsed();
    MenuBarLog::log(std::string(folded ? "collapse" : "shelf") + " menus moved end=" + LogNumber::whole(menus.end.x)
        + " was=" + LogNumber::whole(menus.movedFrom.value_or(-1)) + " frontmost=" + front);
    // The steps and the search spent against the old menus say nothing about the new ones, as
    // after a launch or a quit. The gap baseline stays: the fold and the items right of it did
    // not move.
    clearCollapseBudget(TextCase::lowercased(front));
    m_state.recovery.startOverForMovedMenus();
    m_placeholderUnjudgedRoom.reset();
    // Menus that grew into the placeholder give way to it until it is fitted again; the fold keeps
    // its right edge, so its leading edge follows from its length.
    if (const auto fold = m_host.foldSeparatorButtonRect(); folded && fold && !m_host.placeholderStandsRightOfFold())
        fitPlaceholder(fold->maxX() - m_host.foldSeparatorLength(), menus.end.x);
}

CollapseCalibration::FrontMenusLook CollapseCalibration::watchFrontMenus()
{
    // A search moves the fold itself and a user's drag moves the items; a change of front
    // application settling brings its own fit and verification.
    if (cliffProbeInFlight() || m_foldedWatchPaused || calibrationBlockedReason())
        return FrontMenusLook::unchanged;
    const auto front = frontmostBundleID();
    if (const auto& collapsedFor = m_host.collapseFrontmostID(); collapsedFor && *collapsedFor != front)
        return FrontMenusLook::unchanged;
    // The last title tells whether the end moved; only then are all titles read.
    const auto arrowScreen = m_host.arrowScreenFrame();
    const auto owner = m_env.workspace().menuBarOwnerProcessIdentifier();
    const auto lastTitleEnd = owner && arrowScreen
        ? FrontMenusReading::lastTitleEnd(m_env.accessibility(), *owner, screenFrames(), *arrowScreen)
        : std::nullopt;
    // Menus that cannot be read now (a hung application would hold the main thread for the
    // messaging timeout at every look) are looked at again after the next collapsed apply.
    if (!lastTitleEnd)
        return FrontMenusLook::unread;
    if (m_lastMenusEnd && m_lastMenusEnd->readNow()
        && std::abs(*lastTitleEnd - m_lastMenusEnd->x) <= Policy::frontMenusMoveTolerance
        && lastMenusEndReadFor(front, arrowScreen))
        return FrontMenusLook::unchanged;
    const auto menus = readFrontMenusAgain();
    if (!menus.end.readNow())
        return FrontMenusLook::unread;
    if (!menus.movedFrom)
        return FrontMenusLook::unchanged;
    startOverForMovedMenus(menus);
    if (m_host.isCollapsed()) {
        verifyMovedLayout(menus.end);
    } else {
        // Planned beside the old end, the shelf's divider would cut longer menus, or leave hidden
        // items in view beside shorter ones, for as long as the shelf stays: the apply plans it
        // for the new end and checks it.
        m_host.applyVisibility();
    }
    return FrontMenusLook::moved;
}

bool CollapseCalibration::lastMenusEndReadFor(
    const std::string& front, const std::optional<platform::Rect>& arrowFrame) const
{
    return lastMenusEndReadFor(front, screens(arrowFrame).collapseKey);
}

bool CollapseCalibration::lastMenusEndReadFor(std::string_view front, const std::string& collapseKey) const
{
    // Asked at every look and every length asked for: the same screen and front application need
    // no key built.
    return (front == m_lastMenusEndFront && collapseKey == m_lastMenusEndScreen)
        || m_lastMenusEndKey == Policy::CollapseLengthCache::key(collapseKey, front);
}

std::optional<double> CollapseCalibration::menusEndSeenWhileFolded(std::string_view bundleID) const
{
    const auto found = m_menusEndSeenWhileFolded.find(Policy::CollapseLengthCache::key(collapseScreenKey(), bundleID));
    return found == m_menusEndSeenWhileFolded.end() ? std::nullopt : std::optional<double>(found->second);
}

std::optional<std::string> CollapseCalibration::menusOwnerKey() const
{
    const auto owner = m_env.workspace().menuBarOwningApplication();
    if (!owner)
        return std::nullopt;
    return Policy::CollapseLengthCache::key(collapseScreenKey(), owner->bundleIdentifier.value_or(std::string()));
}

std::optional<double> CollapseCalibration::shownFoldItemsLeftEdge() const
{
    std::optional<double> left;
    for (const auto& rect : m_host.shownFoldItemRects())
        left = std::min(left.value_or(rect.minX()), rect.minX());
    return left;
}

bool CollapseCalibration::frontMenusGiveWayToFold()
{
    return m_host.isCollapsed() && (m_foldGaveWayWhilePaused || menusGaveWayToFoldItems(frontMenusEnd()));
}

bool CollapseCalibration::lastReadMenusGaveWayToHeldItems() const
{
    if (!m_host.isCollapsed() || !m_lastMenusEnd || !m_lastMenusEnd->read()
        || m_lastMenusEndFront != frontmostBundleID())
        return false;
    if (menusGaveWayToFoldItems(*m_lastMenusEnd))
        return true;
    const auto divider = m_host.shownDividerRect();
    return divider && divider->minX() < m_lastMenusEnd->x - kMenusOverlapTolerance;
}

bool CollapseCalibration::menusGaveWayToFoldItems(const MenusEnd& menus) const
{
    if (!menus.read())
        return false;
    const auto left = shownFoldItemsLeftEdge();
    return left && *left < menus.x - kMenusOverlapTolerance;
}

bool CollapseCalibration::placeholderStandsOverUnreadMenus(const MenusEnd& menus, double foldLeadingEdge) const
{
    if (menus.read())
        return false;
    // Items pushed off, the divider among them, gather behind the overflow chevron at the end the
    // menus show, and the chevron keeps its room free right of it. A placeholder standing in that
    // room stands where the menus were: they gave way to it and the chevron went.
    const auto left = shownFoldItemsLeftEdge();
    return left && *left < foldLeadingEdge - Policy::foldCoverSlack && dividerPushedOff()
        && *left - menus.x < Policy::overflowChevronRoom - kMenusOverlapTolerance && !itemBesideCrossedDivider();
}

std::optional<double> CollapseCalibration::itemBesideCrossedDivider() const
{
    // The item that crosses the menus' end keeps the frame it had: a divider pushed off one
    // spacing from the placeholder, or from a folded item still in view beside it, crossed there
    // itself, and tells nothing of where the menus end.
    const auto divider = m_host.dividerButtonRect();
    const auto fold = m_host.foldSeparatorButtonRect();
    if (!divider || !fold)
        return std::nullopt;
    auto windows = m_host.windowsBesideFoldSeparator();
    windows.push_back(*fold);
    std::optional<double> beside;
    for (const auto& window : windows) {
        if (window.minX() >= divider->maxX() - kMenusOverlapTolerance)
            beside = std::min(beside.value_or(window.minX()), window.minX());
    }
    const auto beyond = Policy::foldDistanceBeyondSpacing(divider->maxX(), std::move(windows));
    if (!beyond || std::abs(*beyond) > kMenusOverlapTolerance)
        return std::nullopt;
    return beside;
}

std::optional<double> CollapseCalibration::hiddenItemsLeftEdgeBesideFold() const
{
    const auto divider = m_host.dividerButtonRect();
    const auto own = shownFoldItemsLeftEdge();
    const auto screen = m_host.arrowScreenFrame();
    if (!divider || !own || !screen)
        return std::nullopt;
    const auto windows = m_host.windowsBesideFoldSeparator();
    std::optional<double> left;
    for (const auto& window : windows) {
        // A display beside this one may show a bar in the same row: its windows are not this bar's.
        if (window.minX() < screen->minX() - kMenusOverlapTolerance)
            continue;
        // A folded item in view between the divider and the fold: the divider moves with it.
        if (window.minX() >= divider->maxX() - kMenusOverlapTolerance && window.maxX() <= *own + kMenusOverlapTolerance)
            return std::nullopt;
        if (window.maxX() <= divider->minX() + kMenusOverlapTolerance)
            left = std::min(left.value_or(window.minX()), window.minX());
    }
    return left;
}

std::optional<double> CollapseCalibration::foldedItemBesideCrossedDivider() const
{
    // Beside an own item, nothing in view stands between the divider and the fold.
    const auto beside = itemBesideCrossedDivider();
    const auto own = shownFoldItemsLeftEdge();
    if (!beside || (own && *beside >= *own - kMenusOverlapTolerance))
        return std::nullopt;
    return beside;
}

bool CollapseCalibration::menusEndFitsPlaceholder(const MenusEnd& menus) const
{
    if (menus.read())
        return true;
    // The divider stands at the menus' end only while it is pushed off and nothing crosses them:
    // an end taken from it otherwise could lengthen the placeholder over menus that already gave
    // way, again and again.
    const auto left = shownFoldItemsLeftEdge();
    return left && dividerPushedOff() && *left - menus.x >= Policy::overflowChevronRoom - kMenusOverlapTolerance;
}

bool CollapseCalibration::dividerPushedOff() const
{
    const auto divider = m_host.dividerSignals();
    return divider.hasButton && (divider.occlusion & platform::kWindowOcclusionVisible) == 0;
}

bool CollapseCalibration::dividerInView() const
{
    const auto divider = m_host.dividerSignals();
    return divider.hasButton && (divider.occlusion & platform::kWindowOcclusionVisible) != 0;
}

} // namespace tovalin
