#include "calibration/RepairNoticePanel.h"

#include "app/Environment.h"
#include "app/NoticePanelFactory.h"
#include "app/ViewMakers.h"
#include "calibration/CalibrationHost.h"
#include "calibration/RepairNoticeLayout.h"
#include "platform/MainQueue.h"
#include "platform/TextMeasurer.h"

#include <algorithm>

namespace tovalin {

namespace Layout = RepairNoticeLayout;

RepairNoticePanel::RepairNoticePanel(Environment& env, CalibrationHost& host, std::function<void()> onAction)
    : m_env(env)
    , m_host(host)
    , m_onAction(std::move(onAction))
{
}

void RepairNoticePanel::present(std::string text, std::optional<std::string> actionTitle, RepairNoticeKind kind)
{
    m_dismissWork.cancel();
    m_kind = kind;
    const bool hasAction = actionTitle.has_value();
    m_notice = Notice{std::move(text), std::move(actionTitle), 0};

    // The larger of the measured text and what the view asks for (nothing without a view).
    auto content = ViewMakers::shared().make(*this);
    double measured = m_env.textMeasurer().measure(m_notice.text, Layout::messageStyle, Layout::labelWidth).height;
    if (content)
        measured = std::max(measured, content->fittingSize().height - Layout::panelHeight(0, hasAction));
    m_notice.labelHeight = Layout::labelHeight(measured);
    const double height = Layout::panelHeight(m_notice.labelHeight, hasAction);

    if (!m_panel)
        m_panel = makeNoticePanel(m_env.windowSystem(), platform::Size{Layout::panelWidth, height}, "RepairNotice");
    m_panel->setContentView(std::move(content));
    m_panel->setContentSize(platform::Size{Layout::panelWidth, height});
    if (const auto origin = Layout::origin(m_host.arrowScreen(), m_host.arrowButtonRect(), height))
        m_panel->setFrameOrigin(*origin);
    m_panel->orderFrontRegardless();

    m_dismissWork.replace(
        m_env.mainQueue().asyncAfter(Layout::dismissDelay(hasAction), [this, token = m_liveness.token()] {
            if (!token.alive())
                return;
            m_panel->orderOut();
            m_kind.reset();
        }));
}

void RepairNoticePanel::dismiss()
{
    m_dismissWork.cancel();
    if (m_panel)
        m_panel->orderOut();
    m_kind.reset();
}

void RepairNoticePanel::dismiss(std::initializer_list<RepairNoticeKind> kinds)
{
    if (m_kind && std::find(kinds.begin(), kinds.end(), *m_kind) != kinds.end())
        dismiss();
}

void RepairNoticePanel::actionClicked()
{
    dismiss();
    if (m_onAction)
        m_onAction();
}

} // namespace tovalin
