#include "statusbar/StatusBarController.h"

#include "app/Environment.h"
#include "app/PreferenceTab.h"
#include "model/ScreenPlacement.h"
#include "model/StatusItemManager.h"
#include "model/TextCase.h"
#include "statusbar/MenuBarVisibilityPolicyScreens.h"
#include "statusbar/PreferencesWindowSeam.h"

#include <algorithm>

namespace tovalin {

void StatusBarController::openPreferences(std::optional<std::string_view> focusing)
{
    if (focusing) {
        PreferenceTabs::select(m_env.defaults(), PreferenceTab::items);
        StatusItemManager::shared().setFocusBundleID(TextCase::lowercased(*focusing));
    }

    if (m_preferencesWindow) {
        // The language may have changed since the window was built.
        m_preferencesWindow->setTitle(PreferencesWindowSeam::shared().title());
    } else {
        m_preferencesWindow = PreferencesWindowSeam::shared().makeWindow();
        m_cancellables.push_back(m_preferencesWindow->onWillClose([this] { m_keepPreferencesVisible = false; }));
    }

    auto& window = *m_preferencesWindow;
    placePreferencesWindow(window);
    window.setHidesOnDeactivate(false);
    window.makeKeyAndOrderFront();
    m_keepPreferencesVisible = true;
    // An accessory program is not active by itself: bring it forward so the window is in front.
    m_env.workspace().activateCurrentApplication(true);
}

void StatusBarController::placePreferencesWindow(platform::Window& window)
{
    auto screen = screenForStatusItem();
    if (!screen)
        screen = window.screen();
    if (screen) {
        const auto size = window.frame().size;
        const auto& v = screen->visibleFrame;
        window.setFrameOrigin(
            MenuBarVisibilityPolicy::clampedOrigin(v.midX() - size.width / 2.0, v.midY() - size.height / 2.0,
                size.width, size.height, v.minX(), v.minY(), v.maxX(), v.maxY(), kScreenMargin));
    } else {
        window.center();
    }
    clampOnScreen(window);
}

void StatusBarController::clampOnScreen(platform::Window& window)
{
    auto screen = window.screen();
    if (!screen)
        screen = screenForStatusItem();
    if (!screen) {
        const auto& all = m_env.screens().screens();
        if (all.empty())
            return;
        screen = all.front();
    }
    auto frame = window.frame();
    const auto& v = screen->visibleFrame;
    // A resizable window larger than the screen's room is made to fit, its top edge kept, as the
    // system does for one it shows; its page scrolls what no longer fits.
    const double roomWidth = v.width() - 2 * kScreenMargin;
    const double roomHeight = v.height() - 2 * kScreenMargin;
    if ((window.styleMask() & platform::WindowStyleMask::resizable) && roomWidth > 0 && roomHeight > 0
        && (frame.width() > roomWidth || frame.height() > roomHeight)) {
        const double width = std::min(frame.width(), roomWidth);
        const double height = std::min(frame.height(), roomHeight);
        frame = platform::Rect(frame.minX(), frame.maxY() - height, width, height);
        window.setFrame(frame, true);
    }
    const auto origin = MenuBarVisibilityPolicy::clampedOrigin(frame.minX(), frame.minY(), frame.width(),
        frame.height(), v.minX(), v.minY(), v.maxX(), v.maxY(), kScreenMargin);
    if (origin == frame.origin)
        return;
    window.setFrameOrigin(origin);
}

std::optional<platform::Screen> StatusBarController::screenForStatusItem() const
{
    // The screens changed and the bar is yet to be laid out on them: it goes to the screen in use,
    // whatever frame the arrow's window still has.
    if (m_foldInsetAcrossScreenChange)
        if (auto screen = m_env.screens().mainScreen())
            return screen;
    const auto& screens = m_env.screens().screens();
    if (const auto* button = statusButton()) {
        if (const auto* window = button->window()) {
            if (auto screen = window->screen())
                return screen;
            // Not laid out yet (the bar is built and folded in one turn at launch): the bar puts
            // it on the menu bar of the screen in use, not necessarily the first.
            if (window->frame().isEmpty())
                if (auto screen = m_env.screens().mainScreen())
                    return screen;
            // The middle of the bar window, not its top edge: containment is half-open, so the
            // top edge of a screen (where the menu bar sits) lies on no screen at all.
            if (auto screen = ScreenPlacement::screen(window->frame().center(), screens))
                return screen;
        }
    }
    if (screens.empty())
        return std::nullopt;
    return screens.front();
}

platform::StatusBarButton* StatusBarController::statusButton() const
{
    return m_statusItem ? m_statusItem->button() : nullptr;
}

std::vector<platform::Rect> StatusBarController::screenFrames() const
{
    return m_env.screens().frames();
}

std::optional<platform::Rect> StatusBarController::buttonScreenRect(const platform::StatusItem& item) const
{
    const auto* button = item.button();
    if (!button)
        return std::nullopt;
    auto rect = button->screenRect();
    if (!rect || !MenuBarVisibilityPolicy::rectLiesOnConnectedScreen(*rect, m_env.screens().screens()))
        return std::nullopt;
    return rect;
}

std::optional<platform::Rect> StatusBarController::arrowButtonScreenRect() const
{
    if (!m_statusItem)
        return std::nullopt;
    return buttonScreenRect(*m_statusItem);
}

bool StatusBarController::statusItemIsOnScreen(const platform::StatusItem& item) const
{
    const auto* button = item.button();
    if (!button)
        return false;
    const auto rect = button->screenRect();
    if (!rect)
        return false;
    const auto frames = screenFrames();
    return std::any_of(
        frames.begin(), frames.end(), [&](const platform::Rect& f) { return f.contains(rect->center()); });
}

} // namespace tovalin
