/*
 * Shows a notice in one reused panel under the arrow. showPanel stores the texts, sizes the panel
 * to the message and places it; only a placed panel is ordered front and given a dismiss timer.
 * placePanel is also the callback handed to UnderArrowPanels, so it works from the panel's current
 * size and the bar's current state.
 */
#include "guidance/NewAppLaunchCenter.h"

#include "app/Environment.h"
#include "app/NoticePanelFactory.h"
#include "app/UnderArrowPanels.h"
#include "app/ViewMakers.h"
#include "guidance/NewAppNoticePanelPolicy.h"
#include "platform/TextMeasurer.h"
#include "platform/WindowSystem.h"
#include "statusbar/StatusBarController.h"

#include <algorithm>

namespace tovalin {

namespace Policy = NewAppNoticePanelPolicy;

void NewAppLaunchCenter::showPanel(
    const std::string& message, const std::string& arrangeTitle, const std::string& ignoreTitle)
{
    // The larger of the measured text and what the view asks for (0 without a view).
    m_notice = Notice{message, arrangeTitle, ignoreTitle, 0};
    auto content = ViewMakers::shared().make(*this);
    double measured = m_env.textMeasurer().measure(message, Policy::messageStyle, Policy::labelWidth).height;
    // The view's fitting height includes the chrome, which is taken off before comparing: text
    // measured at 30 against a view of chromeHeight + 34 gives 34.
    if (content)
        measured = std::max(measured, content->fittingSize().height - Policy::chromeHeight);
    m_notice.labelHeight = Policy::labelHeight(measured);
    const double height = Policy::panelHeight(m_notice.labelHeight);
    if (!m_panel)
        buildPanel(height);
    // Every notice gets fresh content.
    m_panel->setContentView(std::move(content));
    // The size must be set before placePanel, which reads the height from the panel's frame.
    m_panel->setContentSize(platform::Size{Policy::panelWidth, height});

    if (!placePanel()) {
        // Nowhere to show it: the application already counts as seen; try the next one.
        hidePanel();
        presentNext();
        return;
    }
    m_panel->orderFrontRegardless();
    scheduleNoticeDismiss();
}

bool NewAppLaunchCenter::placePanel()
{
    auto& bar = StatusBarController::shared();
    const auto screen = bar.screenForStatusItem();
    std::optional<platform::Rect> arrow;
    if (const auto item = bar.statusItem())
        arrow = bar.buttonScreenRect(*item);
    // Without a screen there is no origin, so past the check below the screen can be dereferenced.
    const auto origin = Policy::origin(screen, arrow, m_panel->frame().height());
    if (!origin)
        return false;
    UnderArrowPanels::shared().place(*m_panel, *origin, screen->visibleFrame);
    return true;
}

void NewAppLaunchCenter::buildPanel(double height)
{
    m_panel = makeNoticePanel(m_env.windowSystem(), platform::Size{Policy::panelWidth, height}, "NewAppNotice");
}

void NewAppLaunchCenter::hidePanel()
{
    // Callers needn't check first: before the first notice, or when already hidden, this does
    // nothing.
    if (!m_panel || !m_panel->isVisible())
        return;
    m_panel->orderOut();
}

} // namespace tovalin
