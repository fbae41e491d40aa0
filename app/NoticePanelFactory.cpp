#include "app/NoticePanelFactory.h"

namespace tovalin {

namespace {

/// Can join all spaces, stationary, full-screen auxiliary.
constexpr uint64_t kNoticeCollectionBehavior = platform::WindowCollectionBehavior::canJoinAllSpaces
    | platform::WindowCollectionBehavior::stationary | platform::WindowCollectionBehavior::fullScreenAuxiliary;

} // namespace

std::shared_ptr<platform::Window> makeNoticePanel(
    platform::WindowSystem& windows, platform::Size contentSize, std::string identifier)
{
    auto panel = windows.makePanel(
        platform::Rect(platform::Point{0, 0}, contentSize), platform::WindowStyleMask::nonactivatingPanel);
    panel->setIdentifier(std::move(identifier));
    // Floating first: it sets its own level, which the status-bar level then replaces.
    panel->setFloatingPanel(true);
    panel->setLevel(platform::WindowLevel::statusBar);
    panel->setCollectionBehavior(kNoticeCollectionBehavior);
    panel->setHidesOnDeactivate(false);
    panel->setBecomesKeyOnlyIfNeeded(false);
    panel->setMovable(false);
    panel->setOpaque(false);
    panel->setBackgroundColor("clear");
    panel->setHasShadow(true);
    panel->setReleasedWhenClosed(false);
    return panel;
}

} // namespace tovalin
