/*
 * Asks an application for its menu bar through Accessibility and turns the title frames into the
 * place where its menus would end on the arrow's screen. Both readings take the menu bar's
 * children, filter them through `titleFrame` and hand the frames to `endOnArrowScreen`, which does
 * plain geometry. `menusEnd` asks every child, while `lastTitleEnd` stops at the first usable one
 * from the right. A missing permission, menu bar or usable title gives an absent result.
 */
#include "calibration/FrontMenusReading.h"

#include <algorithm>

namespace tovalin::FrontMenusReading {

namespace AX = platform::AX;
using platform::AXElement;
using platform::AXError;

namespace {

bool hasRole(platform::Accessibility& accessibility, const AXElement& element, std::string_view role)
{
    // A failed call or a value that is not text counts as another role, so the element is passed
    // over.
    const auto result = accessibility.copyAttribute(element, AX::role);
    const auto* text = result.error == AXError::success ? std::get_if<std::string>(&result.value) : nullptr;
    return text && *text == role;
}

} // namespace

std::optional<double> endOnArrowScreen(std::span<const platform::Rect> titleFrames,
    const std::vector<platform::Rect>& screenFrames, const platform::Rect& arrowScreen)
{
    if (titleFrames.empty())
        return std::nullopt;
    double start = titleFrames.front().minX();
    double end = titleFrames.front().maxX();
    for (const auto& title : titleFrames) {
        start = std::min(start, title.minX());
        end = std::max(end, title.maxX());
    }
    // The menus start at the left edge of the screen that shows them.
    double origin = arrowScreen.minX();
    // The right edge is excluded, so a title starting on a shared border belongs to the right-hand
    // screen. When no screen holds the start, the origin stays the arrow screen's and the end
    // comes back unchanged.
    for (const auto& screen : screenFrames) {
        if (start >= screen.minX() && start < screen.maxX()) {
            origin = screen.minX();
            break;
        }
    }
    // Only the distance from the screen's left edge carries over: titles ending at 1900 on a
    // screen starting at 1440 end 460 in, so at 460 on an arrow screen starting at 0.
    return arrowScreen.minX() + (end - origin);
}

namespace {

/// The application's menu bar and its children (the system menu and the menu titles, left to
/// right); absent when Accessibility lists no menu bar.
std::optional<std::vector<AXElement>> menuBarChildren(platform::Accessibility& accessibility, int pid)
{
    if (!accessibility.isProcessTrusted())
        return std::nullopt;
    AXElement application = accessibility.applicationElement(pid);
    // The limit is set on each element before it is asked anything: here, on every child in the
    // loop, and on each title in `titleFrame`.
    accessibility.setMessagingTimeout(application, messagingTimeout);
    for (auto& bar : platform::axChildren(accessibility, application)) {
        accessibility.setMessagingTimeout(bar, messagingTimeout);
        if (hasRole(accessibility, bar, AX::roleMenuBar))
            return platform::axChildren(accessibility, bar);
    }
    return std::nullopt;
}

/// The frame of a menu title; absent for another kind of child or a title without width.
std::optional<platform::Rect> titleFrame(platform::Accessibility& accessibility, AXElement& title)
{
    accessibility.setMessagingTimeout(title, messagingTimeout);
    if (!hasRole(accessibility, title, AX::roleMenuBarItem))
        return std::nullopt;
    const auto frame = platform::axFrame(accessibility, title);
    // A title without width marks no end and is dropped, so it can be neither the first nor the
    // last title.
    return frame && frame->size.width > 0 ? frame : std::nullopt;
}

} // namespace

std::optional<MenusEndRead> menusEnd(platform::Accessibility& accessibility, int pid,
    const std::vector<platform::Rect>& screenFrames, const platform::Rect& arrowScreen)
{
    auto children = menuBarChildren(accessibility, pid);
    if (!children)
        return std::nullopt;
    std::vector<platform::Rect> titles;
    for (auto& child : *children) {
        if (const auto frame = titleFrame(accessibility, child))
            titles.push_back(*frame);
    }
    const auto end = endOnArrowScreen(titles, screenFrames, arrowScreen);
    if (!end)
        return std::nullopt;
    // An end was found, so `titles` holds at least one frame and both the one-element span and the
    // dereference are valid. The first frame kept, in the order the children were listed, gives
    // the system menu's end.
    return MenusEndRead{*end, *endOnArrowScreen(std::span(titles.data(), 1), screenFrames, arrowScreen)};
}

std::optional<double> lastTitleEnd(platform::Accessibility& accessibility, int pid,
    const std::vector<platform::Rect>& screenFrames, const platform::Rect& arrowScreen)
{
    auto children = menuBarChildren(accessibility, pid);
    if (!children)
        return std::nullopt;
    // Children without a usable frame are skipped until one has it. The screen is then found from
    // that title's own left edge, which gives the same origin as the full reading while all titles
    // stand on one screen.
    for (auto child = children->rbegin(); child != children->rend(); ++child) {
        if (const auto frame = titleFrame(accessibility, *child))
            return endOnArrowScreen(std::span(&*frame, 1), screenFrames, arrowScreen);
    }
    return std::nullopt;
}

} // namespace tovalin::FrontMenusReading
