/*
 * Follows the inventory's toast text and decides where it appears. A new text goes through
 * `present`, which picks the place and publishes the toast; a cleared one is republished with its
 * fade time and removed when that time is up. The panel is made once and reused, while its content
 * view is made anew for each toast shown there.
 */
#include "guidance/StatusToastPresenter.h"

#include "app/Environment.h"
#include "app/NoticePanelFactory.h"
#include "app/PanelUnderArrow.h"
#include "app/UnderArrowPanels.h"
#include "app/ViewMakers.h"
#include "calibration/CollapseCalibration.h"
#include "guidance/StatusToastLayout.h"
#include "model/StatusItemManager.h"
#include "platform/MainQueue.h"
#include "platform/SystemInfo.h"
#include "platform/TextMeasurer.h"
#include "statusbar/StatusBarController.h"

#include <algorithm>

namespace tovalin {

namespace Layout = StatusToastLayout;

StatusToastPresenter::StatusToastPresenter(Environment& env)
    : m_env(env)
    , m_following(StatusItemManager::shared().onStatusToastChange(
          [this](const std::optional<std::string>& text) { follow(text); }))
    , m_makingWay(UnderArrowPanels::shared().join({[this] { return m_panel; }, [this] { place(); }}))
{
}

// Leaves the shared group before ordering the panel out, so that the group does not call back into
// an object being destroyed.
StatusToastPresenter::~StatusToastPresenter()
{
    // Going with the program: nothing makes way any more.
    m_makingWay.reset();
    if (m_panel)
        m_panel->orderOut();
}

StatusToastPresenter& StatusToastPresenter::shared()
{
    return Environment::current().shared<StatusToastPresenter>();
}

void StatusToastPresenter::follow(const std::optional<std::string>& text)
{
    if (text) {
        present(*text);
        return;
    }
    // A clear without a toast, or during a fade, changes nothing, so a repeated clear does not
    // restart the timer.
    if (!m_toast.get() || m_toast.get()->fadeSeconds)
        return;
    if (m_toast.get()->place == Place::inNotice) {
        remove();
        return;
    }
    const double seconds = StatusItemManager::toastFadeSeconds(m_env.system().reduceMotion());
    if (seconds <= 0) {
        remove();
        return;
    }
    // The same toast is published again with its fade time, so listeners learn of the fade at its
    // start; the panel and the toast stay until `remove` runs after the same number of seconds.
    auto fading = *m_toast.get();
    fading.fadeSeconds = seconds;
    m_toast.set(std::move(fading));
    m_fadeWork.replace(m_env.mainQueue().asyncAfter(seconds, [this, token = m_liveness.token()] {
        if (token.alive())
            remove();
    }));
}

void StatusToastPresenter::present(std::string text)
{
    // A fade still pending from the previous toast would otherwise remove the new one.
    m_fadeWork.cancel();
    if (noticeSays(text)) {
        m_toast.set(Toast{std::move(text), Place::inNotice, std::nullopt});
        hidePanel();
        return;
    }
    // Where the user acted: a toast raised from the key preferences window stays in it.
    const bool inWindow = StatusBarController::shared().preferencesWindowIsKey();
    // Set before `showPanel`, which measures the text held here and makes its view from this
    // object. A new toast starts without a fade time, even if it replaces a fading one.
    m_toast.set(Toast{std::move(text), inWindow ? Place::preferencesWindow : Place::underArrow, std::nullopt});
    if (inWindow) {
        hidePanel();
        return;
    }
    showPanel();
}

bool StatusToastPresenter::noticeSays(const std::string& text) const
{
    const auto& notice = StatusBarController::shared().calibration().noticePanel();
    return notice.isVisible() && notice.notice().text == text;
}

void StatusToastPresenter::showPanel()
{
    // The larger of the measured text and what the view asks for (nothing without a view).
    auto content = ViewMakers::shared().make(*this);
    auto size = Layout::panelSize(
        m_env.textMeasurer().measure(m_toast.get()->text, Layout::messageStyle, Layout::maxTextWidth));
    if (content) {
        const auto fitting = content->fittingSize();
        // Width and height are chosen separately: a measured 120 by 35 and a view asking for 130
        // by 30 give 130 by 35.
        size = platform::Size{std::max(size.width, fitting.width), std::max(size.height, fitting.height)};
    }
    if (!m_panel) {
        m_panel = makeNoticePanel(m_env.windowSystem(), size, "StatusToast");
        m_panel->setIgnoresMouseEvents(true);
    }
    m_panel->setContentView(std::move(content));
    // The size has to be set before `place`, which reads it back from the panel's frame to find
    // the origin.
    m_panel->setContentSize(size);
    if (!place()) {
        // No arrow and no screen: nowhere to show it.
        hidePanel();
        return;
    }
    m_panel->orderFrontRegardless();
}

// Needs `m_panel` to exist. It also runs as the group's callback, so it only moves the panel and
// leaves showing or hiding it to the callers.
bool StatusToastPresenter::place()
{
    auto& bar = StatusBarController::shared();
    const auto screen = bar.screenForStatusItem();
    const auto arrow = bar.statusItem() ? bar.buttonScreenRect(*bar.statusItem()) : std::nullopt;
    const auto origin = PanelUnderArrow::origin(screen, arrow, m_panel->frame().size);
    if (!origin)
        return false;
    UnderArrowPanels::shared().place(*m_panel, *origin, screen ? std::optional(screen->visibleFrame) : std::nullopt);
    return true;
}

void StatusToastPresenter::hidePanel()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    m_panel->orderOut();
}

void StatusToastPresenter::remove()
{
    // Also drops any pending fade. The panel goes out before the toast is cleared, so listeners
    // told of the change find it already hidden.
    m_fadeWork.cancel();
    hidePanel();
    m_toast.set(std::nullopt);
}

} // namespace tovalin
