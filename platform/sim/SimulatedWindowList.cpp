#include "platform/sim/SimulatedWindowList.h"

namespace tovalin::sim {

using platform::Rect;
using platform::WindowInfo;
namespace Options = platform::WindowListOptions;
namespace Layers = platform::WindowLayers;

namespace {

constexpr int kWindowServerPid = 151;
constexpr int kDockPid = 412;
constexpr int kDesktopLayer = -2147483624;
// Window numbers of the system's own windows, clear of the ones the bar hands out.
constexpr uint32_t kSystemWindowBase = 1;

} // namespace

SimulatedWindowList::SimulatedWindowList(
    const SimulatedScreens& screens, const SimulatedStatusBar& bar, const SimulatedWorkspace& workspace)
    : m_screens(screens)
    , m_bar(bar)
    , m_workspace(workspace)
{
}

Rect SimulatedWindowList::toWindowListBounds(const Rect& frame, const std::vector<platform::Screen>& screens)
{
    const platform::Screen* primary = nullptr;
    for (const auto& s : screens) {
        if (s.frame.origin == platform::Point{0, 0}) {
            primary = &s;
            break;
        }
    }
    if (!primary && !screens.empty())
        primary = &screens.front();
    const double top = primary ? primary->frame.maxY() : 0.0;
    return Rect(frame.minX(), top - frame.maxY(), frame.width(), frame.height());
}

std::optional<std::vector<WindowInfo>> SimulatedWindowList::copyWindowInfo(uint32_t options, uint32_t) const
{
    if (m_unavailable)
        return std::nullopt;
    const auto& screens = m_screens.screens();
    const auto items = m_bar.orderedItems();
    std::vector<WindowInfo> all;
    // The status items, then a few windows per screen and the front application's.
    all.reserve(items.size() + 3 * screens.size() + 2);

    for (const auto& item : items) {
        const auto placement = item->placement();
        const bool onScreen = placement == ItemPlacement::shown || placement == ItemPlacement::behindNotch;
        // Items pushed off the bar are left out here rather than made only to be dropped below.
        if (!onScreen && (options & Options::onScreenOnly))
            continue;
        auto& w = all.emplace_back();
        w.ownerName = item->owner().windowOwnerName;
        w.ownerProcessIdentifier = item->owner().processIdentifier;
        w.windowNumber = item->windowNumber();
        w.layer = Layers::statusItem;
        w.bounds = toWindowListBounds(item->committedFrame(), screens);
        w.isOnScreen = onScreen;
    }

    uint32_t number = kSystemWindowBase;
    for (const auto& screen : screens) {
        const double bar = screen.menuBarHeight();
        if (bar <= 0)
            continue;
        WindowInfo w;
        w.ownerName = "Window Server";
        w.ownerProcessIdentifier = kWindowServerPid;
        w.windowNumber = number++;
        w.layer = Layers::mainMenu;
        w.name = "Menubar";
        w.bounds = toWindowListBounds(
            Rect(screen.frame.minX(), screen.frame.maxY() - bar, screen.frame.width(), bar), screens);
        w.isOnScreen = true;
        all.push_back(std::move(w));
    }
    if (!screens.empty()) {
        const auto& primary = screens.front();
        const double dock = primary.visibleFrame.minY() - primary.frame.minY();
        if (dock > 0) {
            WindowInfo w;
            w.ownerName = "Dock";
            w.ownerProcessIdentifier = kDockPid;
            w.windowNumber = number++;
            w.layer = Layers::dock;
            w.name = "Dock";
            w.bounds = toWindowListBounds(
                Rect(primary.frame.minX(), primary.frame.minY(), primary.frame.width(), dock), screens);
            w.isOnScreen = true;
            all.push_back(std::move(w));
        }
        if (auto front = m_workspace.frontmostApplication()) {
            if (front->processIdentifier != m_workspace.currentApplication().processIdentifier) {
                WindowInfo w;
                w.ownerName = front->localizedName;
                w.ownerProcessIdentifier = front->processIdentifier;
                w.windowNumber = number++;
                w.layer = Layers::normal;
                const Rect& v = primary.visibleFrame;
                w.bounds = toWindowListBounds(
                    Rect(v.minX() + 80, v.minY() + 60, v.width() * 0.6, v.height() * 0.7), screens);
                w.isOnScreen = true;
                all.push_back(std::move(w));
            }
        }
    }
    for (const auto& screen : screens) {
        WindowInfo w;
        w.ownerName = "Dock";
        w.ownerProcessIdentifier = kDockPid;
        w.windowNumber = number++;
        w.layer = kDesktopLayer;
        w.name = "Desktop Picture";
        w.bounds = toWindowListBounds(screen.frame, screens);
        w.isOnScreen = true;
        all.push_back(std::move(w));
    }

    // Filtered in place, keeping the order.
    std::erase_if(all, [&](const WindowInfo& w) {
        return ((options & Options::onScreenOnly) && !w.isOnScreen)
            || ((options & Options::excludeDesktopElements) && w.layer == kDesktopLayer);
    });
    return all;
}

} // namespace tovalin::sim
