/*
 * Opens a status item's menu with a posted mouse click once the item has been located and verified
 * on screen. `perform` polls: each try looks for an open menu, reads the item's frame afresh,
 * checks it against the menu-bar strips and hit-tests its centre. The first try that passes goes
 * to `click`, whose answer is final, so one call posts at most one click. Strips, frames and event
 * positions share global top-left coordinates, which is why the screen rectangles are flipped
 * first.
 */
#include "iconshelf/NativeStatusItemClick.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "iconshelf/ExternalMenuAccessSession.h"
#include "iconshelf/MenuBarAccessModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tovalin {

namespace {

using platform::AXElement;
using platform::Point;
using platform::Rect;

// A menu may be exposed below the item or below its application, so both are asked.
bool menuShows(platform::Accessibility& accessibility, const AXElement& element, const AXElement& application)
{
    return ExternalMenuAccessSession::visibleMenu(accessibility, element)
        || ExternalMenuAccessSession::visibleMenu(accessibility, application);
}

// Touching edges count as inside, so an item as tall as the strip still fits.
bool within(const Rect& inner, const Rect& outer)
{
    return outer.minX() <= inner.minX() && inner.maxX() <= outer.maxX() && outer.minY() <= inner.minY()
        && inner.maxY() <= outer.maxY();
}

} // namespace

std::vector<NativeStatusItemClick::ScreenStrip> NativeStatusItemClick::screenStrips(
    const std::vector<platform::Screen>& screens, double statusBarThickness)
{
    std::vector<ScreenStrip> strips;
    if (screens.empty())
        return strips;
    // Screen frames have y pointing up, so subtracting from the first screen's top flips them.
    // With a top of 900, a screen whose maxY is 1080 gets a strip starting at y = -180.
    const double top = screens.front().frame.maxY();
    for (const auto& screen : screens) {
        ScreenStrip s;
        s.strip = Rect(screen.frame.minX(), top - screen.frame.maxY(), screen.frame.width(),
            std::max(statusBarThickness, screen.safeAreaInsets.top));
        const auto& left = screen.auxiliaryTopLeftArea;
        const auto& right = screen.auxiliaryTopRightArea;
        // Horizontal positions need no flip. A left area ending at 660 and a right one starting at
        // 850 give a gap 190 wide.
        if (left && right && left->maxX() < right->minX())
            s.notchGap = Rect(left->maxX(), s.strip.minY(), right->minX() - left->maxX(), s.strip.height());
        strips.push_back(s);
    }
    return strips;
}

std::optional<size_t> NativeStatusItemClick::stripHolding(const Rect& frame, const std::vector<ScreenStrip>& strips)
{
    // The negated comparisons also refuse NaN sizes, which a plain `<= 0` test would let through.
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    for (size_t i = 0; i < strips.size(); ++i) {
        if (within(frame, strips[i].strip) && !(strips[i].notchGap && frame.intersects(*strips[i].notchGap)))
            return i;
    }
    return std::nullopt;
}

bool NativeStatusItemClick::perform(
    Environment& env, const AXElement& element, const std::function<bool()>& canContinue)
{
    auto& accessibility = env.accessibility();
    // Reading the item needs the first permission and posting events the second, so lacking either
    // ends the call before any wait.
    if (!accessibility.isProcessTrusted() || !env.eventPosting().preflightPostEventAccess())
        return false;
    const auto pid = accessibility.pid(element);
    if (pid.error != platform::AXError::success)
        return false;
    AXElement application = accessibility.applicationElement(pid.pid);
    accessibility.setMessagingTimeout(application, messagingTimeout);

    std::vector<ScreenStrip> strips;
    env.mainQueue().sync([&] { strips = screenStrips(env.screens().screens(), env.screens().statusBarThickness()); });

    for (int attempt = 0; attempt < maxTries; ++attempt) {
        if (!canContinue())
            return false;
        // Comes before the click because clicking an item whose menu is already open could close
        // it.
        if (menuShows(accessibility, element, application))
            return true;
        const auto frame = MenuBarAccessModel::frame(accessibility, element);
        if (frame && stripHolding(*frame, strips)) {
            const Point point = frame->center();
            // Asked again because the hit test makes several calls to other processes, during
            // which the action may be cancelled.
            if (hitMatches(accessibility, element, point) && canContinue())
                return click(env, point, element, application);
        }
        // Also follows the last refused try: 8 × 0.06 s = 0.48 s in total.
        env.clock().sleep(retryWait);
    }
    MenuBarLog::log("iconShelf nativeClick refused pid=" + std::to_string(pid.pid) + " reason=unverified-target");
    return false;
}

bool NativeStatusItemClick::hitMatches(platform::Accessibility& accessibility, const AXElement& element, Point point)
{
    AXElement systemWide = accessibility.systemWideElement();
    accessibility.setMessagingTimeout(systemWide, messagingTimeout);
    const auto hit
        = accessibility.elementAtPosition(systemWide, static_cast<float>(point.x), static_cast<float>(point.y));
    if (hit.error != platform::AXError::success || hit.element.isNull())
        return false;
    AXElement current = hit.element;
    // The hit may be a part inside the item, so the search climbs. If the item is the hit's
    // grandparent, the comparisons at 0 and 1 fail and the one at 2 succeeds.
    for (int compared = 0; compared < hitAncestry; ++compared) {
        if (current == element)
            return true;
        if (compared + 1 == hitAncestry)
            break;
        // Each parent is a new reference, so the short timeout is set again before it is queried.
        accessibility.setMessagingTimeout(current, messagingTimeout);
        const auto parent = accessibility.copyAttribute(current, platform::AX::parent);
        const auto next
            = parent.error == platform::AXError::success ? platform::axValueAs<AXElement>(parent.value) : std::nullopt;
        if (!next || next->isNull())
            return false;
        current = *next;
    }
    return false;
}

bool NativeStatusItemClick::click(Environment& env, Point point, const AXElement& element, const AXElement& application)
{
    auto& posting = env.eventPosting();
    // A posted press and release would cut into a drag or click the user is making.
    if (posting.isButtonDown(platform::MouseButtons::left) || posting.isButtonDown(platform::MouseButtons::right))
        return false;
    platform::SyntheticMouseEvent down;
    down.source = platform::EventSourceState::privateState;
    down.type = platform::EventType::leftMouseDown;
    down.location = point;
    // No modifiers, so a key the user holds does not change the click; Control, for example, would
    // make it a secondary click.
    down.flags = 0;
    down.clickState = 1;
    down.sourceUserData = eventMarker;
    platform::SyntheticMouseEvent up = down;
    up.type = platform::EventType::leftMouseUp;

    // Read before posting, because a posted mouse event moves the pointer to its location.
    const Point start = posting.cursorLocation();
    auto& clock = env.clock();
    posting.post(down);
    clock.sleep(pressDuration);
    posting.post(up);
    clock.sleep(releaseSettle);
    // For a click at (100, 10), a pointer now at (102, 11) is put back; one at (103, 11) is left
    // alone, as 3 is not below the limit.
    const Point now = posting.cursorLocation();
    // A user who moved the pointer away meanwhile keeps it where they put it.
    if (std::abs(now.x - point.x) < cursorReturnDistance && std::abs(now.y - point.y) < cursorReturnDistance)
        posting.warpCursor(start);

    auto& accessibility = env.accessibility();
    // Ten checks, each followed by 0.06 s, make 0.6 s; with the 0.07 s spent on the click that is
    // 0.67 s when no menu shows.
    for (int check = 0; check < menuChecks; ++check) {
        if (menuShows(accessibility, element, application)) {
            MenuBarLog::log("iconShelf nativeClick menuVisible=true");
            return true;
        }
        clock.sleep(menuCheckWait);
    }
    MenuBarLog::log("iconShelf nativeClick menuVisible=false");
    return false;
}

} // namespace tovalin
