#include "calibration/FrontMenusReading.h"

#include <algorithm>

namespace tovalin::FrontMenusReading {

namespace AX = platform::AX;
using platform::AXElement;
using platform::AXError;

namespace {

bool hasRole(platform::Accessibility& accessibility, const AXElement& element, std::string_view role)
{
    const auto result = accessibility.copyAttribute(element, AX::role);
    const auto text = result.error == AXError::success ? platform::axValueAs<std::string>(result.value) : std::nullopt;
    return text && *text == role;
}

} // namespace

std::optional<double> endOnArrowScreen(const std::vector<platform::Rect>& titleFrames,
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
    for (const auto& screen : screenFrames) {
        if (start >= screen.minX() && start < screen.maxX()) {
            origin = screen.minX();
            break;
        }
    }
    return arrowScreen.minX() + (end - origin);
}

std::optional<double> menusEnd(platform::Accessibility& accessibility, int pid,
    const std::vector<platform::Rect>& screenFrames, const platform::Rect& arrowScreen)
{
    if (!accessibility.isProcessTrusted())
        return std::nullopt;
    AXElement application = accessibility.applicationElement(pid);
    accessibility.setMessagingTimeout(application, messagingTimeout);
    std::vector<platform::Rect> titles;
    for (auto& bar : platform::axChildren(accessibility, application)) {
        accessibility.setMessagingTimeout(bar, messagingTimeout);
        if (!hasRole(accessibility, bar, AX::roleMenuBar))
            continue;
        for (auto& title : platform::axChildren(accessibility, bar)) {
            accessibility.setMessagingTimeout(title, messagingTimeout);
            if (!hasRole(accessibility, title, AX::roleMenuBarItem))
                continue;
            if (const auto f = platform::axFrame(accessibility, title); f && f->size.width > 0)
                titles.push_back(*f);
        }
        break;
    }
    return endOnArrowScreen(titles, screenFrames, arrowScreen);
}

} // namespace tovalin::FrontMenusReading
