#include "guidance/NewAppLaunchCenter.h"

#include "app/Environment.h"
#include "app/NoticePanelFactory.h"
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
    if (content)
        measured = std::max(measured, content->fittingSize().height - Policy::chromeHeight);
    m_notice.labelHeight = Policy::labelHeight(measured);
    const double height = Policy::panelHeight(m_notice.labelHeight);
    if (!m_panel)
        buildPanel(height);
    // Every notice gets fresh content.
    m_panel->setContentView(std::move(content));
    m_panel->setContentSize(platform::Size{Policy::panelWidth, height});

    auto& bar = StatusBarController::shared();
    std::optional<platform::Rect> arrow;
    if (const auto item = bar.statusItem())
        arrow = bar.buttonScreenRect(*item);
    const auto origin = Policy::origin(bar.screenForStatusItem(), arrow, height);
    if (!origin) {
        // Nowhere to show it: the application already counts as seen; try the next one.
        m_panel->orderOut();
        presentNext();
        return;
    }
    m_panel->setFrameOrigin(*origin);
    m_panel->orderFrontRegardless();
    scheduleNoticeDismiss();
}

void NewAppLaunchCenter::buildPanel(double height)
{
    m_panel = makeNoticePanel(m_env.windowSystem(), platform::Size{Policy::panelWidth, height}, "NewAppNotice");
}

void NewAppLaunchCenter::hidePanel()
{
    if (m_panel)
        m_panel->orderOut();
}

} // namespace tovalin
